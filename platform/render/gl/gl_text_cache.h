#pragma once
// Text rendered by SDL_ttf into textures, one per distinct (text, size, wrap width, alignment, face); white,
// tinted when drawn. Entries not drawn for a couple of seconds are freed.
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/render/gl/gl_api.h"

struct _TTF_Font;

namespace platform {

struct TextStyle {
  int pixelSize = 14;
  int wrapWidth = 0;  // pixels; 0 = one line per explicit line break
  int align = 0;      // lines within the block: 0 left, 1 centre, 2 right
  bool bold = false;
};

class GlTextCache {
 public:
  struct Texture {
    GLuint id = 0;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
  };

  GlTextCache() = default;
  ~GlTextCache();
  GlTextCache(const GlTextCache&) = delete;
  GlTextCache& operator=(const GlTextCache&) = delete;

  // False (logged) when the font files cannot be opened; text is then skipped.
  bool Init(std::string regularPath, std::string boldPath);
  // Null for empty text or a failure.
  const Texture* Get(std::string_view utf8, const TextStyle& style);
  void EndFrame();

 private:
  _TTF_Font* Font(int pixelSize, bool bold);
  using Key = std::tuple<std::string, int, int, int, bool>;
  std::string regular_, bold_;
  std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
  std::map<Key, Texture> textures_;
  uint64_t frame_ = 1;
  bool ready_ = false;
  bool ttfStarted_ = false;
};

}  // namespace platform
