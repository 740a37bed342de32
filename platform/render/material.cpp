/*
 * Loads, stores and blends the named properties of a material. Content is read through the field
 * codecs into the tables, after which OnLoaded settles the base colour and render mode. From then
 * on edits go through the setters, which raise the version so that a drawer can notice them.
 * Lookups of a missing name return a default instead of failing.
 */
#include "platform/render/material.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

namespace {
// Reads each member of a JSON object through the codec for V. Values are set into `out` one by
// one, so entries already there stay unless named again, and those read before a failure remain.
template <class V>
bool ReadTable(const nlohmann::json& j, PropertyTable<V>& out, ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("expected an object of named values");
    return false;
  }
  // Errors name the property: field 'floats._Smoothness'.
  const std::string field = ctx.field;
  for (auto it = j.begin(); it != j.end(); ++it) {
    V value{};
    ctx.field = field + "." + it.key();
    bool ok = FieldCodec<V>::Read(it.value(), value, ctx);
    // Restored before the result is checked, so the caller gets its own field name back on failure
    // too, and names do not pile up from one entry to the next.
    ctx.field = field;
    if (!ok) return false;
    out.Set(it.key(), value);
  }
  return true;
}
}  // namespace

bool FieldCodec<PropertyTable<float>>::Read(const nlohmann::json& j, PropertyTable<float>& out,
                                            ReadContext& ctx) {
  return ReadTable(j, out, ctx);
}
bool FieldCodec<PropertyTable<Color>>::Read(const nlohmann::json& j, PropertyTable<Color>& out,
                                            ReadContext& ctx) {
  return ReadTable(j, out, ctx);
}

bool FieldCodec<PropertyTable<Vector4>>::Read(const nlohmann::json& j, PropertyTable<Vector4>& out,
                                              ReadContext& ctx) {
  return ReadTable(j, out, ctx);
}

bool FieldCodec<OptionalColor>::Read(const nlohmann::json& j, OptionalColor& out, ReadContext& ctx) {
  if (!FieldCodec<Color>::Read(j, out.value, ctx)) return false;
  // Reached only after a successful read, so `set` tells a given white from the default white.
  out.set = true;
  return true;
}

bool FieldCodec<OptionalRenderMode>::Read(const nlohmann::json& j, OptionalRenderMode& out,
                                          ReadContext& ctx) {
  if (!FieldCodec<RenderMode>::Read(j, out.value, ctx)) return false;
  out.set = true;
  return true;
}

Material::Material() {
  // The base colour exists from the start, so HasProperty finds it and Lerp includes it even when
  // content names no colour.
  colors_.Set(kBaseColor, Color::White());
}

// The copy has its own tables, so editing it leaves the source alone. Its version starts afresh
// and is not comparable with the source's.
std::unique_ptr<Material> Material::CopyOf(const Material& source) {
  auto m = std::make_unique<Material>();
  m->SetName(source.Name() + " (Instance)");
  m->shader_ = source.shader_;
  m->floats_ = source.floats_;
  m->colors_ = source.colors_;
  m->vectors_ = source.vectors_;
  m->keywords_ = source.keywords_;
  m->renderMode_ = source.renderMode_;
  m->doubleSided_ = source.doubleSided_;
  return m;
}

void Material::Reflect(TypeBuilder<Material>& t) {
  t.Field("shader", &Material::shader_)
      .Field("floats", &Material::floats_)
      .Field("colors", &Material::colors_)
      .Field("vectors", &Material::vectors_)
      .Field("keywords", &Material::keywords_)
      .Field("color", &Material::loadedColor_)
      .Field("renderMode", &Material::renderMode_)
      .Field("doubleSided", &Material::doubleSided_);
}

// The order matters: the colour is folded in first because the alpha test reads the merged result.
// A "color" with alpha 0.5 and no "renderMode" gives Transparent, while an explicit "Opaque" is
// kept.
void Material::OnLoaded() {
  // "color" wins over a "_BaseColor" entry of "colors" when both are given.
  if (loadedColor_.set) colors_.Set(kBaseColor, loadedColor_.value);
  // Content written before render modes existed made materials translucent through alpha alone.
  if (!renderMode_.set && GetColor(kBaseColor).a < 0.999f)
    renderMode_.value = platform::RenderMode::Transparent;
  // Marks the mode as decided, so alpha is not consulted again.
  renderMode_.set = true;
  ++version_;
}

void Material::SetShader(std::string name) {
  shader_ = std::move(name);
  ++version_;
}

Color Material::GetColor(std::string_view name) const {
  const Color* c = colors_.Find(name);
  // White leaves a product unchanged, so an unset tint has no effect where it multiplies.
  return c ? *c : Color::White();
}

// Setting the value it already has still counts as an edit and raises the version.
void Material::SetColor(std::string_view name, Color value) {
  colors_.Set(name, value);
  ++version_;
}

float Material::GetFloat(std::string_view name) const {
  const float* f = floats_.Find(name);
  return f ? *f : 0.0f;
}

void Material::SetFloat(std::string_view name, float value) {
  floats_.Set(name, value);
  ++version_;
}

Vector4 Material::GetVector(std::string_view name) const {
  const Vector4* v = vectors_.Find(name);
  return v ? *v : Vector4();
}

void Material::SetVector(std::string_view name, Vector4 value) {
  vectors_.Set(name, value);
  ++version_;
}

// One name may be present in several tables; a hit in any of them is enough.
bool Material::HasProperty(std::string_view name) const {
  return floats_.Find(name) || colors_.Find(name) || vectors_.Find(name);
}

void Material::SetRenderMode(platform::RenderMode mode) {
  renderMode_.value = mode;
  renderMode_.set = true;
  ++version_;
}

void Material::SetDoubleSided(bool on) {
  doubleSided_ = on;
  ++version_;
}

namespace {
float LerpFloat(float a, float b, float t) {
  return a + (b - a) * t;
}
Color LerpValue(Color a, Color b, float t) {
  return Color::LerpUnclamped(a, b, t);
}
Vector4 LerpValue(Vector4 a, Vector4 b, float t) {
  return a + (b - a) * t;
}
float LerpValue(float a, float b, float t) {
  return LerpFloat(a, b, t);
}

template <class V>
void LerpTable(PropertyTable<V>& out, const PropertyTable<V>& a, const PropertyTable<V>& b, float t) {
  for (const auto& [name, va] : a.entries) {
    const V* vb = b.Find(name);
    out.Set(name, vb ? LerpValue(va, *vb, t) : va);
  }
  for (const auto& [name, vb] : b.entries)
    if (!a.Find(name)) out.Set(name, vb);
}
}  // namespace

void Material::Lerp(const Material& a, const Material& b, float t) {
  // NaN and infinity become 0, which selects `a`; clamp alone would let NaN through.
  t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
  // Read both first: `a` or `b` may be this material.
  PropertyTable<float> floats = floats_;
  // These start as copies of this material's tables, so a property that neither `a` nor `b` has
  // keeps its value.
  PropertyTable<Color> colors = colors_;
  PropertyTable<Vector4> vectors = vectors_;
  LerpTable(floats, a.floats_, b.floats_, t);
  LerpTable(colors, a.colors_, b.colors_, t);
  LerpTable(vectors, a.vectors_, b.vectors_, t);
  // Replaced only once the three blends are done, and the version rises once for the whole change.
  floats_ = std::move(floats);
  colors_ = std::move(colors);
  vectors_ = std::move(vectors);
  ++version_;
}

void Material::EnableKeyword(std::string_view keyword) {
  // Keeps the list free of repeats and leaves the version alone when nothing changes.
  if (IsKeywordEnabled(keyword)) return;
  keywords_.emplace_back(keyword);
  ++version_;
}

void Material::DisableKeyword(std::string_view keyword) {
  auto it = std::find(keywords_.begin(), keywords_.end(), keyword);
  // Disabling a keyword that is not on is no edit, so the version stays.
  if (it == keywords_.end()) return;
  keywords_.erase(it);
  ++version_;
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

}  // namespace platform
