/*
 * Checks which UI graphics a screen point hits, and in what order the hits are listed. The first
 * tests share a small window scene: a change is applied to a freshly built copy, then the raycast
 * and the pointer queries are asked about one point on the panel and one beside it. Mouse and
 * finger queries depend on queued input, which takes effect with the next engine step. The last
 * test builds its own overlapping canvases and compares whole hit lists, read from topmost to
 * bottommost.
 */
#include "platform/ui/event_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

using platform::testing::MakeCanvas;
using platform::testing::MakeImage;
using platform::testing::MakeStretch;

// Keeps the order RaycastAll returns, and keeps duplicates: an object with two hit graphics
// appears twice in the list.
std::vector<std::string> NamesAt(Vector2 p) {
  std::vector<std::string> names;
  for (const RaycastResult& r : EventSystem::RaycastAll(p)) names.push_back(r.gameObject->Name());
  return names;
}

// A full-screen window over the game: its background may or may not catch pointers; a button-sized image
// sits in its middle.
class BlockingPanelTest : public ::testing::Test, public tether::testing::EngineFixture {
 protected:
  BlockingPanelTest() { Build(); }
  // Overwrites the member pointers without destroying what they pointed to, so a caller that
  // builds again must destroy the old canvas first. The panel spans 400 to 600 by 900 to 1100,
  // which puts inPanel at its centre, while outside lies only on the window.
  void Build() {
    Screen::SetSize(1000, 2000);
    canvas = MakeCanvas("Canvas");
    window = MakeStretch("Window", canvas->transform());
    background = window->gameObject().AddComponent<Image>();
    // With the background as a target, the point outside the panel would be hit too, as the second
    // case below shows.
    background->raycastTarget = false;
    panel = MakeImage("Panel", window->transform(), Rect(400, 900, 200, 200));
  }
  Canvas* canvas;
  RectTransform* window;
  Image* background;
  Image* panel;
  const Vector2 inPanel{500, 1000};
  const Vector2 outside{100, 100};
};

TEST_F(BlockingPanelTest, OnlyRaycastTargetsUnderBlockingGroupsCount) {
  // The two flags are the expected hits at inPanel and at outside after the change has run.
  struct Case {
    const char* name;
    std::function<void()> change;
    bool overPanel, overOutside;
  };
  // The lambdas reach the scene through the fixture's members when they are called, not when the
  // table is made, so they act on the objects of the latest Build.
  const std::vector<Case> cases = {
      {"as built: the background lets pointers through", [] {}, true, false},
      {"background made a raycast target", [&] { background->raycastTarget = true; }, true, true},
      {"panel not a raycast target", [&] { panel->raycastTarget = false; }, false, false},
      {"group on the window does not block",
       [&] { window->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; }, false, false},
      {"group that ignores its blocking-off parent",
       [&] {
         window->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
         // The panel's own group cuts it off from the window's setting, so the panel is hit again
         // while the background still is not.
         panel->gameObject().AddComponent<CanvasGroup>()->ignoreParentGroups = true;
       },
       true, false},
      {"disabled group component has no effect",
       [&] {
         auto* g = window->gameObject().AddComponent<CanvasGroup>();
         g->blocksRaycasts = false;
         g->SetEnabled(false);
       },
       true, false},
      {"transparent group still blocks", [&] { window->gameObject().AddComponent<CanvasGroup>()->alpha = 0; },
       true, false},
      {"panel object inactive", [&] { panel->gameObject().SetActive(false); }, false, false},
      {"window inactive", [&] { window->gameObject().SetActive(false); }, false, false},
      {"panel component disabled", [&] { panel->SetEnabled(false); }, false, false},
      {"canvas disabled", [&] { canvas->SetEnabled(false); }, false, false},
      {"panel moved away",
       [&] {
         // The 200 x 200 panel now starts at the screen's corner, so it covers (100, 100) and no
         // longer reaches (500, 1000).
         panel->rectTransform()->anchoredPosition = {0, 0};
       },
       false, true},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // Rebuild the scene for each case.
    DestroyImmediate(&canvas->gameObject());
    // Must follow the destruction: Build replaces the canvas pointer, and a surviving old canvas
    // would still take part in the raycasts.
    Build();
    tc.change();
    // No engine step runs between the change and the queries, so a change has to show in the
    // answers at once.
    EXPECT_EQ(EventSystem::RaycastAll(inPanel).empty(), !tc.overPanel);
    EXPECT_EQ(EventSystem::RaycastAll(outside).empty(), !tc.overOutside);
    EXPECT_EQ(engine().Service<UiSystem>().IsPointerOver(inPanel), tc.overPanel);
  }
}

TEST_F(BlockingPanelTest, PointerAndFingerQueriesUseTheirOwnPositions) {
  InputSystem& input = Input::System();
  input.Enqueue(MouseMoveEvent(inPanel));
  input.Enqueue(TouchEvent(4, TouchPhase::Began, outside));
  input.Enqueue(TouchEvent(9, TouchPhase::Began, inPanel));
  // One step takes in all three events. Finger 4 rests on the bare window and finger 9 on the
  // panel, so the answers differ by finger.
  Step();
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  // An id of -1 asks about the mouse, just as the call without an argument does.
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(-1));
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(4));
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(9));
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(2));  // not down

  input.Enqueue(TouchEvent(9, TouchPhase::Ended, inPanel));
  Step();
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(9));  // still listed in its end frame
  Step();
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(9));
}

TEST(EventSystemOrderTest, TopmostFirstByCanvasOrderThenLaterSiblings) {
  tether::testing::EngineFixture f;
  Screen::SetSize(1000, 2000);
  // Every graphic here covers the whole screen, so the order of the hits depends on sorting and
  // hierarchy alone.
  const Rect all(0, 0, 1000, 2000);
  Canvas* top = MakeCanvas("Top", 5);  // made first, sorted above
  MakeImage("TopImage", top->transform(), all);
  Canvas* base = MakeCanvas("Base", 0);
  Image* a = MakeImage("A", base->transform(), all);
  MakeImage("A1", a->transform(), all);
  MakeImage("B", base->transform(), all);
  auto* label =
      MakeImage("C", base->transform(), all)->gameObject().AddComponent<Text>();  // a second graphic
  (void)label;
  Canvas* tie = MakeCanvas("Tie", 0);  // same order as Base, later in the hierarchy: above it
  MakeImage("TieImage", tie->transform(), all);

  const Vector2 p(10, 10);
  // Order 5 comes first, then the two canvases of order 0 with the later one ahead. Within Base
  // the hierarchy is read backwards: C with its two graphics, B, then A1 before its parent A.
  EXPECT_EQ(NamesAt(p), (std::vector<std::string>{"TopImage", "TieImage", "C", "C", "B", "A1", "A"}));
  const auto results = EventSystem::RaycastAll(p);
  EXPECT_EQ(results.front().sortingOrder, 5);
  EXPECT_EQ(results.front().canvas, top);

  // A moves together with its child, so A1 and A both pass B and C but stay inside Base's layer.
  a->transform().SetAsLastSibling();
  EXPECT_EQ(NamesAt(p), (std::vector<std::string>{"TopImage", "TieImage", "A1", "A", "C", "C", "B"}));
  top->sortingOrder = -1;
  EXPECT_EQ(NamesAt(p).back(), "TopImage");

  // A nested canvas that overrides sorting leaves its parent's layer.
  Image* popup = MakeImage("Popup", base->transform(), all);
  // As first sibling the popup is the lowest graphic in Base. Its canvas does not override sorting
  // yet, so the popup stays there, below B.
  popup->transform().SetAsFirstSibling();
  auto* popupCanvas = popup->gameObject().AddComponent<Canvas>();
  EXPECT_EQ(NamesAt(p),
            (std::vector<std::string>{"TieImage", "A1", "A", "C", "C", "B", "Popup", "TopImage"}));
  popupCanvas->overrideSorting = true;
  popupCanvas->sortingOrder = 10;
  EXPECT_EQ(NamesAt(p).front(), "Popup");
  // A disabled canvas takes its graphics out of the hits rather than handing them back to Base;
  // the final count relies on this.
  popupCanvas->SetEnabled(false);
  EXPECT_EQ(NamesAt(p).front(), "TieImage");

  // Graphics outside any canvas are never hit.
  MakeImage("Loose", GameObject::Create("NoCanvas")->transform(), all);
  // Eight hits were listed before; Popup is gone with its disabled canvas and Loose adds nothing,
  // which leaves seven.
  EXPECT_EQ(NamesAt(p).size(), 7u);
}

}  // namespace
}  // namespace platform
