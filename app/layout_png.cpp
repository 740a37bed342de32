/*
 * Paints level rectangles into an RGB buffer and encodes the buffer as a PNG by hand.
 * WriteLayoutPng measures the shapes, picks a scale, draws them on a Canvas in the order given and
 * passes the pixels to EncodePng, which marks each row, wraps the bytes in an uncompressed zlib
 * stream and packs that into checksummed chunks. Later shapes cover earlier ones, so callers must
 * put what belongs underneath first. World z grows up the image while pixel rows grow down, so the
 * vertical axis is flipped.
 */
#include "app/layout_png.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tether::app {

namespace {
// 3 x 5 glyphs, one row per entry, bit 2 = left column.
struct Glyph {
  char c;
  std::array<uint8_t, 5> rows;
};
// Each row is a number from 0 to 7. 'L' is 4 four times (the left dot), then 7 (all three dots).
// Small letters have no entry, so Text raises them before the lookup.
constexpr Glyph kFont[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}},
    {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
    {'-', {0, 0, 7, 0, 0}}, {' ', {0, 0, 0, 0, 0}}};

// Null for a character the font lacks; Text then leaves that cell blank but still moves on by its
// width.
const Glyph* Find(char c) {
  for (const Glyph& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}

// The bitwise CRC-32 that PNG uses. The value is inverted on entry and on return, so passing an
// earlier result as `crc` continues it over more bytes.
uint32_t Crc32(const unsigned char* data, size_t n, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Highest byte first, as PNG fields and the zlib checksum need: 1400 (0x578) becomes 00 00 05 78.
void Put32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

// The length counts the data alone but the CRC also covers the four type letters, so the two are
// joined before hashing.
void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  Put32(out, Crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

struct Canvas {
  int w, h;
  std::vector<unsigned char> px;
  Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 3, 0) {}
  void Set(int x, int y, std::array<unsigned char, 3> c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::memcpy(&px[(static_cast<size_t>(y) * w + x) * 3], c.data(), 3);
  }
  // Both corners belong to the rectangle. The loops are clipped to the canvas, so a shape may
  // reach over its edge.
  void Fill(int x0, int y0, int x1, int y1, std::array<unsigned char, 3> c) {
    for (int y = std::max(y0, 0); y <= std::min(y1, h - 1); ++y)
      for (int x = std::max(x0, 0); x <= std::min(x1, w - 1); ++x) Set(x, y, c);
  }
  void Outline(int x0, int y0, int x1, int y1, int t, std::array<unsigned char, 3> c) {
    Fill(x0, y0, x1, y0 + t - 1, c);
    Fill(x0, y1 - t + 1, x1, y1, c);
    Fill(x0, y0, x0 + t - 1, y1, c);
    Fill(x1 - t + 1, y0, x1, y1, c);
  }
  // Centred on (cx, cy), each font dot `s` pixels.
  void Text(const std::string& text, int cx, int cy, int s, std::array<unsigned char, 3> c) {
    // A character takes three dots and a blank one, and the last blank is dropped: two letters at
    // s = 2 are 2 * 8 - 2 = 14 pixels wide.
    const int width = static_cast<int>(text.size()) * 4 * s - s;
    int x = cx - width / 2;
    const int y = cy - 5 * s / 2;
    for (char ch : text) {
      if (const Glyph* g = Find(static_cast<char>(std::toupper(static_cast<unsigned char>(ch)))))
        for (int r = 0; r < 5; ++r)
          for (int col = 0; col < 3; ++col)
            if (g->rows[r] & (4 >> col))
              Fill(x + col * s, y + r * s, x + col * s + s - 1, y + r * s + s - 1, c);
      x += 4 * s;
    }
  }
};
}  // namespace

// `rgb` must hold width * height * 3 bytes, top row first.
std::string EncodePng(int width, int height, const std::vector<unsigned char>& rgb) {
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
  for (int y = 0; y < height; ++y) {
    // PNG puts a filter type before each row; 0 means the pixels follow unchanged.
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(&rgb[static_cast<size_t>(y) * width * 3]),
               static_cast<size_t>(width) * 3);
  }
  std::string z = "\x78\x01";
  // The two running sums of Adler-32, taken over the bytes before they are split into blocks; they
  // close the zlib stream below.
  uint32_t a = 1, b = 0;
  for (unsigned char ch : raw) {
    a = (a + ch) % 65521u;
    b = (b + a) % 65521u;
  }
  // A stored block holds at most 65535 bytes because its length has 16 bits: 100000 bytes become
  // blocks of 65535 and 34465, the second marked last. The pos == 0 test gives empty input its one
  // closing block.
  for (size_t pos = 0; pos < raw.size() || pos == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n >= raw.size();
    z += static_cast<char>(last ? 1 : 0);
    // Deflate wants the length low byte first, then its complement: 34465 (0x86A1) is written A1
    // 86 5E 79.
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, pos, n);
    pos += n;
    if (last) break;
  }
  Put32(z, (b << 16) | a);
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  Put32(ihdr, static_cast<uint32_t>(width));
  Put32(ihdr, static_cast<uint32_t>(height));
  // The length is passed because the literal holds zero bytes, and a plain string construction
  // would stop at the first.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", "");
  return out;
}

bool WriteLayoutPng(const std::vector<LayoutShape>& shapes, const std::string& path, std::string& error) {
  // These bounds stand when no shape has finite sides: a 1 x 1 area, which gives an empty picture
  // of 58 x 58 pixels.
  float minX = 0, minZ = 0, maxX = 1, maxZ = 1;
  bool first = true;
  for (const LayoutShape& s : shapes) {
    if (!std::isfinite(s.minX) || !std::isfinite(s.maxX) || !std::isfinite(s.minZ) || !std::isfinite(s.maxZ))
      continue;
    minX = first ? s.minX : std::min(minX, s.minX);
    minZ = first ? s.minZ : std::min(minZ, s.minZ);
    maxX = first ? s.maxX : std::max(maxX, s.maxX);
    maxZ = first ? s.maxZ : std::max(maxZ, s.maxZ);
    first = false;
  }
  constexpr int kMargin = 24;
  constexpr float kMaxSide = 1400;
  const float spanX = std::max(maxX - minX, 1.0f), spanZ = std::max(maxZ - minZ, 1.0f);
  // Ten pixels a unit until the longer side passes 140 units, then whatever fits 1400 pixels: 280
  // units are drawn at 5 pixels each, 1448 wide with both margins.
  const float scale = std::min(10.0f, kMaxSide / std::max(spanX, spanZ));
  const int w = static_cast<int>(std::ceil(spanX * scale)) + 2 * kMargin;
  const int h = static_cast<int>(std::ceil(spanZ * scale)) + 2 * kMargin;
  Canvas c(w, h);
  c.Fill(0, 0, w - 1, h - 1, {30, 32, 40});
  auto px = [&](float x) { return kMargin + static_cast<int>(std::lround((x - minX) * scale)); };
  auto py = [&](float z) { return h - 1 - kMargin - static_cast<int>(std::lround((z - minZ) * scale)); };
  // The scale stops at 10, so scale / 4 truncates to 2 at most and the dot comes out as 2. Larger
  // lettering needs a higher cap on the scale as well.
  const int dot = std::max(2, static_cast<int>(scale / 4));
  for (const LayoutShape& s : shapes) {
    const int x0 = px(s.minX), x1 = px(s.maxX), y0 = py(s.maxZ), y1 = py(s.minZ);
    std::array<unsigned char, 3> fill{70, 76, 92}, line{200, 205, 215};
    switch (s.kind) {
      case LayoutShape::Kind::Bridge:
        c.Fill(x0, y0, x1, y1, {150, 120, 80});
        // Goes on to the next shape, so a bridge gets no outline and no label.
        continue;
      case LayoutShape::Kind::Start:
        fill = {50, 80, 130};
        line = {120, 170, 255};
        break;
      case LayoutShape::Kind::Boss:
        fill = {120, 40, 40};
        line = {255, 90, 80};
        break;
      case LayoutShape::Kind::Finish:
        fill = {40, 110, 60};
        line = {110, 230, 130};
        break;
      case LayoutShape::Kind::Room:
        break;
    }
    c.Fill(x0, y0, x1, y1, fill);
    c.Outline(x0, y0, x1, y1, std::max(2, dot / 2), line);
    // Name on one line, number above it.
    const std::string& label = s.label;
    const size_t space = label.find(' ');
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const size_t longest =
        space == std::string::npos ? label.size() : std::max(space, label.size() - space - 1);
    // Shrinks the text until the longer line fits with 8 pixels to spare: 15 letters need 120
    // pixels at size 2, too many for a room 100 wide, so size 1 is used. It stops at 1, where a
    // long name may still run over the outline.
    int size = dot;
    while (size > 1 && static_cast<int>(longest) * 4 * size > (x1 - x0) - 8) --size;
    if (space == std::string::npos) {
      c.Text(label, cx, cy, size, {245, 245, 245});
    } else {
      c.Text(label.substr(0, space), cx, cy - 4 * size, size, {245, 245, 245});
      c.Text(label.substr(space + 1), cx, cy + 4 * size, size, {245, 245, 245});
    }
  }
  const std::string png = EncodePng(w, h, c.px);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "--png " + path + ": cannot be written: " + std::strerror(errno);
    return false;
  }
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Buffered bytes may reach the disk only at the close, so its result counts as much as that of
  // the write.
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed) {
    error = "--png " + path + ": cannot be written: " + std::strerror(errno ? errno : EIO);
    return false;
  }
  return true;
}

}  // namespace tether::app
