#pragma once
// Triangle geometry: vertices, normals, texture coordinates, optional tangents and triangle indices, in mesh
// space. Front faces
// wind clockwise seen from outside (the left-handed convention). Meshes are shared by std::shared_ptr; the
// built-in shapes are shared per engine, so changing one changes every holder of it.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/math/vector.h"
#include "platform/physics/bounds.h"

namespace platform {

// Cube 1 x 1 x 1; sphere radius 0.5; capsule and cylinder radius 0.5, height 2 along y; plane 10 x 10 in
// the xz plane facing up. All centred on the origin.
enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane };

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;

  // Built-in shapes: the engine's shared copy (a fresh one when no engine runs).
  static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
  static std::shared_ptr<Mesh> Build(PrimitiveType type);
  // "Cube", "Sphere", ... Returns false for an unknown name.
  static bool PrimitiveFromName(std::string_view name, PrimitiveType& out);
  static const char* PrimitiveName(PrimitiveType type);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const std::vector<Vector3>& Vertices() const { return vertices_; }
  const std::vector<Vector3>& Normals() const { return normals_; }
  const std::vector<Vector2>& Uv() const { return uv_; }
  // Per vertex: xyz along increasing u on the surface, w = +1 or -1 (which way v runs: bitangent =
  // w * cross(normal, tangent)). Empty until set or recalculated.
  const std::vector<Vector4>& Tangents() const { return tangents_; }
  const std::vector<int>& Triangles() const { return triangles_; }
  int VertexCount() const { return static_cast<int>(vertices_.size()); }

  // Setting vertices recomputes the bounds (and clears triangles that no longer fit). Triangles must be a
  // multiple of three indices into the vertex list: anything else is refused with a log line and the old
  // triangles stay.
  void SetVertices(std::vector<Vector3> vertices);
  void SetNormals(std::vector<Vector3> normals);
  void SetUv(std::vector<Vector2> uv);
  void SetTangents(std::vector<Vector4> tangents);
  bool SetTriangles(std::vector<int> triangles);
  void Clear();
  void RecalculateNormals();
  // Tangents from the positions, normals and texture coordinates (normals are recalculated first when
  // missing). Vertices without usable coordinates get any tangent perpendicular to their normal.
  void RecalculateTangents();
  void RecalculateBounds();
  const platform::Bounds& Bounds() const { return bounds_; }

  // Identity for caches (GPU buffers): unique over the run; the version changes with every edit.
  uint64_t Id() const { return id_; }
  uint32_t Version() const { return version_; }

 private:
  std::string name_;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Vector4> tangents_;
  std::vector<int> triangles_;
  platform::Bounds bounds_;
  uint64_t id_;
  uint32_t version_ = 1;
};

// Content names a mesh by its built-in shape: "mesh": "Cube".
template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
  static bool Read(const nlohmann::json& j, std::shared_ptr<Mesh>& out, ReadContext& ctx);
  static void Remap(std::shared_ptr<Mesh>&, const RemapContext&) {}
};

}  // namespace platform
