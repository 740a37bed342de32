#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_system.h"

namespace platform {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("scaleFactor", &Canvas::scaleFactor);
}

void Canvas::Awake() {
  Engine::Get().Service<UiSystem>();
}

float Canvas::ScaleFactor() const {
  if (!IsRootCanvas()) {
    if (const Canvas* root = RootCanvasOf(gameObject())) return root->ScaleFactor();
  }
  float k = scaleFactor;
  if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
    k = scaler->ScaleFactor();
  return std::isfinite(k) && k > 0.0f ? k : 1.0f;
}

platform::Rect Canvas::PixelRect() const {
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
  const float k = ScaleFactor();
  const platform::Rect pixels = PixelRect();
  const Vector2 size = pixels.Size() / k;
  UiFrame f;
  f.origin = pixels.Center();
  f.scale = Vector2(k, k);
  f.rect = platform::Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
  return f;
}

Canvas* Canvas::RootCanvasOf(const GameObject& go) {
  Canvas* found = nullptr;
  for (const Transform* t = &go.transform(); t; t = t->Parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

}  // namespace platform
