#pragma once
// Surface settings shared by reference: a shader name, named float and colour properties and keywords.
// A material loaded from content is shared by every renderer that names it; Renderer::Material() gives a
// renderer its own copy. Content:
//   {"type": "Material", "shader": "Lit", "color": [1, 0, 0, 1],
//    "floats": {"_Smoothness": 0.2}, "colors": {"_EmissionColor": [1, 1, 0]},
//    "vectors": {"_MainTex_ST": [1, 1, 0, 0]}, "keywords": ["_EMISSION"]}
// "color" is the "_BaseColor" property. "renderMode" ("Opaque" or "Transparent") decides blending; when
// content leaves it out, a "color" with alpha below 1 makes the material transparent. Later colour changes
// never change the mode, so a translucent material recoloured with an opaque colour stays translucent.
// "doubleSided": true draws back faces too (lit as seen from their side).
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/field_codec.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace platform {

// Named values kept in insertion order (materials hold a handful).
template <class V>
struct PropertyTable {
  std::vector<std::pair<std::string, V>> entries;

  const V* Find(std::string_view name) const {
    for (auto& e : entries)
      if (e.first == name) return &e.second;
    return nullptr;
  }
  void Set(std::string_view name, V value) {
    for (auto& e : entries)
      if (e.first == name) {
        e.second = value;
        return;
      }
    entries.emplace_back(std::string(name), value);
  }
};

template <>
struct FieldCodec<PropertyTable<float>> {
  static bool Read(const nlohmann::json& j, PropertyTable<float>& out, ReadContext& ctx);
  static void Remap(PropertyTable<float>&, const RemapContext&) {}
};
template <>
struct FieldCodec<PropertyTable<Color>> {
  static bool Read(const nlohmann::json& j, PropertyTable<Color>& out, ReadContext& ctx);
  static void Remap(PropertyTable<Color>&, const RemapContext&) {}
};
template <>
struct FieldCodec<PropertyTable<Vector4>> {
  static bool Read(const nlohmann::json& j, PropertyTable<Vector4>& out, ReadContext& ctx);
  static void Remap(PropertyTable<Vector4>&, const RemapContext&) {}
};

// A colour that remembers whether content gave it.
struct OptionalColor {
  Color value = Color::White();
  bool set = false;
};
template <>
struct FieldCodec<OptionalColor> {
  static bool Read(const nlohmann::json& j, OptionalColor& out, ReadContext& ctx);
  static void Remap(OptionalColor&, const RemapContext&) {}
};

enum class RenderMode { Opaque, Transparent };

template <>
struct EnumNames<RenderMode> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names = {"Opaque", "Transparent"};
    return &names;
  }
};

// A render mode that remembers whether content gave it.
struct OptionalRenderMode {
  RenderMode value = RenderMode::Opaque;
  bool set = false;
};
template <>
struct FieldCodec<OptionalRenderMode> {
  static bool Read(const nlohmann::json& j, OptionalRenderMode& out, ReadContext& ctx);
  static void Remap(OptionalRenderMode&, const RemapContext&) {}
};

class Material : public Asset {
 public:
  static constexpr const char* kBaseColor = "_BaseColor";

  Material();
  // A copy with the same shader, properties and keywords, named "<name> (Instance)".
  static std::unique_ptr<Material> CopyOf(const Material& source);

  static void Reflect(TypeBuilder<Material>& t);
  void OnLoaded() override;

  const std::string& Shader() const { return shader_; }
  void SetShader(std::string name);

  Color GetColor(std::string_view name) const;  // white when unset
  void SetColor(std::string_view name, Color value);
  float GetFloat(std::string_view name) const;  // 0 when unset
  void SetFloat(std::string_view name, float value);
  Vector4 GetVector(std::string_view name) const;  // zero when unset
  void SetVector(std::string_view name, Vector4 value);
  bool HasProperty(std::string_view name) const;
  Color color() const { return GetColor(kBaseColor); }
  void SetColor(Color value) { SetColor(kBaseColor, value); }

  // Opaque materials draw with alpha 1 whatever "_BaseColor" says; transparent ones blend, back to front.
  platform::RenderMode RenderMode() const { return renderMode_.value; }
  void SetRenderMode(platform::RenderMode mode);
  bool IsTransparent() const { return renderMode_.value == platform::RenderMode::Transparent; }
  bool DoubleSided() const { return doubleSided_; }
  void SetDoubleSided(bool on);

  // Every float, colour and vector property of `a` or `b`, interpolated by `t` (clamped to 0..1). A
  // property only one of them has is taken as is; shader, mode and keywords stay this material's.
  void Lerp(const Material& a, const Material& b, float t);

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& Keywords() const { return keywords_; }

  const PropertyTable<float>& Floats() const { return floats_; }
  const PropertyTable<Color>& Colors() const { return colors_; }
  const PropertyTable<Vector4>& Vectors() const { return vectors_; }
  // Changes with every edit: lets a drawer skip unchanged state.
  uint32_t Version() const { return version_; }

 private:
  std::string shader_ = "Lit";
  PropertyTable<float> floats_;
  PropertyTable<Color> colors_;
  PropertyTable<Vector4> vectors_;
  std::vector<std::string> keywords_;
  OptionalRenderMode renderMode_;
  bool doubleSided_ = false;
  uint32_t version_ = 1;
  OptionalColor loadedColor_;  // content's "color", folded into "_BaseColor" once loaded
};

}  // namespace platform

// The render folder's names also read as platform::render::Material.
namespace platform::render {
using platform::Material;
}  // namespace platform::render
