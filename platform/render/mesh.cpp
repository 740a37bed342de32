/*
 * Holds mesh data, generates the built-in primitives and derives normals, tangents and bounds.
 * Primitives are collected in a Builder, turned to face outwards and then moved into a Mesh
 * through its setters. Vertices must be set before triangles, because indices are checked against
 * the vertex count. Changes to the geometry raise the version, while the id tells one mesh object
 * from another.
 */
#include "platform/render/mesh.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/render/render_state.h"

namespace platform {

namespace {
// Incremented before use, so the first mesh gets id 1.
uint64_t g_nextMeshId = 0;

// Indexed by PrimitiveType and cast back to it, so the order must match the enum's.
constexpr std::array<const char*, 5> kPrimitiveNames = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane"};

// Positions, normals and texture coordinates run in parallel, one entry per vertex; Add keeps them
// in step and returns the new vertex's index for use in triangles.
struct Builder {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<int> t;
  int Add(Vector3 p, Vector3 normal, Vector2 texcoord) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(texcoord);
    return static_cast<int>(v.size()) - 1;
  }
  // Quad a-b-c-d in any winding; fixed up to face outwards afterwards.
  void Quad(int a, int b, int c, int d) { t.insert(t.end(), {a, b, c, a, c, d}); }
  // Makes every triangle wind clockwise seen from the side its vertex normals point to.
  void OrientOutwards() {
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
      Vector3 face = Vector3::Cross(b - a, c - a);
      Vector3 avg = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
      // Swapping two corners reverses the winding without touching the vertices.
      if (Vector3::Dot(face, avg) < 0) std::swap(t[i + 1], t[i + 2]);
    }
  }
};

// Each face has four vertices of its own, 24 in all, because a corner shared between faces could
// hold only one normal and the edges would shade as if rounded.
void BuildCube(Builder& b) {
  const Vector3 normals[6] = {Vector3::Right(), Vector3::Left(),    Vector3::Up(),
                              Vector3::Down(),  Vector3::Forward(), Vector3::Back()};
  for (const Vector3& nrm : normals) {
    // Two axes spanning the face.
    Vector3 u = std::fabs(nrm.y) > 0.5f ? Vector3::Right() : Vector3::Up();
    // Both are unit length and at right angles, so half steps along the normal and these two reach
    // the corners of a unit cube.
    Vector3 w = Vector3::Cross(nrm, u);
    int i0 = b.Add(nrm * 0.5f - u * 0.5f - w * 0.5f, nrm, {0, 0});
    int i1 = b.Add(nrm * 0.5f + u * 0.5f - w * 0.5f, nrm, {1, 0});
    int i2 = b.Add(nrm * 0.5f + u * 0.5f + w * 0.5f, nrm, {1, 1});
    int i3 = b.Add(nrm * 0.5f - u * 0.5f + w * 0.5f, nrm, {0, 1});
    b.Quad(i0, i1, i2, i3);
  }
}

// Latitude rings from the top pole to the bottom one; `halfGap` splits the sphere into two hemispheres
// pushed apart along y (a capsule's straight part).
void BuildRoundBody(Builder& b, float radius, float halfGap, int segments, int rings) {
  // An even ring count puts this row exactly on the equator: with 10 rings, row 5 has latitude 0.
  int half = rings / 2;
  std::vector<int> rowStart;
  for (int r = 0; r <= rings; ++r) {
    // The equator row is emitted twice when there is a gap, once per hemisphere.
    int reps = (halfGap > 0 && r == half) ? 2 : 1;
    for (int rep = 0; rep < reps; ++rep) {
      float lat = kPi * 0.5f - kPi * static_cast<float>(r) / static_cast<float>(rings);
      float y = std::sin(lat), ring = std::cos(lat);
      // The first equator row belongs to the upper half and moves up, the second moves down. The
      // band between them is the straight part.
      float offset = (r < half || (r == half && rep == 0)) ? halfGap : -halfGap;
      if (halfGap <= 0) offset = 0;
      rowStart.push_back(static_cast<int>(b.v.size()));
      // The last column repeats the first position with u at 1 instead of 0, so the texture does
      // not run backwards across the seam. 16 segments give 17 columns.
      for (int s = 0; s <= segments; ++s) {
        float lon = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        Vector3 nrm{ring * std::sin(lon), y, ring * std::cos(lon)};
        float total = 2.0f * (radius + halfGap);
        Vector3 p = nrm * radius + Vector3(0, offset, 0);
        // Here v follows height: a capsule with radius 0.5 and gap 0.5 is 2 tall, so y from -1 to
        // 1 maps to 0 to 1.
        b.Add(p, nrm, {static_cast<float>(s) / segments, (p.y + total * 0.5f) / total});
      }
    }
  }
  for (size_t row = 0; row + 1 < rowStart.size(); ++row)
    for (int s = 0; s < segments; ++s) {
      int a = rowStart[row] + s, c = rowStart[row + 1] + s;
      // At a pole the row's vertices share one point, so half of each quad would have no area; a
      // single triangle is added instead.
      if (row == 0) {
        b.t.insert(b.t.end(), {a, c + 1, c});  // top pole
      } else if (row + 2 == rowStart.size()) {
        b.t.insert(b.t.end(), {a, a + 1, c});  // bottom pole
      } else {
        b.Quad(a, a + 1, c + 1, c);
      }
    }
}

void BuildCylinder(Builder& b, float radius, float halfHeight, int segments) {
  int side = static_cast<int>(b.v.size());
  for (int s = 0; s <= segments; ++s) {
    float lon = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    Vector3 nrm{std::sin(lon), 0, std::cos(lon)};
    float u = static_cast<float>(s) / segments;
    b.Add(nrm * radius + Vector3(0, halfHeight, 0), nrm, {u, 1});
    b.Add(nrm * radius - Vector3(0, halfHeight, 0), nrm, {u, 0});
  }
  for (int s = 0; s < segments; ++s) {
    // Side vertices alternate top and bottom, so column s starts at 2 * s and the next one at 2 *
    // s + 2.
    int a = side + 2 * s;
    b.Quad(a, a + 2, a + 3, a + 1);
  }
  // The caps repeat the rim vertices with a vertical normal, which keeps the edge sharp. Each is a
  // fan around its centre; the winding is wrong on one of them until OrientOutwards runs.
  for (float sign : {1.0f, -1.0f}) {
    Vector3 nrm{0, sign, 0};
    int centre = b.Add(nrm * halfHeight, nrm, {0.5f, 0.5f});
    int first = static_cast<int>(b.v.size());
    for (int s = 0; s <= segments; ++s) {
      float lon = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float x = std::sin(lon), z = std::cos(lon);
      b.Add({x * radius, sign * halfHeight, z * radius}, nrm, {0.5f + x * 0.5f, 0.5f + z * 0.5f});
    }
    for (int s = 0; s < segments; ++s) b.t.insert(b.t.end(), {centre, first + s, first + s + 1});
  }
}

// A 10 by 10 unit square of 100 cells, with 11 vertices along each side, 121 in all.
void BuildPlane(Builder& b) {
  constexpr int kCells = 10;
  for (int zi = 0; zi <= kCells; ++zi)
    for (int xi = 0; xi <= kCells; ++xi) {
      float u = static_cast<float>(xi) / kCells, w = static_cast<float>(zi) / kCells;
      b.Add({5.0f - 10.0f * u, 0, 5.0f - 10.0f * w}, Vector3::Up(), {u, w});
    }
  for (int zi = 0; zi < kCells; ++zi)
    for (int xi = 0; xi < kCells; ++xi) {
      // Rows are 11 vertices long, so the cell at 0 uses 0, 1, 12 and 11.
      int a = zi * (kCells + 1) + xi;
      b.Quad(a, a + 1, a + kCells + 2, a + kCells + 1);
    }
}
}  // namespace

Mesh::Mesh() : id_(++g_nextMeshId) {}

// A copy takes the data but a new id, so a cache keyed by id does not mistake it for the source.
Mesh::Mesh(const Mesh& o)
    : name_(o.name_),
      vertices_(o.vertices_),
      normals_(o.normals_),
      uv_(o.uv_),
      tangents_(o.tangents_),
      triangles_(o.triangles_),
      bounds_(o.bounds_),
      id_(++g_nextMeshId) {}

// The match is exact, including case, and `out` is left alone when nothing matches.
bool Mesh::PrimitiveFromName(std::string_view name, PrimitiveType& out) {
  for (size_t i = 0; i < kPrimitiveNames.size(); ++i)
    if (name == kPrimitiveNames[i]) {
      out = static_cast<PrimitiveType>(i);
      return true;
    }
  return false;
}

const char* Mesh::PrimitiveName(PrimitiveType type) {
  auto i = static_cast<size_t>(type);
  return i < kPrimitiveNames.size() ? kPrimitiveNames[i] : "?";
}

std::shared_ptr<Mesh> Mesh::Build(PrimitiveType type) {
  // Characters are built of dozens of these, and a software rasteriser pays for every triangle twice (the
  // shadow map and the picture): 16 sides read as round at the size they are seen.
  constexpr int kSegments = 16, kRings = 10;
  Builder b;
  switch (type) {
    case PrimitiveType::Cube:
      BuildCube(b);
      break;
    case PrimitiveType::Sphere:
      BuildRoundBody(b, 0.5f, 0, kSegments, kRings);
      break;
    case PrimitiveType::Capsule:
      BuildRoundBody(b, 0.5f, 0.5f, kSegments, kRings);
      break;
    case PrimitiveType::Cylinder:
      BuildCylinder(b, 0.5f, 1.0f, kSegments);
      break;
    case PrimitiveType::Plane:
      BuildPlane(b);
      break;
  }
  b.OrientOutwards();
  auto mesh = std::make_shared<Mesh>();
  mesh->SetName(PrimitiveName(type));
  // Vertices go in first: on an empty mesh SetTriangles would reject every index.
  mesh->SetVertices(std::move(b.v));
  mesh->SetNormals(std::move(b.n));
  mesh->SetUv(std::move(b.uv));
  mesh->SetTriangles(std::move(b.t));
  return mesh;
}

// With a current RenderState the mesh comes from there; without one each call builds a new mesh.
std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
  if (RenderState* state = RenderState::Current()) return state->PrimitiveMesh(type);
  return Build(type);
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  vertices_ = std::move(vertices);
  // Triangles from before must still point at existing vertices. If one index is now too large the
  // whole list goes, since dropping single indices would break the groups of three.
  for (int i : triangles_)
    if (i >= VertexCount()) {
      Log::Warning("Mesh '" + name_ +
                   "': the new vertices are fewer than the triangles use; triangles cleared");
      triangles_.clear();
      break;
    }
  RecalculateBounds();
  ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  normals_ = std::move(normals);
  ++version_;
}

void Mesh::SetUv(std::vector<Vector2> uv) {
  uv_ = std::move(uv);
  ++version_;
}

void Mesh::SetTangents(std::vector<Vector4> tangents) {
  tangents_ = std::move(tangents);
  ++version_;
}

// All or nothing: the list is checked in full before it replaces the old one, which lets the
// Recalculate methods index vertices without checking.
bool Mesh::SetTriangles(std::vector<int> triangles) {
  if (triangles.size() % 3 != 0) {
    Log::Error("Mesh '" + name_ + "': " + std::to_string(triangles.size()) +
               " triangle indices is not a multiple of 3; triangles left unchanged");
    return false;
  }
  for (int i : triangles)
    if (i < 0 || i >= VertexCount()) {
      Log::Error("Mesh '" + name_ + "': triangle index " + std::to_string(i) + " is outside the " +
                 std::to_string(VertexCount()) + " vertices; triangles left unchanged");
      return false;
    }
  triangles_ = std::move(triangles);
  ++version_;
  return true;
}

// The name and id survive, so it stays the same mesh to its users.
void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  tangents_.clear();
  triangles_.clear();
  bounds_ = {};
  ++version_;
}

// Sums the face normals at each vertex and normalises at the end. Vertices shared by triangles
// come out smooth, while duplicated ones, as on the cube, keep hard edges.
void Mesh::RecalculateNormals() {
  std::vector<Vector3> acc(vertices_.size());
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    // Left unnormalised: its length is twice the triangle's area, so larger faces weigh more.
    Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    acc[a] += face;
    acc[b] += face;
    acc[c] += face;
  }
  for (auto& n : acc) n = n.Normalized();
  normals_ = std::move(acc);
  ++version_;
}

// Finds, per vertex, the direction in which u grows along the surface, summed over its triangles,
// and stores in w which way the bitangent points.
void Mesh::RecalculateTangents() {
  const size_t n = vertices_.size();
  if (normals_.size() != n) RecalculateNormals();
  std::vector<Vector3> tan(n), bit(n);
  // Without one texture coordinate per vertex the sums stay zero and each vertex gets the fallback
  // direction below.
  if (uv_.size() == n) {
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
      const int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
      const Vector3 e1 = vertices_[b] - vertices_[a], e2 = vertices_[c] - vertices_[a];
      const Vector2 d1 = uv_[b] - uv_[a], d2 = uv_[c] - uv_[a];
      // Solves the two edges for the u and v directions. With d1 (1, 0) and d2 (0, 1) the
      // determinant is 1, the tangent is e1 and the bitangent e2.
      const float det = d1.x * d2.y - d2.x * d1.y;
      if (std::fabs(det) < 1e-12f) continue;  // a triangle with no area in texture space
      const float r = 1.0f / det;
      const Vector3 t = (e1 * d2.y - e2 * d1.y) * r, bt = (e2 * d1.x - e1 * d2.x) * r;
      for (int v : {a, b, c}) {
        tan[v] += t;
        bit[v] += bt;
      }
    }
  }
  std::vector<Vector4> out(n);
  for (size_t i = 0; i < n; ++i) {
    const Vector3 nrm = normals_[i];
    // Gram-Schmidt: the part of the accumulated tangent across the normal.
    Vector3 t = tan[i] - nrm * Vector3::Dot(nrm, tan[i]);
    if (t.SqrMagnitude() < 1e-12f) {
      // Any direction across the normal will do, but the starting axis must not be nearly parallel
      // to it or almost nothing would be left after the projection.
      const Vector3 side = std::fabs(nrm.x) < 0.9f ? Vector3::Right() : Vector3::Up();
      t = side - nrm * Vector3::Dot(nrm, side);
    }
    t = t.Normalized();
    // Mirrored texture coordinates turn the bitangent against the cross product and give -1.
    const float w = Vector3::Dot(Vector3::Cross(nrm, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
    out[i] = Vector4(t, w);
  }
  tangents_ = std::move(out);
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a vertex rather than zero keeps the origin out of the box unless the mesh
  // reaches it.
  Vector3 mn = vertices_[0], mx = vertices_[0];
  for (const Vector3& p : vertices_) {
    mn = Vector3::Min(mn, p);
    mx = Vector3::Max(mx, p);
  }
  bounds_ = platform::Bounds::FromMinMax(mn, mx);
}

// A JSON null clears the mesh and counts as success. An unknown name reports an error and leaves
// `out` as it was.
bool FieldCodec<std::shared_ptr<Mesh>>::Read(const nlohmann::json& j, std::shared_ptr<Mesh>& out,
                                             ReadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  PrimitiveType type{};
  if (!j.is_string() || !Mesh::PrimitiveFromName(j.get<std::string>(), type)) {
    ctx.Error("expected a mesh name: Cube, Sphere, Capsule, Cylinder or Plane");
    return false;
  }
  out = Mesh::Primitive(type);
  return true;
}

}  // namespace platform
