/*
 * Keeps a process-wide list of overlay panels and draws the live ones. Removal only clears a
 * panel's function; the entry itself is erased at the start of the next DrawAll, so indices stay
 * valid while panels draw.
 */
#include "platform/render/debug_panels.h"

#include <utility>
#include <vector>

namespace platform {

namespace {
struct Panel {
  int id;
  Ref<Object> owner;
  // Tells a panel added without an owner from one whose owner is gone; `owner` is empty in both
  // cases.
  bool owned;
  DebugPanels::Draw draw;
};
std::vector<Panel>& Panels() {
  static std::vector<Panel> panels;
  return panels;
}
int& NextId() {
  static int next = 1;
  return next;
}
}  // namespace

int DebugPanels::Add(Object* owner, Draw draw) {
  const int id = NextId()++;
  Panels().push_back({id, Ref<Object>(owner), owner != nullptr, std::move(draw)});
  return id;
}

void DebugPanels::Remove(int id) {
  for (Panel& p : Panels())
    if (p.id == id) p.draw = nullptr;
}

bool DebugPanels::Empty() {
  for (const Panel& p : Panels())
    if (p.draw && (!p.owned || p.owner)) return false;
  return true;
}

void DebugPanels::DrawAll(DebugUi& ui) {
  auto& panels = Panels();
  std::erase_if(panels, [](const Panel& p) { return !p.draw || (p.owned && !p.owner); });
  // By index and with a copy of the function: a panel may add or remove panels while it draws.
  const std::size_t count = panels.size();
  // Panels added during this pass lie beyond `count` and wait for the next.
  for (std::size_t i = 0; i < count && i < panels.size(); ++i) {
    if (!panels[i].draw || (panels[i].owned && !panels[i].owner)) continue;
    Draw draw = panels[i].draw;
    draw(ui);
  }
}

}  // namespace platform
