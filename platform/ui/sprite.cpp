/*
 * Cleans up sprite values read from content, samples generated shapes into distance-field bytes
 * and turns paths into Sprite pointers. A path with the built-in prefix is looked up among the
 * shapes UiSystem holds, and other paths go to the asset loader. Field() casts pixelSize to int,
 * so it relies on the finite sizes that OnLoaded() leaves behind. SpriteRef stores the path beside
 * the pointer, so a name without a picture is not lost.
 */
#include "platform/ui/sprite.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <typeindex>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/read_context.h"
#include "platform/scene/resources.h"
#include "platform/ui/ui_system.h"

namespace platform {

void Sprite::Reflect(TypeBuilder<Sprite>& t) {
  t.Field("texture", &Sprite::texture)
      .Field("shape", &Sprite::shape)
      .Field("pixelSize", &Sprite::pixelSize)
      .Field("border", &Sprite::border)
      .Field("thickness", &Sprite::thickness)
      .Field("cornerRadius", &Sprite::cornerRadius);
}

void Sprite::OnLoaded() {
  // Odd sizes from content fall back to something drawable rather than an empty texture.
  auto sane = [](float v) { return std::isfinite(v) && v >= 1.0f ? std::min(v, 4096.0f) : 64.0f; };
  // Each side is handled alone: (5000, 0.5) becomes (4096, 64), and NaN also gives 64.
  pixelSize = Vector2(sane(pixelSize.x), sane(pixelSize.y));
  auto edge = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
  border = Vector4(edge(border.x), edge(border.y), edge(border.z), edge(border.w));
  ++version_;
}

// Only thickness and cornerRadius are taken from `params`; Params() works out aspect and extent
// again from pixelSize.
std::unique_ptr<Sprite> Sprite::CreateShape(SdfShapeType shape, Vector2 pixelSize, Vector4 border,
                                            SdfShapeParams params) {
  auto s = std::make_unique<Sprite>();
  s->shape = shape;
  s->pixelSize = pixelSize;
  s->border = border;
  s->thickness = params.thickness;
  s->cornerRadius = params.cornerRadius;
  s->OnLoaded();
  return s;
}

Sprite* Sprite::Builtin(std::string_view path) {
  if (path.substr(0, std::string_view(kBuiltinPrefix).size()) != kBuiltinPrefix) return nullptr;
  const std::string_view name = path.substr(std::string_view(kBuiltinPrefix).size());
  const auto* names = EnumNames<SdfShapeType>::Get();
  // The position in the name list is cast to the enum below, so both must keep the same order:
  // "Shapes/Ring" is found at 2, which is SdfShapeType::Ring.
  auto it = std::find(names->begin() + 1, names->end(), name);  // never "None"
  if (it == names->end()) return nullptr;
  Engine* engine = Engine::TryGet();
  if (!engine) return nullptr;
  return engine->Service<UiSystem>().BuiltinSprite(static_cast<SdfShapeType>(it - names->begin()));
}

SdfShapeParams Sprite::Params() const {
  SdfShapeParams p;
  p.thickness = thickness;
  p.cornerRadius = cornerRadius;
  // A 128 x 64 sprite gives aspect 2 and extent 1 - 2/64 = 0.969, so the shape stops one texel
  // short on all four sides.
  p.aspect = pixelSize.y > 0 ? pixelSize.x / pixelSize.y : 1.0f;
  // Panels fill their rectangle: a rounded rectangle reaches to one texel from the field's edge.
  p.extent = 1.0f - 2.0f / std::max(2.0f, std::min(pixelSize.x, pixelSize.y));
  return p;
}

float Sprite::FieldSpread() const {
  // A 128 x 128 sprite keeps 8 texels; below 32 on the shorter side the floor of 2 applies.
  return std::max(2.0f, std::min(pixelSize.x, pixelSize.y) / 16.0f);
}

std::vector<uint8_t> Sprite::Field() const {
  return SdfField(shape, static_cast<int>(pixelSize.x), static_cast<int>(pixelSize.y), FieldSpread(),
                  Params());
}

bool FieldCodec<Sprite*>::Read(const nlohmann::json& j, Sprite*& out, ReadContext& ctx) {
  std::string path;
  bool isNull = false;
  if (!detail::ReadAssetPath(j, path, isNull, ctx)) return false;
  out = nullptr;
  if (isNull) return true;
  if ((out = Sprite::Builtin(path))) return true;
  if (!ctx.loadAsset) {
    ctx.Error("assets cannot be loaded here");
    return false;
  }
  // A missing picture must not cost the whole file: the image draws as a plain rectangle instead.
  ReadContext scratch;
  // The loader reports into a separate context, so its errors end up in the warning below and do
  // not fail the read in `ctx`.
  scratch.file = ctx.file;
  scratch.objectPath = ctx.objectPath;
  scratch.field = ctx.field;
  scratch.loadAsset = ctx.loadAsset;
  Object* o = ctx.loadAsset(path, std::type_index(typeid(Sprite)), scratch);
  out = dynamic_cast<Sprite*>(o);
  if (!out) {
    const std::string why =
        scratch.HasErrors() ? scratch.Errors().front() : "asset '" + path + "' is not a Sprite";
    Log::Warning(ctx.Where() + ": sprite '" + path + "' not drawn (" + why + ")");
  }
  return true;
}

}  // namespace platform

namespace platform {

SpriteRef& SpriteRef::operator=(Sprite* sprite) {
  sprite_ = sprite;
  name_ = sprite ? sprite->Path() : std::string();
  return *this;
}

SpriteRef& SpriteRef::operator=(std::string_view path) {
  name_ = std::string(path);
  sprite_ = nullptr;
  // An empty path clears both members, which makes empty() true.
  if (path.empty()) return *this;
  if ((sprite_ = Sprite::Builtin(path))) return *this;
  // Quietly, as names were before sprites existed: code may name pictures that no file holds.
  if (Engine::TryGet()) {
    // Load errors collect in this local context and are dropped with it; name_ is already set and
    // survives a failed load.
    ReadContext quiet;
    sprite_ = dynamic_cast<Sprite*>(Resources::LoadAssetObject(path, &quiet));
  }
  return *this;
}

bool FieldCodec<SpriteRef>::Read(const nlohmann::json& j, SpriteRef& out, ReadContext& ctx) {
  Sprite* sprite = nullptr;
  if (!FieldCodec<Sprite*>::Read(j, sprite, ctx)) return false;
  out.sprite_ = sprite;
  // The name is kept even when no sprite was found; a null value leaves it empty.
  out.name_ = j.is_string() ? j.get<std::string>() : std::string();
  return true;
}

}  // namespace platform
