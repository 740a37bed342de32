/*
 * Works out how a canvas maps its units to screen pixels or to the world, and finds the outermost
 * canvas of a tree. Scale and world-space questions put to a nested canvas are passed to its root,
 * found by walking up the parents; Size and Frame build on the results. Nothing is cached here, so
 * a change of screen size, settings or parent shows at the next call.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_system.h"

namespace platform {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("renderMode", &Canvas::renderMode)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("scaleFactor", &Canvas::scaleFactor);
}

void Canvas::Awake() {
  Engine::Get().Service<UiSystem>();
}

bool Canvas::IsWorldSpace() const {
  if (!IsRootCanvas()) {
    // The outermost canvas has no canvas above it, so this recursion goes one level deep at most.
    const Canvas* root = RootCanvasOf(gameObject());
    return root && root->IsWorldSpace();
  }
  return renderMode == RenderMode::WorldSpace;
}

float Canvas::ScaleFactor() const {
  if (!IsRootCanvas()) {
    if (const Canvas* root = RootCanvasOf(gameObject())) return root->ScaleFactor();
  }
  if (renderMode == RenderMode::WorldSpace) return 1.0f;
  float k = scaleFactor;
  if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
    k = scaler->ScaleFactor();
  // Size and Frame divide by this value, so a zero, negative or non-finite factor becomes 1.
  return std::isfinite(k) && k > 0.0f ? k : 1.0f;
}

platform::Rect Canvas::PixelRect() const {
  // Frame calls PixelRect only outside world space, so the two cannot call each other in a loop.
  if (renderMode == RenderMode::WorldSpace) return Frame().rect;
  return platform::Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

Vector2 Canvas::Size() const {
  return PixelRect().Size() / ScaleFactor();
}

bool Canvas::IsRootCanvas() const {
  for (const Transform* t = transform().Parent(); t; t = t->Parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::RootCanvas() {
  return IsRootCanvas() ? this : RootCanvasOf(gameObject());
}

UiFrame Canvas::Frame() const {
  if (renderMode == RenderMode::WorldSpace) {
    UiFrame f;
    f.world = true;
    Vector2 size(100, 100), pivot(0.5f, 0.5f);
    if (const auto* rt = GetComponent<RectTransform>()) {
      size = rt->sizeDelta;
      pivot = rt->pivot;
    }
    // Puts the pivot at the origin: size (200, 100) with pivot (0.5, 0) spans x -100 to 100 and y
    // 0 to 100.
    f.rect = platform::Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    return f;
  }
  const float k = ScaleFactor();
  const platform::Rect pixels = PixelRect();
  const Vector2 size = pixels.Size() / k;
  UiFrame f;
  f.origin = pixels.Center();
  f.scale = Vector2(k, k);
  // On a 1920 by 1080 screen at scale 2 this is 960 by 540 units starting at (-480, -270), with
  // the origin at pixel (960, 540).
  f.rect = platform::Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
  return f;
}

Canvas* Canvas::RootCanvasOf(const GameObject& go) {
  // Overwritten at each canvas met on the way up, so the outermost one wins.
  Canvas* found = nullptr;
  for (const Transform* t = &go.transform(); t; t = t->Parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

}  // namespace platform
