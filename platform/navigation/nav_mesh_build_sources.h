#pragma once
// The world-space geometry a navigation mesh is built from: triangles of static geometry and marked area
// volumes. Gathered from colliders by NavMeshSurface, or filled in directly by code and tools.
#include <vector>

#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform {

// An oriented box whose floor spans get `area` (NavMeshAreas id).
struct NavMeshAreaVolume {
  Vector3 center;
  Vector3 halfExtents{0.5f, 0.5f, 0.5f};
  Quaternion rotation;
  int area = 0;
};

struct NavMeshBuildSources {
  std::vector<Vector3> vertices;
  std::vector<int> indices;  // three per triangle
  std::vector<NavMeshAreaVolume> volumes;

  void AddTriangle(Vector3 a, Vector3 b, Vector3 c);
  void AddMesh(const std::vector<Vector3>& localVertices, const std::vector<int>& localIndices,
               const Matrix4x4& localToWorld);
  void AddBox(Vector3 center, Vector3 halfExtents, Quaternion rotation = Quaternion::Identity());
  // Low-polygon approximations: good enough for voxelising at cell sizes of a few tenths of a unit.
  void AddSphere(Vector3 center, float radius);
  // `axis` is the capsule's direction in world space; `height` includes both caps.
  void AddCapsule(Vector3 center, Vector3 axis, float radius, float height);
  void AddVolume(const NavMeshAreaVolume& volume) { volumes.push_back(volume); }
  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  bool Empty() const { return indices.empty(); }
};

}  // namespace platform
