/*
 * Renders strings to textures through SDL_ttf and reuses them while the same text and style are
 * asked for. Init starts the library and tests the regular face, and Get returns null until that
 * has worked. Get looks the key up, and on a miss opens or reuses a font, renders, and uploads the
 * result. EndFrame evicts by the frame stamps Get leaves, so it belongs after the frame's last
 * Get.
 */
#include "platform/render/gl/gl_text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/gl/texture_eviction.h"

namespace platform {

GlTextCache::~GlTextCache() {
  for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
  // Fonts are closed before TTF_Quit, which ends the library they belong to; failed opens are
  // stored as null.
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ttfStarted_) TTF_Quit();
}

bool GlTextCache::Init(std::string regularPath, std::string boldPath) {
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      Log::Error(std::string("Text: SDL_ttf failed to start: ") + TTF_GetError());
      return false;
    }
    ttfStarted_ = true;
  }
  regular_ = std::move(regularPath);
  bold_ = std::move(boldPath);
  ready_ = Font(16, false) != nullptr;
  return ready_;
}

TTF_Font* GlTextCache::Font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::string& path = bold && !bold_.empty() ? bold_ : regular_;
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
  if (!f) Log::Error("Text: cannot open font '" + path + "': " + TTF_GetError());
  // A failed open is stored too, so the error is logged once per size and face.
  fonts_[key] = f;
  return f;
}

const GlTextCache::Texture* GlTextCache::Get(std::string_view utf8, const TextStyle& style) {
  if (!ready_ || utf8.empty()) return nullptr;
  // Clamped before the key is built, so sizes 2 and 4 share one entry.
  const int size = std::clamp(style.pixelSize, 4, 400);
  const int wrap = std::clamp(style.wrapWidth, 0, 16384);
  Key key{std::string(utf8), size, wrap, style.align, style.bold};
  if (auto it = textures_.find(key); it != textures_.end()) {
    it->second.lastUsed = frame_;
    return it->second.id ? &it->second : nullptr;
  }
  // The entry exists before rendering: on a failure its id stays 0, and later calls return null
  // without rendering again.
  Texture& t = textures_[key];
  t.lastUsed = frame_;
  TTF_Font* font = Font(size, style.bold);
  if (!font) return nullptr;
  // Alignment is state of the font, which labels of differing alignment share, so it is set before
  // each render.
  TTF_SetFontWrappedAlign(font, style.align == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                : style.align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                   : TTF_WRAPPED_ALIGN_LEFT);
  const SDL_Color white{255, 255, 255, 255};
  // The wrapped renderer also honours explicit line breaks; a zero width wraps at them only.
  SDL_Surface* rendered =
      TTF_RenderUTF8_Blended_Wrapped(font, std::get<0>(key).c_str(), white, static_cast<Uint32>(wrap));
  if (!rendered) return nullptr;  // e.g. only whitespace
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return nullptr;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // SDL may pad rows, so GL is told the stride in pixels: a pitch of 416 bytes is 104 pixels, even
  // if the text is 101 wide.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  t.width = rgba->w;
  t.height = rgba->h;
  SDL_FreeSurface(rgba);
  return &t;
}

void GlTextCache::EndFrame() {
  EvictUnusedTextures(textures_, frame_);
  ++frame_;
}

}  // namespace platform
