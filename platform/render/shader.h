#pragma once
// The built-in shaders and what they read. "Lit" (the default) shades with the sun, sky and shadows;
// "Unlit" draws the colour as is; any other name draws as "Lit". Both read these material properties
// (a property the material lacks takes the default in brackets):
//   _BaseColor     colour (white); its alpha only counts for transparent materials
//   _Opacity       float (1): transparent materials multiply their alpha by it, so a surface that must stay
//                  see-through (a vision fan) keeps it whatever colour it is given
//   _EmissionColor colour (black), added when the keyword _EMISSION is on
//   _MainTex_ST    vector (1, 1, 0, 0): texture coordinates are uv * xy + zw before the effects below
//   _FadeStart, _FadeEnd  floats (0, 0): when end > start, alpha falls smoothly from 1 at v = start to 0 at
//                  v = end (a vision fan whose v runs from its apex outwards fades with distance)
//   _Progress      float (0): the part of the surface with v below it is drawn brighter (a filling zone)
//   _CapTime       float (1): below 1 the surface glows, pulsing with _GlobalTime (strongest at 0.84)
//   _GlowColor     colour (1, 0.85, 0.3): the glow's colour
//   _Scale         float (1): the mesh shrinks towards its origin (debris going away)
//   _Dissolve      float (0): that share of the surface is cut away in a fixed noise pattern
//   _ClawBendScale float (0): mesh-space z is moved by global _ClawBend * this * max(y, 0) (claws bend)
//   _FillRadial    float (0): above 0, _Progress fills from the uv centre outwards (a disc) inside a rim
//   _Pattern       float (0): strength of a world-space tile pattern on upward faces (a ground that reads as
//                  ground and shows movement)
//   _Smoothness    float (0): a sun highlight, tighter and brighter as it nears 1 (coins glint, metal shines)
//   _Radial        float (0): above 0, alpha falls from 1 at this distance from the uv centre (0.5, 0.5) to 0
//                  at the square's inscribed circle, with a ragged edge (a soft round mark from a square)
// and the global floats _GlobalTime and _ClawBend, set with Shader::SetGlobalFloat (kept per engine).
#include <string_view>
#include <vector>

#include "platform/math/vector.h"

namespace platform {

class Material;

enum class ShaderPropertyType { Float, Color, Vector };

struct ShaderProperty {
  const char* name;  // also the shader's uniform name
  ShaderPropertyType type;
  Vector4 defaultValue;
  bool global = false;            // read with GetGlobalFloat, not from the material
  const char* keyword = nullptr;  // when set, the value is the default unless this keyword is on
};

class Shader {
 public:
  static void SetGlobalFloat(std::string_view name, float value);
  static float GetGlobalFloat(std::string_view name);  // 0 when never set

  // Everything the built-in shaders read, in a fixed order.
  static const std::vector<ShaderProperty>& Properties();
  // The value a draw of `material` uses for `property` (floats in x, colours as r, g, b, a).
  static Vector4 Value(const Material& material, const ShaderProperty& property);
  // Whether `material` draws with lighting.
  static bool IsLit(const Material& material);
};

}  // namespace platform

// The render folder's names also read as platform::render::Shader.
namespace platform::render {
using platform::Shader;
}  // namespace platform::render
