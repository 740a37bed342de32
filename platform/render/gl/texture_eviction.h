#pragma once
// Caches of generated textures keep what was drawn lately and free the rest.
#include <cstdint>

#include "platform/render/gl/gl_api.h"

namespace platform {

constexpr uint64_t kTextureKeepFrames = 120;

// `textures` maps keys to entries with `id` (a GL texture or 0) and `lastUsed` (a frame number).
template <class Map>
void EvictUnusedTextures(Map& textures, uint64_t frame) {
  for (auto it = textures.begin(); it != textures.end();) {
    if (frame - it->second.lastUsed > kTextureKeepFrames) {
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
