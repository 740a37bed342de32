/*
 * Turns a sprite into a GL texture on demand and keeps it under the sprite's instance id. Get
 * compares the stored version with the sprite's; on a difference it replaces the texture with the
 * sprite's distance field or its decoded file. Each Get stamps the entry with the current frame,
 * and EndFrame evicts by those stamps before it advances the counter.
 */
#include "platform/render/gl/gl_sprite_cache.h"

#include <stb_image.h>

#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl/texture_eviction.h"
#include "platform/scene/content_root.h"
#include "platform/ui/sprite.h"

namespace platform {

namespace {
void Upload(GLuint id, GLint format, GLenum layout, int w, int h, const void* pixels) {
  glBindTexture(GL_TEXTURE_2D, id);
  // Rows are tightly packed: a one-channel field 30 pixels wide has 30-byte rows, which the
  // default alignment of 4 would read as 32.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, layout, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}
}  // namespace

GlSpriteCache::~GlSpriteCache() {
  for (auto& [id, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
}

const GlSpriteCache::Texture* GlSpriteCache::Get(const Sprite& sprite) {
  Texture& t = textures_[sprite.InstanceId()];
  t.lastUsed = frame_;
  if (t.version == sprite.Version()) return t.id ? &t : nullptr;
  // Stored before loading, so an unreadable file is not tried or reported again until the version
  // changes.
  t.version = sprite.Version();
  if (t.id) glDeleteTextures(1, &t.id);
  t.id = 0;
  if (sprite.IsDistanceField()) {
    const std::vector<uint8_t> field = sprite.Field();
    glGenTextures(1, &t.id);
    Upload(t.id, GL_R8, GL_RED, static_cast<int>(sprite.pixelSize.x), static_cast<int>(sprite.pixelSize.y),
           field.data());
    t.distanceField = true;
    return &t;
  }
  if (sprite.texture.empty()) return nullptr;
  std::string error;
  const auto file = ContentRoot::Resolve(sprite.texture, &error);
  int w = 0, h = 0, n = 0;
  stbi_set_flip_vertically_on_load(1);  // row 0 at the bottom, as texture coordinates run
  unsigned char* pixels = file ? stbi_load(file->string().c_str(), &w, &h, &n, 4) : nullptr;
  // The flip flag is global to stb_image, so it is put back for other loads.
  stbi_set_flip_vertically_on_load(0);
  if (!pixels) {
    Log::Warning("Sprite '" + sprite.Path() + "': texture '" + sprite.texture + "' cannot be read" +
                 (error.empty() ? "" : " (" + error + ")"));
    return nullptr;
  }
  glGenTextures(1, &t.id);
  Upload(t.id, GL_RGBA8, GL_RGBA, w, h, pixels);
  stbi_image_free(pixels);
  t.distanceField = false;
  return &t;
}

void GlSpriteCache::EndFrame() {
  EvictUnusedTextures(textures_, frame_);
  ++frame_;
}

}  // namespace platform
