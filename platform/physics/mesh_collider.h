#pragma once
// A static triangle mesh in the object's local space: level geometry, or a kinematic body's shape. On a
// dynamic body it only follows the body (it cannot push it).
#include <cstdint>
#include <vector>

#include "platform/physics/collider.h"

namespace platform {

class MeshCollider final : public Collider {
 public:
  // Level data; three indices per triangle. While the collider is live, change them through SetMesh.
  std::vector<Vector3> vertices;
  std::vector<int> triangles;

  static void Reflect(TypeBuilder<MeshCollider>& t);
  ColliderShape Shape() const override;

  void SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles);
  // Bumped by SetMesh, so the world rebuilds the mesh.
  uint64_t MeshVersion() const { return meshVersion_; }

 protected:
  bool LocalMeshBounds(Vector3& lo, Vector3& hi) const override;

 private:
  uint64_t meshVersion_ = 0;
};

}  // namespace platform
