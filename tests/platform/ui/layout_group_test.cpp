/*
 * Checks where row, column and grid layout groups place the children of a panel, in screen
 * coordinates whose y axis points up. The fixture supplies a canvas and a fixed panel; a test adds
 * children and one group, sets the group's fields, then runs the layout and compares rectangles.
 * Layout is triggered either by an engine step, as in normal running, or by calling Apply
 * directly. The last test spawns nested groups from JSON to check that an outer group is finished
 * before an inner one uses its size.
 */
#include "platform/ui/layout_group.h"

#include <gtest/gtest.h>

#include "platform/input/screen.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_types.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/support/scene_test_context.h"

namespace platform {
namespace {

using platform::testing::MakeCanvas;
using platform::testing::MakeRect;

// A failure is reported at these lines rather than at the caller's, so the text in what is needed
// to tell which case and child it came from.
void ExpectRectNear(const Rect& a, const Rect& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.width, b.width, 1e-3f) << what;
  EXPECT_NEAR(a.height, b.height, 1e-3f) << what;
}

// The panel's top edge lies at y = 300 and its right edge at x = 400; the expected rectangles
// below are worked out from these. The context is declared first, so it exists before the canvas
// and panel are made.
class LayoutGroupTest : public ::testing::Test {
 protected:
  LayoutGroupTest() : ctx({RegisterUiTypes}) {
    Screen::SetSize(1000, 1000);
    canvas = MakeCanvas("Canvas");
    // A 300 x 200 panel with its bottom-left corner at (100, 100).
    panel = MakeRect("Panel", canvas->transform(), Rect(100, 100, 300, 200));
  }
  // The child starts in the panel's corner; the group under test is expected to move it from
  // there.
  RectTransform* Child(const std::string& name, Vector2 size) {
    RectTransform* rt = MakeRect(name, panel->transform(), Rect(0, 0, size.x, size.y));
    rt->pivot = Vector2(0.5f, 0.5f);  // any pivot: placement must not depend on it
    return rt;
  }
  tether::testing::SceneTestContext ctx;
  Canvas* canvas = nullptr;
  RectTransform* panel = nullptr;
};

// The group type and alignment vary while padding, spacing and child sizes stay fixed, so the rows
// of the table can be compared with each other.
TEST_F(LayoutGroupTest, RowsAndColumnsPlaceChildrenInOrderByTheAlignment) {
  struct Case {
    const char* what;
    bool vertical;
    TextAnchor alignment;
    Rect a, b;  // expected screen rectangles of the 40 x 20 and 60 x 30 children
  };
  // Padding 10 left, 20 right, 5 top, 15 bottom; spacing 4.
  const Case cases[] = {
      {"row, upper left", false, TextAnchor::UpperLeft, {110, 275, 40, 20}, {154, 265, 60, 30}},
      {"row, middle center", false, TextAnchor::MiddleCenter, {193, 195, 40, 20}, {237, 190, 60, 30}},
      {"row, lower right", false, TextAnchor::LowerRight, {276, 115, 40, 20}, {320, 115, 60, 30}},
      {"column, upper left", true, TextAnchor::UpperLeft, {110, 275, 40, 20}, {110, 241, 60, 30}},
      {"column, lower right", true, TextAnchor::LowerRight, {340, 149, 40, 20}, {320, 115, 60, 30}},
  };
  for (const Case& c : cases) {
    RectTransform* a = Child("A", {40, 20});
    RectTransform* b = Child("B", {60, 30});
    // Larger than the panel both ways, so counting it would clearly shift the centred and
    // right-aligned cases.
    RectTransform* hidden = Child("Hidden", {500, 500});
    hidden->gameObject().SetActive(false);  // inactive children take no room
    HorizontalOrVerticalLayoutGroup* g = c.vertical
                                             ? static_cast<HorizontalOrVerticalLayoutGroup*>(
                                                   panel->gameObject().AddComponent<VerticalLayoutGroup>())
                                             : panel->gameObject().AddComponent<HorizontalLayoutGroup>();
    // The order is left, right, top, bottom. For the upper-left row, A starts at x = 100 + 10 =
    // 110 with its top at 300 - 5 = 295, so its y is 275; B follows at 110 + 40 + 4 = 154.
    g->padding = Vector4(10, 20, 5, 15);
    g->spacing = 4;
    // Alignment distributes the room left over. In the centred row the inner width is 270 and the
    // content 104, so half of the remaining 166 puts A at 110 + 83 = 193. Across the row each
    // child is centred by itself at y = 205.
    g->childAlignment = c.alignment;
    ctx.Step();  // the UI system lays out every frame
    ExpectRectNear(a->ScreenRect(), c.a, std::string(c.what) + " A");
    ExpectRectNear(b->ScreenRect(), c.b, std::string(c.what) + " B");
    // The next case may add the other kind of group to the same panel, and leftover children would
    // be laid out with the new ones, so all of it goes now.
    DestroyImmediate(g);
    for (RectTransform* rt : {a, b, hidden}) DestroyImmediate(&rt->gameObject());
  }
}

// With both control flags on, the group replaces the children's own sizes: 40 x 20 and 60 x 30
// both become 130 x 180.
TEST_F(LayoutGroupTest, ControlledSizesShareTheRoom) {
  RectTransform* a = Child("A", {40, 20});
  RectTransform* b = Child("B", {60, 30});
  auto* g = panel->gameObject().AddComponent<HorizontalLayoutGroup>();
  g->padding = Vector4(10, 10, 10, 10);
  g->spacing = 20;
  g->childControlWidth = true;
  g->childControlHeight = true;
  // Runs the layout at once, without an engine step.
  g->Apply();
  // 300 - 20 padding - 20 spacing = 260, shared by two; the full inner height.
  ExpectRectNear(a->ScreenRect(), Rect(110, 110, 130, 180), "A");
  // B starts after A's width and the spacing: 110 + 130 + 20 = 260.
  ExpectRectNear(b->ScreenRect(), Rect(260, 110, 130, 180), "B");
}

TEST_F(LayoutGroupTest, GridsFillRowsFromTheTopLeft) {
  struct Case {
    const char* what;
    GridLayoutGroup::Constraint constraint;
    int count;
    int columns;
  };
  // Flexible takes the most columns that fit: five cells need 5 * 50 + 4 * 10 = 290 of the 300,
  // and six would need 350. Two fixed rows for seven cells need four columns, 7 / 2 rounded up.
  const Case cases[] = {
      {"flexible: as many as fit 300 wide", GridLayoutGroup::Constraint::Flexible, 0, 5},
      {"three columns", GridLayoutGroup::Constraint::FixedColumnCount, 3, 3},
      {"two rows", GridLayoutGroup::Constraint::FixedRowCount, 2, 4},
      {"a count of zero reads as one", GridLayoutGroup::Constraint::FixedColumnCount, 0, 1},
  };
  for (const Case& c : cases) {
    std::vector<RectTransform*> cells;
    // The 1 x 1 size is replaced by cellSize, so a cell the grid failed to size would stand out.
    for (int i = 0; i < 7; ++i) cells.push_back(Child("Cell " + std::to_string(i), {1, 1}));
    auto* g = panel->gameObject().AddComponent<GridLayoutGroup>();
    g->cellSize = {50, 40};
    g->spacing = {10, 5};
    g->constraint = c.constraint;
    g->constraintCount = c.count;
    g->Apply();
    EXPECT_EQ(g->Columns(7, 300), c.columns) << c.what;
    for (int i = 0; i < 7; ++i) {
      // Cells fill a row from left to right before the next row starts below it.
      const int col = i % c.columns, row = i / c.columns;
      // A cell advances by its size plus the spacing, 60 across and 45 down. With five columns,
      // cell 6 is in column 1 of row 1, at (160, 215). With one column the last cells run below
      // the panel, and the grid still places them there.
      ExpectRectNear(cells[static_cast<size_t>(i)]->ScreenRect(),
                     Rect(100 + col * 60.0f, 300 - 40 - row * 45.0f, 50, 40),
                     std::string(c.what) + " cell " + std::to_string(i));
    }
    DestroyImmediate(g);
    for (RectTransform* rt : cells) DestroyImmediate(&rt->gameObject());
  }
}

TEST_F(LayoutGroupTest, NestedGroupsLayOutParentsFirstAndContentCanDescribeThem) {
  // The column fills (0, 0) to (200, 200) on screen. Row and Grid have zero width of their own and
  // depend on the column's childControlWidth to get one.
  GameObject* root = ctx.Spawn(
      R"({"objects": [{"name": "Menu", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [{"name": "Column", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 200]},
          {"type": "VerticalLayoutGroup", "spacing": 10, "childControlWidth": true}],
        "children": [
          {"name": "Row", "components": [{"type": "RectTransform", "sizeDelta": [0, 50]},
              {"type": "HorizontalLayoutGroup", "childAlignment": "MiddleCenter", "padding": [0, 0, 0, 0]}],
            "children": [{"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [20, 20]}]}]},
          {"name": "Grid", "components": [{"type": "RectTransform", "sizeDelta": [0, 100]},
              {"type": "GridLayoutGroup", "cellSize": [10, 10], "gridSpacing": [2, 2], "constraint": "FixedColumnCount",
               "constraintCount": 3}]}]}]}]})");
  ASSERT_NE(root, nullptr);
  // A single step has to settle both levels.
  ctx.Step();
  // The row got the column's full width before it centred its icon in it.
  ExpectRectNear(ctx.Find("Menu/Column/Row")->GetComponent<RectTransform>()->ScreenRect(),
                 Rect(0, 150, 200, 50), "row");
  // The row is centred on (100, 175), so the 20 x 20 icon starts at (90, 165). Centring it in the
  // row's authored zero width would put it elsewhere.
  ExpectRectNear(ctx.Find("Menu/Column/Row/Icon")->GetComponent<RectTransform>()->ScreenRect(),
                 Rect(90, 165, 20, 20), "icon");
  // The enum is read from its name, and the JSON key gridSpacing fills the grid's spacing field.
  auto* grid = ctx.Find("Menu/Column/Grid")->GetComponent<GridLayoutGroup>();
  EXPECT_EQ(grid->constraint, GridLayoutGroup::Constraint::FixedColumnCount);
  EXPECT_EQ(grid->spacing, Vector2(2, 2));
}

}  // namespace
}  // namespace platform
