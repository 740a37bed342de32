#pragma once
// Settings of the desktop renderer (kept apart so that callers need no GL header).
#include <string>

namespace platform {

struct GlRendererSettings {
  std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  int shadowMapSize = 1024;  // texels per side; software drivers pay for every one
};

}  // namespace platform
