#pragma once
// A PNG read back for pixel checks: colours at screen points (bottom-left origin, as screen points are).
#include <stb_image.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace tether::testing {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* At(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
  }
};

inline bool LoadPicture(const std::string& path, Picture& out) {
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &out.width, &out.height, &n, 4);
  if (!data) return false;
  out.rgba.assign(data, data + static_cast<std::size_t>(out.width) * out.height * 4);
  stbi_image_free(data);
  return true;
}

// Averages a 5x5 square so one odd pixel (an edge, a shadow texel) does not decide.
inline platform::Color SamplePicture(const Picture& p, platform::Vector3 screen) {
  const int cx = static_cast<int>(screen.x), cy = static_cast<int>(screen.y);
  float r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = cy - 2; y <= cy + 2; ++y)
    for (int x = cx - 2; x <= cx + 2; ++x) {
      if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
      const unsigned char* px = p.At(x, y);
      r += px[0];
      g += px[1];
      b += px[2];
      ++n;
    }
  return n ? platform::Color(r / n / 255, g / n / 255, b / n / 255) : platform::Color::Black();
}

inline std::string DescribeColor(platform::Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace tether::testing
