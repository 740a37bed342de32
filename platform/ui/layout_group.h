#pragma once
// Places the active children (those with a RectTransform) of its object's rectangle in a row, a column or a
// grid, in hierarchy order. Children get top-left anchors and their position; their size is kept unless the
// group controls it. The UI system lays out every enabled group before it handles input and before
// drawing, parents before children; Apply() does it at once. Content:
//   {"type": "HorizontalLayoutGroup", "padding": [10, 10, 5, 5], "spacing": 8, "childAlignment":
//   "MiddleCenter"}
//   {"type": "GridLayoutGroup", "cellSize": [64, 64], "gridSpacing": [4, 4], "constraint":
//   "FixedColumnCount",
//    "constraintCount": 3}
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"
#include "platform/ui/text.h"

namespace platform {

class RectTransform;

class LayoutGroup : public Component {
 public:
  Vector4 padding;  // left, right, top, bottom, canvas units
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  static void Reflect(TypeBuilder<LayoutGroup>& t);
  virtual void Apply() = 0;

 protected:
  LayoutGroup() = default;
  // Active children with a RectTransform, in hierarchy order.
  std::vector<RectTransform*> Children() const;
  // Puts `child` with its bottom-left corner at `corner` (own rectangle's units from its bottom-left).
  static void Place(RectTransform& child, Vector2 corner, Vector2 size, Vector2 parentSize);
  // Where a block of `block` size starts inside the padded rectangle, by the alignment.
  Vector2 BlockCorner(Vector2 block, Vector2 parentSize) const;
};

// A row (horizontal) or a column (vertical).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  // Size the children: along the axis they share the free room equally, across it they fill.
  bool childControlWidth = false;
  bool childControlHeight = false;

  static void Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t);
  void Apply() override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  static void Reflect(TypeBuilder<HorizontalLayoutGroup>& t) { t.Base<HorizontalOrVerticalLayoutGroup>(); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  static void Reflect(TypeBuilder<VerticalLayoutGroup>& t) { t.Base<HorizontalOrVerticalLayoutGroup>(); }
};

// Cells of one size, filled row by row from the top left.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100.0f, 100.0f};
  Vector2 spacing;
  Constraint constraint = Constraint::Flexible;  // Flexible: as many columns as fit the width
  int constraintCount = 2;

  static void Reflect(TypeBuilder<GridLayoutGroup>& t);
  void Apply() override;
  // Columns used for `childCount` children inside a rectangle of `width` (at least 1).
  int Columns(int childCount, float width) const;
};

template <>
struct EnumNames<GridLayoutGroup::Constraint> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names = {"Flexible", "FixedColumnCount", "FixedRowCount"};
    return &names;
  }
};

}  // namespace platform
