#include "platform/render/gl/gl_ui_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace platform {

namespace {
// Screen-space corners (bl, tl, tr, br) of a local rectangle.
void Corners(const UiFrame& f, const Rect& r, float k, Vector2 out[4]) {
  out[0] = f.ToScreen({r.xMin(), r.yMin()}) * k;
  out[1] = f.ToScreen({r.xMin(), r.yMax()}) * k;
  out[2] = f.ToScreen({r.xMax(), r.yMax()}) * k;
  out[3] = f.ToScreen({r.xMax(), r.yMin()}) * k;
}

void RadialFill(const Image& image, const UiFrame& f, const Rect& r, float k, GlQuadBatch& batch,
                Color color) {
  const float amount = image.ClampedFillAmount();
  if (amount <= 0) return;
  const Vector2 c = r.Center();
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  if (hw <= 0 || hh <= 0) return;
  // Angles clockwise from up; the origin picks where the fill starts.
  static constexpr float kStart[4] = {180, 90, 0, 270};
  const float start = kStart[std::clamp(image.fillOrigin, 0, 3)];
  const float sweep = amount * 360.0f * (image.fillClockwise ? 1.0f : -1.0f);
  auto edge = [&](float deg) {
    Vector2 d{std::sin(deg * kDeg2Rad), std::cos(deg * kDeg2Rad)};
    float s = std::max(std::fabs(d.x) / hw, std::fabs(d.y) / hh);
    return f.ToScreen(c + d * (1.0f / s)) * k;
  };
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 5.0f)));
  const Vector2 centre = f.ToScreen(c) * k;
  const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < steps; ++i) {
    Vector2 a = edge(start + sweep * static_cast<float>(i) / steps);
    Vector2 b = edge(start + sweep * static_cast<float>(i + 1) / steps);
    const Vector2 tri[4] = {centre, a, b, b};
    batch.Quad(tri, uv, color);
  }
}
}  // namespace

void GlUiPass::Draw(Engine& engine, GlQuadBatch& batch, GlTextCache& text, float k) {
  UiSystem* ui = engine.FindService<UiSystem>();
  if (!ui) return;
  for (const UiDrawItem& item : ui->DrawList()) {
    if (auto* image = dynamic_cast<const Image*>(item.graphic)) {
      DrawImage(*image, batch, k);
    } else if (auto* label = dynamic_cast<const Text*>(item.graphic)) {
      DrawText(*label, batch, text, k);
    }
  }
}

void GlUiPass::DrawImage(const Image& image, GlQuadBatch& batch, float k) {
  const RectTransform* rt = image.rectTransform();
  if (!rt) return;
  const Color color = image.DrawColor();
  if (color.a <= 0) return;
  const UiFrame f = rt->Frame();
  Rect r = image.DrawRect();
  if (image.type == Image::Type::Filled) {
    const float amount = image.ClampedFillAmount();
    if (image.fillMethod == Image::FillMethod::Radial360) {
      RadialFill(image, f, r, k, batch, color);
      return;
    }
    if (image.fillMethod == Image::FillMethod::Horizontal) {
      float w = r.width * amount;
      r = image.fillOrigin == 1 ? Rect(r.xMax() - w, r.y, w, r.height) : Rect(r.x, r.y, w, r.height);
    } else {
      float h = r.height * amount;
      r = image.fillOrigin == 1 ? Rect(r.x, r.yMax() - h, r.width, h) : Rect(r.x, r.y, r.width, h);
    }
    if (r.width <= 0 || r.height <= 0) return;
  }
  Vector2 c[4];
  Corners(f, r, k, c);
  const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  batch.Quad(c, uv, color);
}

void GlUiPass::DrawText(const Text& label, GlQuadBatch& batch, GlTextCache& cache, float k) {
  const RectTransform* rt = label.rectTransform();
  if (!rt || label.text.empty()) return;
  const Color color = label.DrawColor();
  if (color.a <= 0) return;
  const UiFrame f = rt->Frame();
  const Rect r = rt->Rect();
  // Glyphs are rasterised at the size they land on screen, so they stay crisp under any canvas scale.
  const float pxPerUnit = std::fabs(f.scale.y) * k;
  const float pxPerUnitX = std::fabs(f.scale.x) * k;
  if (pxPerUnit <= 0 || pxPerUnitX <= 0) return;
  const int anchor = static_cast<int>(label.alignment);
  const int column = anchor % 3, row = anchor / 3;
  TextStyle style;
  style.pixelSize = static_cast<int>(std::lround(static_cast<float>(label.fontSize) * pxPerUnit));
  style.wrapWidth = std::max(1, static_cast<int>(r.width * pxPerUnitX));
  style.align = column;
  style.bold = label.font.find("Bold") != std::string::npos;
  const GlTextCache::Texture* t = cache.Get(label.text, style);
  if (!t) return;
  // Block size in local units, placed in the rectangle by the alignment.
  const float w = static_cast<float>(t->width) / pxPerUnitX, h = static_cast<float>(t->height) / pxPerUnit;
  float x = column == 0 ? r.xMin() : column == 1 ? r.Center().x - w * 0.5f : r.xMax() - w;
  float y = row == 0 ? r.yMax() - h : row == 1 ? r.Center().y - h * 0.5f : r.yMin();
  Vector2 c[4];
  Corners(f, Rect(x, y, w, h), k, c);
  // Shift onto whole pixels: text sampled between texels looks blurred.
  const Vector2 snap = Vector2(std::round(c[0].x), std::round(c[0].y)) - c[0];
  for (Vector2& p : c) p += snap;
  const Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};  // surfaces are stored top row first
  batch.Quad(c, uv, color, t->id);
}

}  // namespace platform
