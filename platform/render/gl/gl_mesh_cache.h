#pragma once
// GPU copies of meshes, uploaded on first draw and again after an edit (the mesh's version changed).
// Entries not drawn for a couple of seconds are dropped (meshes are identified by id, not held).
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/gl/gl_api.h"
#include "platform/render/mesh.h"

namespace platform {

class GlMeshCache {
 public:
  struct Entry {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    uint32_t version = 0;
    uint64_t lastUsed = 0;
  };

  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  // Null for an empty mesh.
  const Entry* Get(const Mesh& mesh);
  // Frees what was not drawn for a while.
  void EndFrame();
  size_t Size() const { return entries_.size(); }

 private:
  static void Free(Entry& e);
  std::unordered_map<uint64_t, Entry> entries_;
  uint64_t frame_ = 1;
};

}  // namespace platform
