#pragma once
// The most recent run of points whose end-to-end displacement stays within `maxLen`.
#include <functional>
#include <list>

#include "platform/core/field_codec.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace toolkit::timing {

class VectorWindow {
 public:
  // Largest allowed |Sum| while two or more points are held (level data).
  float maxLen = 0;
  // Oldest first.
  std::list<platform::Vector3> list;

  void Add(platform::Vector3 v);
  int Count() const { return static_cast<int>(list.size()); }
  // Newest point minus oldest point.
  platform::Vector3 Sum() const { return _sum; }

  using LineDrawer = std::function<void(platform::Vector3 from, platform::Vector3 to, platform::Color color)>;
  // Debug drawing: a red segment between each pair of consecutive points.
  void DrawGizmos(const LineDrawer& drawLine) const;

  static void Reflect(platform::StructBuilder<VectorWindow>& s) { s.Field("maxLen", &VectorWindow::maxLen); }

 private:
  platform::Vector3 _sum;
};

}  // namespace toolkit::timing
