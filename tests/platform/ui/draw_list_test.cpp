// The draw list (and so every pointer test) follows each change made between two frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/input/screen.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_types.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/support/scene_test_context.h"

namespace platform {
namespace {

using platform::testing::MakeCanvas;
using platform::testing::MakeImage;

TEST(DrawListTest, FollowsEveryChangeBetweenTwoLooks) {
  tether::testing::SceneTestContext ctx({RegisterUiTypes});
  Screen::SetSize(1000, 1000);
  Canvas* canvas = MakeCanvas("Canvas");
  Image* a = MakeImage("A", canvas->transform(), Rect(0, 0, 100, 100));
  Image* b = MakeImage("B", canvas->transform(), Rect(0, 0, 100, 100));
  // Made as a separate canvas and then parented, so C is drawn as part of the outer canvas until
  // the override is switched on below.
  Canvas* nested = MakeCanvas("Nested");
  nested->transform().SetParent(&canvas->transform());
  Image* c = MakeImage("C", nested->transform(), Rect(0, 0, 100, 100));
  UiSystem& ui = ctx.engine().Service<UiSystem>();
  // Joins the one-letter object names in drawing order, so "ABC" means A is at the back and C in
  // front. It asks for the list anew on each call, so a stale list would show at once.
  auto names = [&] {
    std::string out;
    for (const UiDrawItem& item : ui.DrawList()) out += item.graphic->gameObject().Name();
    return out;
  };
  EXPECT_EQ(names(), "ABC");
  // The steps build on each other: a change starts from the state the previous one left, so their
  // order matters. Nothing uses a after the step that destroys it.
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* drawn;
  } steps[] = {
      {"an image switched off", [&] { b->SetEnabled(false); }, "AC"},
      {"and on", [&] { b->SetEnabled(true); }, "ABC"},
      {"an object hidden", [&] { a->gameObject().SetActive(false); }, "BC"},
      {"and shown", [&] { a->gameObject().SetActive(true); }, "ABC"},
      {"a nested canvas switched off", [&] { nested->SetEnabled(false); }, "AB"},
      {"and on", [&] { nested->SetEnabled(true); }, "ABC"},
      {"a nested canvas sorted below",
       [&] {
         nested->overrideSorting = true;
         // Below the outer canvas, so C comes first: "CAB". The next step clears just
         // overrideSorting and leaves -1 in place, which shows that the order has no effect
         // without the override.
         nested->sortingOrder = -1;
       },
       "CAB"},
      {"and back", [&] { nested->overrideSorting = false; }, "ABC"},
      {"siblings swapped", [&] { b->transform().SetSiblingIndex(0); }, "BAC"},
      {"an image added", [&] { MakeImage("D", c->transform(), Rect(0, 0, 10, 10)); }, "BACD"},
      {"an image removed", [&] { DestroyImmediate(a); }, "BCD"},
      {"the canvas switched off", [&] { canvas->SetEnabled(false); }, ""},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(names(), s.drawn) << s.what;
  }
}

TEST(DrawListTest, EachPointerTestSeesWhereThingsAreNow) {
  tether::testing::SceneTestContext ctx({RegisterUiTypes});
  Screen::SetSize(1000, 1000);
  Canvas* canvas = MakeCanvas("Canvas");
  // The panel has a rect but no graphic, so it is not hit itself; where the button is not, the
  // result is null.
  RectTransform* panel = platform::testing::MakeRect("Panel", canvas->transform(), Rect(0, 0, 200, 200));
  Image* button = MakeImage("Button", panel->transform(), Rect(0, 0, 100, 100));
  UiSystem& ui = ctx.engine().Service<UiSystem>();
  EXPECT_EQ(ui.RaycastTop({50, 50}), button);
  panel->anchoredPosition = Vector2(500, 500);  // the parent moves; the child's frame must follow
  EXPECT_EQ(ui.RaycastTop({50, 50}), nullptr);
  EXPECT_EQ(ui.RaycastTop({550, 550}), button);
  // The button now covers 500 to 510 on both axes, so (550, 550) misses it although it is still
  // inside the panel, and (505, 505) hits.
  button->rectTransform()->sizeDelta = Vector2(10, 10);
  EXPECT_EQ(ui.RaycastTop({550, 550}), nullptr);
  EXPECT_EQ(ui.RaycastTop({505, 505}), button);
}

}  // namespace
}  // namespace platform
