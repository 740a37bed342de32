/*
 * Four-float colour whose arithmetic works on each component, alpha included, without clamping, so
 * results may leave 0..1. The blends rely on this, since the difference they scale can be
 * negative.
 */
#pragma once
// Linear RGBA colour, components in 0..1.
#include "platform/math/mathf.h"

namespace platform {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1}; }

  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  // Scales alpha too: White() * 0.5f is (0.5, 0.5, 0.5, 0.5). Follow with WithAlpha to keep a
  // colour opaque.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Exact float comparison, so rounding in earlier arithmetic can make near-equal colours differ.
  constexpr bool operator==(const Color&) const = default;

  static Color Lerp(Color x, Color y, float t) {
    t = mathf::Clamp01(t);
    return LerpUnclamped(x, y, t);
  }
  // t outside 0..1 extrapolates: a channel going from 0.2 to 0.6 reaches 1.0 at t = 2.
  static constexpr Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Perceived brightness, used for greyscale effects.
  constexpr float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

}  // namespace platform
