/*
 * Keeps the process-wide table of area names, costs and a version number behind static methods.
 * The table lives in one function-local static, built on first use with the three fixed areas.
 * Define and SetCost change it and raise the version. Lookups by id answer with a default when the
 * id is out of range.
 */
#include "platform/navigation/nav_mesh_areas.h"

#include <array>
#include <cmath>

#include "platform/core/log.h"

namespace platform {

namespace {
struct Table {
  std::array<std::string, NavMeshAreas::kMaxAreas> names;
  std::array<float, NavMeshAreas::kMaxAreas> costs;
  uint32_t version = 1;
  Table() {
    costs.fill(1.0f);
    names[NavMeshAreas::kWalkable] = "Walkable";
    names[NavMeshAreas::kNotWalkable] = "Not Walkable";
    names[NavMeshAreas::kJump] = "Jump";
    costs[NavMeshAreas::kJump] = 2.0f;
  }
};

Table& Areas() {
  static Table t;
  return t;
}

// NaN, infinity and costs below 1 become exactly 1, so 0.5 is stored as 1.
float SaneCost(float cost) {
  return std::isfinite(cost) && cost >= 1.0f ? cost : 1.0f;
}
}  // namespace

int NavMeshAreas::Find(std::string_view name) {
  if (name.empty()) return -1;
  auto& t = Areas();
  for (int i = 0; i < kMaxAreas; ++i)
    if (t.names[i] == name) return i;
  return -1;
}

int NavMeshAreas::Define(std::string_view name, float cost) {
  if (name.empty()) {
    Log::Error("NavMeshAreas: an area needs a name");
    return -1;
  }
  // A known name keeps its stored cost: the `cost` argument is ignored and the version stays put.
  if (int existing = Find(name); existing >= 0) return existing;
  auto& t = Areas();
  for (int i = 0; i < kMaxAreas; ++i) {
    // An empty name marks a free id, so new areas take 3, 4 and so on up to 15.
    if (!t.names[i].empty()) continue;
    t.names[i] = std::string(name);
    t.costs[i] = SaneCost(cost);
    ++t.version;
    return i;
  }
  Log::Error("NavMeshAreas: no room for area '" + std::string(name) + "' (at most " +
             std::to_string(kMaxAreas) + " areas)");
  return -1;
}

std::string NavMeshAreas::Name(int area) {
  if (area < 0 || area >= kMaxAreas) return {};
  return Areas().names[area];
}

float NavMeshAreas::Cost(int area) {
  if (area < 0 || area >= kMaxAreas) return 1.0f;
  return Areas().costs[area];
}

void NavMeshAreas::SetCost(int area, float cost) {
  if (area < 0 || area >= kMaxAreas) return;
  auto& t = Areas();
  t.costs[area] = SaneCost(cost);
  ++t.version;
}

uint32_t NavMeshAreas::Version() {
  return Areas().version;
}

int NavMeshAreas::Mask(std::string_view name) {
  int id = Find(name);
  // "Jump" has id 2 and gives 1 << 2 = 4.
  return id < 0 ? 0 : 1 << id;
}

}  // namespace platform
