#pragma once
// Queries over every navigation mesh in the world, and the area table. An area mask has bit `1 << area` set
// for each area a query may cross; NavMesh::AllAreas allows all.
#include <string_view>
#include <vector>

#include "platform/math/vector.h"

namespace platform {

struct NavMeshHit {
  Vector3 position;
  Vector3 normal;
  float distance = 0;
  int mask = 0;  // area bit of the polygon hit
  bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
  std::vector<Vector3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
  float Length() const;
};

class NavMesh {
 public:
  static constexpr int AllAreas = -1;

  // The nearest point of a mesh within `maxDistance` of `sourcePosition` on an area of `areaMask`.
  static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
  // True when a complete or partial path was found (a partial one ends at the nearest reachable point).
  static bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask, NavMeshPath& path);
  // Walks the mesh surface in a straight line; true (with the blocking edge in `hit`) when something is in
  // the way.
  static bool Raycast(Vector3 sourcePosition, Vector3 targetPosition, NavMeshHit& hit, int areaMask);

  // -1 for an unknown name.
  static int GetAreaFromName(std::string_view name);
  // 0 for an unknown name.
  static int GetAreaMask(std::string_view name);
  static float GetAreaCost(int area);
  static void SetAreaCost(int area, float cost);
};

}  // namespace platform
