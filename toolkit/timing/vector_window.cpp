/*
 * Keeps a running displacement as points arrive, dropping the oldest ones, and draws the rest.
 */
#include "toolkit/timing/vector_window.h"

#include <iterator>

namespace toolkit::timing {

void VectorWindow::Add(platform::Vector3 v) {
  if (!list.empty()) _sum += v - list.back();
  list.push_back(v);
  while (list.size() >= 2 && _sum.Magnitude() > maxLen) {
    // Dropping the oldest point takes away the first step: for 0, 3, 5 on one axis, the sum 5
    // becomes 2.
    _sum -= *std::next(list.begin()) - list.front();
    list.pop_front();
  }
}

void VectorWindow::DrawGizmos(const LineDrawer& drawLine) const {
  if (!drawLine || list.size() < 2) return;
  const platform::Color red(1, 0, 0, 1);
  for (auto a = list.begin(), b = std::next(a); b != list.end(); ++a, ++b) drawLine(*a, *b, red);
}

}  // namespace toolkit::timing
