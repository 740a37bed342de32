/*
 * Turns meshes into vertex arrays that are ready to draw, and keeps them between frames. Get looks
 * a mesh up by id and uploads it when the entry is new or its version differs; EndFrame advances
 * the frame counter that Get stamps on entries, and evicts by age. A pointer from Get should not
 * be kept past EndFrame, which may erase the entry. A GL context has to be current for all of
 * this, destruction included.
 */
#include "platform/render/gl/gl_mesh_cache.h"

#include <vector>

namespace platform {

namespace {
constexpr int kFloats = 12;  // position 3, normal 3, uv 2, tangent 4
}  // namespace

GlMeshCache::~GlMeshCache() {
  for (auto& [id, e] : entries_) Free(e);
}

void GlMeshCache::Free(Entry& e) {
  if (e.ebo) glDeleteBuffers(1, &e.ebo);
  if (e.vbo) glDeleteBuffers(1, &e.vbo);
  if (e.vao) glDeleteVertexArrays(1, &e.vao);
  // Zeroed names make a second call on the same entry do nothing.
  e = {};
}

const GlMeshCache::Entry* GlMeshCache::Get(const Mesh& mesh) {
  // An unknown id gets a zeroed entry here, which the checks below take as not yet uploaded.
  Entry& e = entries_[mesh.Id()];
  e.lastUsed = frame_;
  // An empty mesh keeps its entry too, so it is not uploaded again on each request.
  if (e.vao && e.version == mesh.Version()) return e.indexCount ? &e : nullptr;
  if (!e.vao) {
    glGenVertexArrays(1, &e.vao);
    glGenBuffers(1, &e.vbo);
    glGenBuffers(1, &e.ebo);
  }
  e.version = mesh.Version();
  // Interleaved position, normal, uv, tangent; missing normals read as up, uvs as zero, tangents as +x.
  const auto& v = mesh.Vertices();
  const auto& n = mesh.Normals();
  const auto& uv = mesh.Uv();
  const auto& tan = mesh.Tangents();
  std::vector<float> data;
  data.reserve(v.size() * kFloats);
  for (size_t i = 0; i < v.size(); ++i) {
    Vector3 nn = i < n.size() ? n[i] : Vector3::Up();
    Vector2 tt = i < uv.size() ? uv[i] : Vector2();
    Vector4 tg = i < tan.size() ? tan[i] : Vector4(1, 0, 0, 1);
    data.insert(data.end(), {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, tt.x, tt.y, tg.x, tg.y, tg.z, tg.w});
  }
  std::vector<GLuint> idx(mesh.Triangles().begin(), mesh.Triangles().end());
  glBindVertexArray(e.vao);
  glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  // The vertex array records this binding, so it has to be bound at this point.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(),
               GL_STATIC_DRAW);
  // A vertex takes 48 bytes, with its attributes at offsets 0, 12, 24 and 32.
  const GLsizei stride = kFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  glBindVertexArray(0);
  e.indexCount = static_cast<GLsizei>(idx.size());
  return e.indexCount ? &e : nullptr;
}

void GlMeshCache::EndFrame() {
  constexpr uint64_t kKeepFrames = 120;
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // An entry last used in frame 1 goes when the counter reaches 122.
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      Free(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
