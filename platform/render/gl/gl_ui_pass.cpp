/*
 * Walks the UI draw list and turns each image or label into textured quads in a shared batch. For
 * each item a Projector is built first, which hides from the drawing code whether the canvas lies
 * on the screen or in the world. Images and labels then work in the graphic's local units, with y
 * upwards, and pass their corners through Map before queuing them. Textures come from the sprite
 * and text caches, so their EndFrame calls must follow the frame's drawing.
 */
#include "platform/render/gl/gl_ui_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace platform {

namespace {
// One quad of local corners (bl, tl, tr, br); skipped when a corner lies behind the camera.
void Emit(const GlUiPass::Projector& p, const Vector2 local[4], const Vector2 uv[4], Color color,
          GLuint texture, float sdf, GlQuadBatch& batch) {
  Vector2 px[4];
  float w[4];
  for (int i = 0; i < 4; ++i)
    if (!p.Map(local[i], px[i], w[i])) return;
  batch.Quad(px, w, uv, color, texture, sdf);
}

// Corners and texture coordinates run in the same order, as Emit expects. Empty rectangles are
// dropped, which covers nine-slice cells whose border is zero.
void EmitRect(const GlUiPass::Projector& p, const Rect& r, const Rect& uvRect, Color color, GLuint texture,
              float sdf, GlQuadBatch& batch) {
  if (r.width == 0 || r.height == 0) return;
  const Vector2 local[4] = {
      {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  const Vector2 uv[4] = {{uvRect.xMin(), uvRect.yMin()},
                         {uvRect.xMin(), uvRect.yMax()},
                         {uvRect.xMax(), uvRect.yMax()},
                         {uvRect.xMax(), uvRect.yMin()}};
  Emit(p, local, uv, color, texture, sdf, batch);
}

// Builds the fill as a fan of thin triangles around the centre. An amount of 0.25 sweeps 90
// degrees, which gives 18 steps of 5; a full fill takes 72.
void RadialFill(const Image& image, const GlUiPass::Projector& p, const Rect& r, Color color, GLuint texture,
                float sdf, GlQuadBatch& batch) {
  const float amount = image.ClampedFillAmount();
  if (amount <= 0) return;
  const Vector2 c = r.Center();
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  if (hw <= 0 || hh <= 0) return;
  // Angles clockwise from up; the origin picks where the fill starts.
  static constexpr float kStart[4] = {180, 90, 0, 270};
  // Origins 0 to 3 start at the bottom, right, top and left; other values are clamped into that
  // range.
  const float start = kStart[std::clamp(image.fillOrigin, 0, 3)];
  const float sweep = amount * 360.0f * (image.fillClockwise ? 1.0f : -1.0f);
  // Finds where a ray from the centre meets the rectangle's border, by scaling the direction until
  // its tighter axis reaches the side. With half sizes 50 and 20, 90 degrees gives (50, 0) and 45
  // degrees gives (20, 20) from the centre.
  auto edge = [&](float deg) {
    Vector2 d{std::sin(deg * kDeg2Rad), std::cos(deg * kDeg2Rad)};
    float s = std::max(std::fabs(d.x) / hw, std::fabs(d.y) / hh);
    return c + d * (1.0f / s);
  };
  auto uvOf = [&](Vector2 q) { return Vector2((q.x - r.x) / r.width, (q.y - r.y) / r.height); };
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 5.0f)));
  for (int i = 0; i < steps; ++i) {
    const Vector2 a = edge(start + sweep * static_cast<float>(i) / steps);
    const Vector2 b = edge(start + sweep * static_cast<float>(i + 1) / steps);
    // Repeating the last corner makes the quad cover a single triangle.
    const Vector2 tri[4] = {c, a, b, b};
    const Vector2 uv[4] = {uvOf(c), uvOf(a), uvOf(b), uvOf(b)};
    Emit(p, tri, uv, color, texture, sdf, batch);
  }
}
}  // namespace

// On a screen canvas, scales logical pixels to framebuffer pixels. On a world canvas, treats the
// frame's result as a point on the canvas plane at z = 0, projects it, and maps -1..1 to the
// framebuffer: 0 on a width of 1920 lands at 960.
bool GlUiPass::Projector::Map(Vector2 local, Vector2& pixel, float& w) const {
  const Vector2 s = frame.ToScreen(local);
  if (!world) {
    pixel = s * k;
    w = 1.0f;
    return true;
  }
  const Vector4 clip = planeToClip * Vector4(s.x, s.y, 0.0f, 1.0f);
  // Rejects points at or behind the camera before the division; written as a negation so that NaN
  // fails too.
  if (!(clip.w > 1e-4f)) return false;
  pixel = Vector2((clip.x / clip.w * 0.5f + 0.5f) * size.x, (clip.y / clip.w * 0.5f + 0.5f) * size.y);
  w = clip.w;
  return std::isfinite(pixel.x) && std::isfinite(pixel.y);
}

// Returns false when a world canvas has no main camera or root canvas, and Draw then skips the
// item. Screen canvases need neither.
bool GlUiPass::MakeProjector(const Canvas* canvas, const UiFrame& frame, float k, const GlQuadBatch& batch,
                             Projector& out) const {
  out.frame = frame;
  out.k = k;
  out.size = Vector2(static_cast<float>(batch.Width()), static_cast<float>(batch.Height()));
  out.world = canvas && canvas->IsWorldSpace();
  if (!out.world) return true;
  const Camera* camera = Camera::Main();
  if (!camera) return false;
  const Canvas* root = Canvas::RootCanvasOf(canvas->gameObject());
  if (!root) return false;
  // Applied right to left: root canvas space to world, to camera, to clip. The root's transform is
  // used even for a nested canvas.
  out.planeToClip =
      camera->ProjectionMatrix() * camera->WorldToCameraMatrix() * root->transform().LocalToWorldMatrix();
  return true;
}

void GlUiPass::Draw(Engine& engine, GlQuadBatch& batch, GlTextCache& text, float k) {
  UiSystem* ui = engine.FindService<UiSystem>();
  if (!ui) return;
  for (const UiDrawItem& item : ui->DrawList()) {
    const RectTransform* rt = item.graphic->rectTransform();
    if (!rt) continue;
    Projector p;
    if (!MakeProjector(item.canvas, rt->Frame(), k, batch, p)) continue;
    if (auto* image = dynamic_cast<const Image*>(item.graphic)) {
      DrawImage(*image, p, batch);
    } else if (auto* label = dynamic_cast<const Text*>(item.graphic)) {
      DrawText(*label, p, batch, text);
    }
  }
}

void GlUiPass::DrawImage(const Image& image, const Projector& p, GlQuadBatch& batch) {
  const Color color = image.DrawColor();
  if (color.a <= 0) return;
  Rect r = image.DrawRect();
  const Sprite* sprite = image.sprite;
  const GlSpriteCache::Texture* tex = sprite ? sprites_.Get(*sprite) : nullptr;
  const GLuint id = tex ? tex->id : 0;
  // A spread of 0 goes with plain textures and untextured quads; only distance fields carry
  // another value.
  const float sdf = tex && tex->distanceField ? sprite->FieldSpread() : 0.0f;
  const Rect fullUv(0, 0, 1, 1);

  if (image.type == Image::Type::Filled) {
    const float amount = image.ClampedFillAmount();
    if (image.fillMethod == Image::FillMethod::Radial360) {
      RadialFill(image, p, r, color, id, sdf, batch);
      return;
    }
    Rect uv = fullUv;
    if (image.fillMethod == Image::FillMethod::Horizontal) {
      // Rectangle and texture coordinates shrink by the same share, so the picture is uncovered,
      // not squeezed. At width 200, amount 0.25 and origin 1, the right-hand 50 units show u from
      // 0.75 to 1.
      const float w = r.width * amount;
      r = image.fillOrigin == 1 ? Rect(r.xMax() - w, r.y, w, r.height) : Rect(r.x, r.y, w, r.height);
      uv = image.fillOrigin == 1 ? Rect(1 - amount, 0, amount, 1) : Rect(0, 0, amount, 1);
    } else {
      const float h = r.height * amount;
      r = image.fillOrigin == 1 ? Rect(r.x, r.yMax() - h, r.width, h) : Rect(r.x, r.y, r.width, h);
      uv = image.fillOrigin == 1 ? Rect(0, 1 - amount, 1, amount) : Rect(0, 0, 1, amount);
    }
    if (r.width <= 0 || r.height <= 0) return;
    EmitRect(p, r, uv, color, id, sdf, batch);
    return;
  }

  // Without a border or a loaded texture, a sliced image falls through to one stretched quad.
  if (image.type == Image::Type::Sliced && sprite && sprite->HasBorder() && id) {
    // Nine cells: the corners keep their size, the edges stretch one way, the middle both.
    const Vector4 b = image.SlicedBorder(r);
    const Vector2 px = sprite->pixelSize;
    const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    // Texture cuts use the sprite's own border in its pixels, while positions use the border
    // fitted to the rectangle: 16 of 64 pixels cuts at 0.25 however large the image is drawn.
    const float us[4] = {0, sprite->border.x / px.x, 1 - sprite->border.z / px.x, 1};
    const float vs[4] = {0, sprite->border.y / px.y, 1 - sprite->border.w / px.y, 1};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
        EmitRect(p, Rect::MinMax(xs[col], ys[row], xs[col + 1], ys[row + 1]),
                 Rect::MinMax(us[col], vs[row], us[col + 1], vs[row + 1]), color, id, sdf, batch);
    return;
  }
  EmitRect(p, r, fullUv, color, id, sdf, batch);
}

void GlUiPass::DrawText(const Text& label, const Projector& p, GlQuadBatch& batch, GlTextCache& cache) {
  if (label.text.empty()) return;
  const Color color = label.DrawColor();
  if (color.a <= 0) return;
  const UiFrame& f = p.frame;
  const Rect r = f.rect;
  // Glyphs are rasterised at the size they land on screen, so they stay crisp under any canvas scale.
  float pxPerUnit = std::fabs(f.scale.y) * p.k, pxPerUnitX = std::fabs(f.scale.x) * p.k;
  if (p.world) {
    // Measured where the label sits: one unit up and one across, projected.
    Vector2 c, up, across;
    float w;
    if (!p.Map(r.Center(), c, w) || !p.Map(r.Center() + Vector2(0, 1), up, w) ||
        !p.Map(r.Center() + Vector2(1, 0), across, w))
      return;
    pxPerUnit = (up - c).Magnitude();
    pxPerUnitX = (across - c).Magnitude();
  }
  // Negated so that a NaN scale is dropped along with zero; both values are divisors below.
  if (!(pxPerUnit > 0) || !(pxPerUnitX > 0)) return;
  // Alignments count three columns per row from the top left: 5 gives column 2, row 1, the middle
  // right.
  const int anchor = static_cast<int>(label.alignment);
  const int column = anchor % 3, row = anchor / 3;
  TextStyle style;
  float pixelSize = static_cast<float>(label.fontSize) * pxPerUnit;
  // In the world the size changes as the camera moves: steps of about 8 % keep from rasterising anew
  // every frame.
  if (p.world && pixelSize > 1.0f)
    pixelSize = std::pow(1.08f, std::round(std::log(pixelSize) / std::log(1.08f)));
  // With those steps, 19.5 and 20.5 both become about 20.1 and share a 20 pixel texture.
  style.pixelSize = static_cast<int>(std::lround(pixelSize));
  // At least 1, since a width of 0 would turn wrapping off.
  style.wrapWidth = std::max(1, static_cast<int>(r.width * pxPerUnitX));
  style.align = column;
  style.bold = label.font.find("Bold") != std::string::npos;
  const GlTextCache::Texture* t = cache.Get(label.text, style);
  if (!t) return;
  // Block size in local units, placed in the rectangle by the alignment.
  const float w = static_cast<float>(t->width) / pxPerUnitX, h = static_cast<float>(t->height) / pxPerUnit;
  const float x = column == 0 ? r.xMin() : column == 1 ? r.Center().x - w * 0.5f : r.xMax() - w;
  const float y = row == 0 ? r.yMax() - h : row == 1 ? r.Center().y - h * 0.5f : r.yMin();
  const Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};  // surfaces are stored top row first

  // Shadow, outline and face reuse one texture and differ just in offset and colour.
  auto draw = [&](Vector2 offset, Color c) {
    const Vector2 local[4] = {{x + offset.x, y + offset.y},
                              {x + offset.x, y + h + offset.y},
                              {x + w + offset.x, y + h + offset.y},
                              {x + w + offset.x, y + offset.y}};
    Vector2 px[4];
    float cw[4];
    for (int i = 0; i < 4; ++i)
      if (!p.Map(local[i], px[i], cw[i])) return;
    // Shift onto whole pixels when upright on screen: text sampled between texels looks blurred.
    if (!p.world && f.rotation == 0.0f) {
      // The bottom-left corner sets the shift for all four, so the size is unchanged: (10.3, 20.6)
      // moves by (-0.3, 0.4).
      const Vector2 snap = Vector2(std::round(px[0].x), std::round(px[0].y)) - px[0];
      for (Vector2& q : px) q += snap;
    }
    batch.Quad(px, cw, uv, c, t->id, 0.0f);
  };
  const float alpha = color.a;
  // Shadow and outline alpha are multiplied by the text's, so they fade together. The drawing
  // order matters: shadow, outline, then the face on top.
  if (label.HasShadow()) draw(label.shadowOffset, label.shadowColor.WithAlpha(label.shadowColor.a * alpha));
  if (label.HasOutline()) {
    const float d = label.outlineWidth;
    const Color oc = label.outlineColor.WithAlpha(label.outlineColor.a * alpha);
    static constexpr float kDirs[8][2] = {{1, 0},
                                          {-1, 0},
                                          {0, 1},
                                          {0, -1},
                                          {0.7071f, 0.7071f},
                                          {-0.7071f, 0.7071f},
                                          {0.7071f, -0.7071f},
                                          {-0.7071f, -0.7071f}};
    // Diagonals use 0.7071 so that the eight copies lie equally far from the face.
    for (const auto& dir : kDirs) draw(Vector2(dir[0] * d, dir[1] * d), oc);
  }
  draw(Vector2(), color);
}

}  // namespace platform
