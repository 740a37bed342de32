/*
 * Holds triangle data and raises a version number when SetMesh replaces it; Shape reports only the
 * kind, so the triangles are not carried in it.
 */
#include "platform/physics/mesh_collider.h"

#include <utility>

namespace platform {

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
  t.Base<Collider>().Field("vertices", &MeshCollider::vertices).Field("triangles", &MeshCollider::triangles);
}

ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShapeKind::Mesh;
  return s;
}

void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles) {
  vertices = std::move(newVertices);
  triangles = std::move(newTriangles);
  ++meshVersion_;
  NoteMirroredWrite();
}

// An empty mesh returns false with lo and hi untouched; vertices that no triangle uses still widen
// the box.
bool MeshCollider::LocalMeshBounds(Vector3& lo, Vector3& hi) const {
  if (vertices.empty()) return false;
  lo = hi = vertices[0];
  for (Vector3 v : vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  return true;
}

}  // namespace platform
