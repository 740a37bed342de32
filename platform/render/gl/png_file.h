#pragma once
// Reading back the frame and saving it as a PNG (screenshots, smoke tests).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// RGBA rows of the bound read framebuffer, top row first, alpha forced opaque.
std::vector<uint8_t> ReadFramebufferRgba(int width, int height);
// False (logged) when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace platform
