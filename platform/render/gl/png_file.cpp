/*
 * Reads the bound framebuffer back as tightly packed RGBA bytes and saves such bytes as a PNG. The
 * reader hands back rows in the order the writer passes on, so its result can go straight in. A
 * size of zero or less gives an empty buffer, which the writer then refuses.
 */
#include "platform/render/gl/png_file.h"

#include <stb_image_write.h>

#include <cstring>

#include "platform/core/log.h"
#include "platform/render/gl/gl_api.h"

namespace platform {

std::vector<uint8_t> ReadFramebufferRgba(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
  // Without this, an alignment of 8 set elsewhere would pad odd widths and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> out(bottomUp.size());
  // GL returns the bottom row first; with height 3, output row 0 comes from row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row],
                row);
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("Screenshot: no pixels to write to '" + path + "'");
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error("Screenshot: cannot write '" + path + "'");
    return false;
  }
  return true;
}

}  // namespace platform
