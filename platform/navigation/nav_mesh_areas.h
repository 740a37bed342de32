#pragma once
// The project's table of navigation areas: a name and a travel cost per area id. Ids are small integers
// (0..kMaxAreas-1); an area mask has bit `1 << id` set for every area a query may use.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class NavMeshAreas {
 public:
  // Detour keeps area flags in 16 bits, so a mask can name at most 16 areas.
  static constexpr int kMaxAreas = 16;
  static constexpr int kWalkable = 0;
  static constexpr int kNotWalkable = 1;  // marks spans as holes; never part of the mesh
  static constexpr int kJump = 2;

  // Id of a known area name, or -1.
  static int Find(std::string_view name);
  // Id of `name`, adding it with `cost` when new; -1 (with an error in the log) when the table is full or the
  // name is empty.
  static int Define(std::string_view name, float cost = 1.0f);
  // "" for an id that is not in use.
  static std::string Name(int area);
  static float Cost(int area);
  // Costs below 1 would make the path search inadmissible; they are raised to 1.
  static void SetCost(int area, float cost);
  // Bumped by every change, so that cached query filters know to refresh.
  static uint32_t Version();
  // Bit mask of a named area, or 0 for an unknown name (never a shift by -1).
  static int Mask(std::string_view name);
};

}  // namespace platform
