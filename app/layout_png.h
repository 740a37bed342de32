#pragma once
// A generated level seen from above, as a PNG: rooms as labelled outlines, bridges as bars, the start, boss
// and finish rooms in their own colours. Needs no desktop library: the image is drawn in memory and written
// uncompressed.
#include <string>
#include <vector>

namespace tether::app {

struct LayoutShape {
  enum class Kind { Room, Start, Boss, Finish, Bridge };
  Kind kind = Kind::Room;
  float minX = 0, minZ = 0, maxX = 0, maxZ = 0;  // world units, seen from above (+z up the image)
  std::string label;                             // drawn inside; upper-case letters, digits, space, '-'
};

// False with the reason when the file cannot be written.
bool WriteLayoutPng(const std::vector<LayoutShape>& shapes, const std::string& path, std::string& error);

// An RGB picture as PNG bytes (stored deflate blocks, no compression).
std::string EncodePng(int width, int height, const std::vector<unsigned char>& rgb);

}  // namespace tether::app
