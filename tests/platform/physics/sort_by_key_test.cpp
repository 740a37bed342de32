// The contact pairs' stable sort by key against the standard library's, over the shapes of key sets that a
// step produces: few pairs, many pairs, ties, and ids that differ in one byte or in several.
#include "platform/physics/sort_by_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct Item {
  uint64_t key;
  uint32_t order;  // where it came in
  bool operator==(const Item&) const = default;
};

TEST(SortByKeyTest, OrdersByKeyAndKeepsTiesInTheirOrder) {
  struct Case {
    const char* name;
    size_t count;
    uint64_t spread;  // keys are drawn from [0, spread) and shifted into both halves
  };
  const Case cases[] = {
      {"a few", 10, 1000},          {"just below the radix path", 63, 5000},  {"many in one byte", 500, 200},
      {"many with ties", 2000, 40}, {"ids in several bytes", 3000, 1u << 20}, {"all equal", 100, 1},
  };
  uint64_t state = 12345;
  auto next = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  };
  for (const Case& c : cases) {
    std::vector<Item> items, scratch;
    for (size_t i = 0; i < c.count; ++i)
      items.push_back({(next() % c.spread) << 32 | (next() % c.spread), static_cast<uint32_t>(i)});
    std::vector<Item> expected = items;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Item& x, const Item& y) { return x.key < y.key; });
    platform::detail::SortByKey(items, scratch, [](const Item& i) { return i.key; });
    EXPECT_EQ(items, expected) << c.name;
  }
}

}  // namespace
