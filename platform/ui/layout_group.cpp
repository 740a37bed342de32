/*
 * Arranges child rectangles by writing their anchors, size and position. Each Apply collects the
 * children, settles their sizes, adds these up into one block, asks BlockCorner where that block
 * starts and hands each child to Place. Corners are measured upwards from the parent's bottom-left
 * until Place converts them to top-left anchors. Nothing is kept between calls, so a changed child
 * or field takes effect only when Apply runs again.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ratio_fitter.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {
float Finite(float v, float fallback = 0.0f) {
  return std::isfinite(v) ? v : fallback;
}

// A child's own size. Placed children have coinciding anchors, so their size is their sizeDelta; only
// stretched or fitted ones need the walk up the parents that Size() does.
Vector2 ChildSize(const RectTransform& c) {
  if (c.anchorMin == c.anchorMax && !c.GetComponent<AspectRatioFitter>()) return c.sizeDelta;
  return c.Size();
}
}  // namespace

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
  t.Field("padding", &LayoutGroup::padding).Field("childAlignment", &LayoutGroup::childAlignment);
}

std::vector<RectTransform*> LayoutGroup::Children() const {
  std::vector<RectTransform*> out;
  for (const Transform* child : transform().Children()) {
    const GameObject& go = child->gameObject();
    // Skipped children are not counted either, so they leave no gap and take no share of the room.
    if (!go.ActiveSelf()) continue;
    if (auto* rt = go.GetComponent<RectTransform>()) out.push_back(rt);
  }
  return out;
}

// In a parent 100 high, a 20x10 child with a centred pivot and its corner at (0, 90) gets position
// (10, 90 + 5 - 100) = (10, -5): half its height below the top edge.
void LayoutGroup::Place(RectTransform& child, Vector2 corner, Vector2 size, Vector2 parentSize) {
  // Coinciding anchors make sizeDelta the full size, which is what lets ChildSize read it back
  // directly on the next pass.
  child.anchorMin = child.anchorMax = Vector2(0.0f, 1.0f);
  child.sizeDelta = size;
  // Top-left anchors: the pivot sits at the corner plus its share of the size, measured from the top.
  child.anchoredPosition =
      Vector2(corner.x + child.pivot.x * size.x, corner.y + child.pivot.y * size.y - parentSize.y);
}

Vector2 LayoutGroup::BlockCorner(Vector2 block, Vector2 parentSize) const {
  const float left = Finite(padding.x), right = Finite(padding.y), top = Finite(padding.z),
              bottom = Finite(padding.w);
  // The arithmetic needs the alignment values numbered from 0, left to right and then top to
  // bottom. Value 5 gives column 2 * 0.5 = 1 and row 1 * 0.5 = 0.5, which is right and middle.
  const int anchor = static_cast<int>(childAlignment);
  const float column = static_cast<float>(anchor % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
  const float row = static_cast<float>(anchor / 3) * 0.5f;     // 0 top, 0.5 middle, 1 bottom
  // The free room goes negative when the block is too big. It is not clamped, so a centred block
  // sticks out equally on both sides and a right-aligned one sticks out to the left.
  const float freeX = parentSize.x - left - right - block.x;
  const float freeY = parentSize.y - top - bottom - block.y;
  // With a parent 100 high, 10 of padding above and below and a block of 30, freeY is 50: the
  // block starts at 60 for the top row, 35 for the middle and 10 for the bottom.
  return Vector2(left + freeX * column, parentSize.y - top - block.y - freeY * row);
}

void HorizontalOrVerticalLayoutGroup::Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
  t.Base<LayoutGroup>()
      .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
      .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
      .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
}

// Runs in two passes, because no child can be placed before the size of the whole block is known.
void HorizontalOrVerticalLayoutGroup::Apply() {
  const RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  const std::vector<RectTransform*> children = Children();
  if (children.empty()) return;
  const Vector2 parentSize = self->Size();
  const float gap = Finite(spacing);
  const Vector2 inner(parentSize.x - Finite(padding.x) - Finite(padding.y),
                      parentSize.y - Finite(padding.z) - Finite(padding.w));
  const int axis = vertical_ ? 1 : 0;
  const bool controlAlong = vertical_ ? childControlHeight : childControlWidth;
  const bool controlAcross = vertical_ ? childControlWidth : childControlHeight;
  const float n = static_cast<float>(children.size());
  // Room of 110 with a gap of 10 and three children gives (110 - 20) / 3 = 30 each. When the gaps
  // alone use up the room, the children get 0 instead of a negative size.
  const float shared = std::max(0.0f, ((vertical_ ? inner.y : inner.x) - gap * (n - 1)) / n);

  std::vector<Vector2> sizes;
  Vector2 block;
  for (const RectTransform* c : children) {
    Vector2 s = ChildSize(*c);
    // Cleaned before summing, since a single NaN size would spread through the block to the
    // position of every child.
    s = Vector2(std::max(0.0f, Finite(s.x)), std::max(0.0f, Finite(s.y)));
    // These are references into s, so assigning to along or across changes the size that is stored
    // below.
    float& along = axis == 0 ? s.x : s.y;
    float& across = axis == 0 ? s.y : s.x;
    if (controlAlong) along = shared;
    if (controlAcross) across = std::max(0.0f, axis == 0 ? inner.y : inner.x);
    sizes.push_back(s);
    if (axis == 0) {
      block.x += s.x;
      block.y = std::max(block.y, s.y);
    } else {
      block.y += s.y;
      block.x = std::max(block.x, s.x);
    }
  }
  (axis == 0 ? block.x : block.y) += gap * (n - 1);

  const Vector2 corner = BlockCorner(block, parentSize);
  const int anchor = static_cast<int>(childAlignment);
  const float column = static_cast<float>(anchor % 3) * 0.5f, row = static_cast<float>(anchor / 3) * 0.5f;
  float along = 0.0f;
  for (size_t i = 0; i < children.size(); ++i) {
    const Vector2 s = sizes[i];
    Vector2 at;
    if (axis == 0) {
      // Across the row, each child is aligned inside the block's height.
      at = Vector2(corner.x + along, corner.y + (block.y - s.y) * (1.0f - row));
      along += s.x + gap;
    } else {
      // Columns run from the top down.
      at = Vector2(corner.x + (block.x - s.x) * column, corner.y + block.y - along - s.y);
      // In a block 50 high with two children of 20 and a gap of 10, the first starts 50 - 0 - 20 =
      // 30 above the corner and the second 50 - 30 - 20 = 0.
      along += s.y + gap;
    }
    Place(*children[i], at, s, parentSize);
  }
}

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
  t.Base<LayoutGroup>()
      .Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("gridSpacing", &GridLayoutGroup::spacing)
      .Field("constraint", &GridLayoutGroup::constraint)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

int GridLayoutGroup::Columns(int childCount, float width) const {
  // At least 1, because it is used as a divisor and as a column count.
  const int count = std::max(1, constraintCount);
  switch (constraint) {
    case Constraint::FixedColumnCount:
      return count;
    case Constraint::FixedRowCount:
      // Rounds up, so the count is a ceiling on the rows: 7 children with a count of 3 get 3
      // columns, while 4 children get 2 columns and so fill only 2 rows.
      return std::max(1, (childCount + count - 1) / count);
    case Constraint::Flexible:
      break;
  }
  const float cell = std::max(0.0f, Finite(cellSize.x)), gap = std::max(0.0f, Finite(spacing.x));
  // Cells without any extent would divide by zero below; all children go in one row instead.
  if (cell + gap <= 0.0f) return std::max(1, childCount);
  const float inner = width - Finite(padding.x) - Finite(padding.y);
  // A row of k cells has only k - 1 gaps, so one gap is added to the room before dividing: (200 +
  // 4) / (64 + 4) = 3 columns. The lower bound of 1 keeps a cell wider than the room in a single
  // column.
  return std::clamp(static_cast<int>(std::floor((inner + gap) / (cell + gap))), 1, std::max(1, childCount));
}

void GridLayoutGroup::Apply() {
  const RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  const std::vector<RectTransform*> children = Children();
  if (children.empty()) return;
  const Vector2 parentSize = self->Size();
  const Vector2 cell(std::max(0.0f, Finite(cellSize.x)), std::max(0.0f, Finite(cellSize.y)));
  const Vector2 gap(Finite(spacing.x), Finite(spacing.y));
  const int n = static_cast<int>(children.size());
  const int columns = Columns(n, parentSize.x);
  const int rows = (n + columns - 1) / columns;
  // Two children in a five-column grid make a block two cells wide, so alignment centres the real
  // cells and not the empty columns.
  const int usedColumns = std::min(columns, n);
  const Vector2 block(cell.x * usedColumns + gap.x * (usedColumns - 1), cell.y * rows + gap.y * (rows - 1));
  const Vector2 corner = BlockCorner(block, parentSize);
  for (int i = 0; i < n; ++i) {
    const int col = i % columns, row = i / columns;
    // Row 0 lies against the top of the block and later rows go down. With 3 columns, child 4
    // lands in column 1 of row 1.
    const Vector2 at(corner.x + col * (cell.x + gap.x), corner.y + block.y - cell.y - row * (cell.y + gap.y));
    Place(*children[static_cast<size_t>(i)], at, cell, parentSize);
  }
}

}  // namespace platform
