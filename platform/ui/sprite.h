#pragma once
// A picture for images: a PNG file under the content folder, or a signed-distance shape generated in code.
// Its pixel size is what Image::SetNativeSize() uses and what the nine-slice border is measured in.
// Content (resources/<path>.json):
//   {"type": "Sprite", "texture": "Sprites/Panel.png", "pixelSize": [64, 64], "border": [16, 16, 16, 16]}
//   {"type": "Sprite", "shape": "RoundedRect", "pixelSize": [64, 64], "border": [24, 24, 24, 24],
//    "cornerRadius": 0.6}
// Images may also name the built-in shapes "Shapes/Circle", "Shapes/Ring", ... ("Shapes/" + shape name).
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/asset.h"
#include "platform/core/field_codec.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"
#include "platform/ui/sdf_shape.h"

namespace platform {

class Sprite : public Asset {
 public:
  static constexpr const char* kBuiltinPrefix = "Shapes/";

  std::string texture;  // PNG file relative to the content folder; empty for a generated shape
  SdfShapeType shape = SdfShapeType::None;
  Vector2 pixelSize{64.0f, 64.0f};
  // Nine-slice border in pixels: left, bottom, right, top. Zero draws the sprite stretched.
  Vector4 border;
  float thickness = 0.25f;     // Ring, Check
  float cornerRadius = 0.35f;  // RoundedRect

  static void Reflect(TypeBuilder<Sprite>& t);
  void OnLoaded() override;

  // A generated shape of `pixelSize`; its field is that many texels.
  static std::unique_ptr<Sprite> CreateShape(SdfShapeType shape, Vector2 pixelSize, Vector4 border = {},
                                             SdfShapeParams params = {});
  // The engine's shared built-in sprite for "Shapes/<name>" (null for another name).
  static Sprite* Builtin(std::string_view path);

  bool IsDistanceField() const { return texture.empty() && shape != SdfShapeType::None; }
  bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
  SdfShapeParams Params() const;
  // Texels either side of the edge kept in the field: enough for a soft edge when drawn small.
  float FieldSpread() const;
  // The generated field, pixelSize texels (row 0 at the bottom).
  std::vector<uint8_t> Field() const;
  // Changes with every edit made through the setters (or a reload): lets a drawer rebuild its texture.
  uint32_t Version() const { return version_; }
  void Touch() { ++version_; }

 private:
  uint32_t version_ = 1;
};

// Content names sprites by asset path; "Shapes/<name>" gives a built-in shape.
template <>
struct FieldCodec<Sprite*> {
  static bool Read(const nlohmann::json& j, Sprite*& out, ReadContext& ctx);
  static void Remap(Sprite*&, const RemapContext&) {}
};

// Which sprite an image draws: a Sprite, or a path looked up when assigned ("Shapes/Ring" or an asset path;
// a path that names no sprite keeps its name and draws none). Reads like a Sprite pointer.
class SpriteRef {
 public:
  SpriteRef() = default;
  SpriteRef(Sprite* sprite) : sprite_(sprite) {}  // NOLINT: as easy to use as the pointer it stands for
  SpriteRef& operator=(Sprite* sprite);
  SpriteRef& operator=(std::nullptr_t) { return *this = static_cast<Sprite*>(nullptr); }
  SpriteRef& operator=(std::string_view path);
  SpriteRef& operator=(const char* path) { return *this = std::string_view(path ? path : ""); }
  SpriteRef& operator=(const std::string& path) { return *this = std::string_view(path); }

  operator Sprite*() const { return sprite_; }  // NOLINT
  Sprite* operator->() const { return sprite_; }
  Sprite* get() const { return sprite_; }
  // The path it was given (or the sprite's own path).
  const std::string& Name() const { return name_; }
  bool empty() const { return !sprite_ && name_.empty(); }

 private:
  friend struct FieldCodec<SpriteRef>;
  Sprite* sprite_ = nullptr;
  std::string name_;
};

template <>
struct FieldCodec<SpriteRef> {
  static bool Read(const nlohmann::json& j, SpriteRef& out, ReadContext& ctx);
  static void Remap(SpriteRef&, const RemapContext&) {}
};

}  // namespace platform
