#pragma once
// The contents of a preferences store: one typed value per key, kept sorted so files are stable.
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace platform {

using PrefsValue = std::variant<int, float, std::string>;
using PrefsData = std::map<std::string, PrefsValue, std::less<>>;

// Floats compare by bit pattern: -0 differs from 0 and a NaN equals itself, which is what "reads back
// the same" has to mean for a store.
inline bool SamePrefsValue(const PrefsValue& a, const PrefsValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

inline bool SamePrefsData(const PrefsData& a, const PrefsData& b) {
  if (a.size() != b.size()) return false;
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
    if (ia->first != ib->first || !SamePrefsValue(ia->second, ib->second)) return false;
  return true;
}

}  // namespace platform
