#pragma once
// A stable sort by a 64-bit key, for the tens of thousands of contact pairs a step may hold: one counting
// pass for each byte in which the keys differ, lowest first. Ties keep their order.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::detail {

template <class T, class Key>
void SortByKey(std::vector<T>& items, std::vector<T>& scratch, Key key) {
  if (items.size() < 64) {
    std::stable_sort(items.begin(), items.end(), [&](const T& x, const T& y) { return key(x) < key(y); });
    return;
  }
  uint64_t differ = 0;
  const uint64_t first = key(items[0]);
  for (const T& item : items) differ |= key(item) ^ first;
  scratch.resize(items.size());
  for (int shift = 0; shift < 64; shift += 8) {
    if (!((differ >> shift) & 0xff)) continue;
    uint32_t start[256] = {};
    for (const T& item : items) ++start[(key(item) >> shift) & 0xff];
    uint32_t at = 0;
    for (uint32_t& s : start) {
      const uint32_t n = s;
      s = at;
      at += n;
    }
    for (const T& item : items) scratch[start[(key(item) >> shift) & 0xff]++] = item;
    items.swap(scratch);
  }
}

}  // namespace platform::detail
