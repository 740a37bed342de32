/*
 * Decides which value a draw uses for each built-in shader property. Properties() gives the fixed
 * table of names, types and defaults, and Value() resolves one row against the global floats, the
 * row's keyword and the material's own values, in that order. Global floats live in the current
 * RenderState, so without one a set is dropped and a get returns 0.
 */
#include "platform/render/shader.h"

#include "platform/render/material.h"
#include "platform/render/render_state.h"

namespace platform {

void Shader::SetGlobalFloat(std::string_view name, float value) {
  if (RenderState* s = RenderState::Current()) s->globalFloats.Set(name, value);
}

float Shader::GetGlobalFloat(std::string_view name) {
  RenderState* s = RenderState::Current();
  const float* v = s ? s->globalFloats.Find(name) : nullptr;
  return v ? *v : 0.0f;
}

const std::vector<ShaderProperty>& Shader::Properties() {
  using T = ShaderPropertyType;
  // A float default sits in x, so {1, 0, 0, 0} for _Opacity means 1. The optional last entries are
  // the global flag and the keyword.
  static const std::vector<ShaderProperty> properties = {
      {"_BaseColor", T::Color, {1, 1, 1, 1}},
      {"_Opacity", T::Float, {1, 0, 0, 0}},
      {"_EmissionColor", T::Color, {0, 0, 0, 1}, false, "_EMISSION"},
      {"_MainTex_ST", T::Vector, {1, 1, 0, 0}},
      {"_FadeStart", T::Float, {0, 0, 0, 0}},
      {"_FadeEnd", T::Float, {0, 0, 0, 0}},
      {"_Progress", T::Float, {0, 0, 0, 0}},
      {"_CapTime", T::Float, {1, 0, 0, 0}},
      {"_GlowColor", T::Color, {1, 0.85f, 0.3f, 1}},
      {"_Scale", T::Float, {1, 0, 0, 0}},
      {"_Dissolve", T::Float, {0, 0, 0, 0}},
      {"_ClawBendScale", T::Float, {0, 0, 0, 0}},
      {"_Pattern", T::Float, {0, 0, 0, 0}},
      {"_FillRadial", T::Float, {0, 0, 0, 0}},
      {"_Smoothness", T::Float, {0, 0, 0, 0}},
      {"_Radial", T::Float, {0, 0, 0, 0}},
      {"_GlobalTime", T::Float, {0, 0, 0, 0}, true},
      {"_ClawBend", T::Float, {0, 0, 0, 0}, true},
  };
  return properties;
}

Vector4 Shader::Value(const Material& material, const ShaderProperty& property) {
  // The row's default is not used for a global: one that was never set reads as 0.
  if (property.global) return Vector4(GetGlobalFloat(property.name), 0, 0, 0);
  // An _EmissionColor set on the material still yields black until _EMISSION is enabled.
  if (property.keyword && !material.IsKeywordEnabled(property.keyword)) return property.defaultValue;
  switch (property.type) {
    case ShaderPropertyType::Float:
      // The lookup goes by the declared type, so a colour stored under a float property's name is
      // not found and the default applies.
      if (const float* f = material.Floats().Find(property.name)) return Vector4(*f, 0, 0, 0);
      break;
    case ShaderPropertyType::Color:
      if (const Color* c = material.Colors().Find(property.name)) return Vector4(c->r, c->g, c->b, c->a);
      break;
    case ShaderPropertyType::Vector:
      if (const Vector4* v = material.Vectors().Find(property.name)) return *v;
      break;
  }
  return property.defaultValue;
}

bool Shader::IsLit(const Material& material) {
  return material.Shader() != "Unlit";
}

}  // namespace platform
