#pragma once
// GPU textures of sprites: a generated shape's distance field (one channel), or a PNG file under the content
// folder. Made on first draw, again after the sprite changed; dropped when not drawn for a couple of
// seconds. A file that cannot be read is reported once and the image draws without it.
#include <cstdint>
#include <unordered_map>

#include "platform/render/gl/gl_api.h"

namespace platform {

class Sprite;

class GlSpriteCache {
 public:
  struct Texture {
    GLuint id = 0;
    bool distanceField = false;
    uint32_t version = 0;
    uint64_t lastUsed = 0;
  };

  GlSpriteCache() = default;
  ~GlSpriteCache();
  GlSpriteCache(const GlSpriteCache&) = delete;
  GlSpriteCache& operator=(const GlSpriteCache&) = delete;

  // Null when the sprite has nothing to draw from.
  const Texture* Get(const Sprite& sprite);
  void EndFrame();

 private:
  std::unordered_map<uint64_t, Texture> textures_;  // by the sprite's instance id
  uint64_t frame_ = 1;
};

}  // namespace platform
