/*
 * Appends shapes to one shared vertex and index list as world-space triangles. Each method notes
 * the vertex count before it pushes, then offsets its own indices by that base, so earlier
 * triangles stay valid. Spheres and capsules share one ring-based generator and differ only in
 * rotation and half length.
 */
#include "platform/navigation/nav_mesh_build_sources.h"

#include <cmath>

namespace platform {

void NavMeshBuildSources::AddTriangle(Vector3 a, Vector3 b, Vector3 c) {
  int base = static_cast<int>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void NavMeshBuildSources::AddMesh(const std::vector<Vector3>& localVertices,
                                  const std::vector<int>& localIndices, const Matrix4x4& localToWorld) {
  const int base = static_cast<int>(vertices.size());
  const int n = static_cast<int>(localVertices.size());
  for (const Vector3& v : localVertices) vertices.push_back(localToWorld.MultiplyPoint(v));
  // The `i + 2` bound ignores one or two leftover indices at the end of the list.
  for (size_t i = 0; i + 2 < localIndices.size(); i += 3) {
    int a = localIndices[i], b = localIndices[i + 1], c = localIndices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // a bad index drops its triangle
    indices.insert(indices.end(), {base + a, base + b, base + c});
  }
}

void NavMeshBuildSources::AddBox(Vector3 center, Vector3 h, Quaternion rotation) {
  const int base = static_cast<int>(vertices.size());
  // Bits 0, 1 and 2 of the corner number pick the +x, +y and +z side; corner 5 is (+x, -y, +z).
  // The face table relies on this numbering.
  for (int i = 0; i < 8; ++i) {
    Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    vertices.push_back(center + rotation * local);
  }
  // Wound so that faces point outwards in a left-handed, y-up frame (Recast's convention).
  static const int kFaces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2},
                                    {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3}};
  for (auto& f : kFaces) indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
}

namespace {
// A UV sphere whose upper half is lifted and lower half lowered by `halfLength` along the local y axis
// (a capsule when halfLength > 0).
void AddRoundShape(NavMeshBuildSources& s, Vector3 center, Quaternion rotation, float radius,
                   float halfLength) {
  constexpr int kRings = 6, kSegments = 10;
  const int base = static_cast<int>(s.vertices.size());
  // Makes 7 rings of 10 vertices, 70 in total. The first and last ring collapse to the poles
  // because their ring radius is about zero.
  for (int r = 0; r <= kRings; ++r) {
    float phi = kPi * static_cast<float>(r) / kRings;  // 0 at the top
    float y = std::cos(phi) * radius;
    float ring = std::sin(phi) * radius;
    float lift = r <= kRings / 2 ? halfLength : -halfLength;  // the band between is the cylinder
    for (int k = 0; k < kSegments; ++k) {
      float theta = 2.0f * kPi * static_cast<float>(k) / kSegments;
      Vector3 local{std::cos(theta) * ring, y + lift, std::sin(theta) * ring};
      s.vertices.push_back(center + rotation * local);
    }
  }
  // The modulo joins the last segment to the first: k = 10 maps back to vertex 0 of the ring.
  auto at = [&](int r, int k) { return base + r * kSegments + (k % kSegments); };
  for (int r = 0; r < kRings; ++r)
    for (int k = 0; k < kSegments; ++k) {
      int a = at(r, k), b = at(r, k + 1), c = at(r + 1, k + 1), d = at(r + 1, k);
      s.indices.insert(s.indices.end(), {a, b, c, a, c, d});
    }
}
}  // namespace

void NavMeshBuildSources::AddSphere(Vector3 center, float radius) {
  // Written as a negated test so that a NaN radius is rejected along with zero and negative ones.
  if (!(radius > 0)) return;
  AddRoundShape(*this, center, Quaternion::Identity(), radius, 0);
}

void NavMeshBuildSources::AddCapsule(Vector3 center, Vector3 axis, float radius, float height) {
  if (!(radius > 0)) return;
  Vector3 up = axis.Normalized();
  // An axis that normalises to zero has no direction, so the capsule stands upright.
  if (up == Vector3::Zero()) up = Vector3::Up();
  // Half the distance between the cap centres: height 2 and radius 0.5 give 0.5. A height of at
  // most twice the radius gives 0, which is a plain sphere.
  float halfLength = std::fmax(0.0f, height * 0.5f - radius);
  AddRoundShape(*this, center, Quaternion::FromToRotation(Vector3::Up(), up), radius, halfLength);
}

}  // namespace platform
