/*
 * Turns the screen's safe area into the anchors of a panel, as fractions of the canvas's pixel
 * size. Start applies it once, and Update does so again when the area differs from the last one
 * seen.
 */
#include "toolkit/windows/canvas_safe_area.h"

#include "platform/input/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace toolkit::windows {

void CanvasSafeArea::Reflect(platform::TypeBuilder<CanvasSafeArea>& t) {
  t.Field("SafeAreaRect", &CanvasSafeArea::SafeAreaRect);
}

void CanvasSafeArea::Awake() {
  canvas.Reset(GetComponent<platform::Canvas>());
}

void CanvasSafeArea::Start() {
  lastSafeArea = platform::Screen::SafeArea();
  Apply();
}

void CanvasSafeArea::Update() {
  const platform::Rect safe = platform::Screen::SafeArea();
  if (safe == lastSafeArea) return;
  lastSafeArea = safe;
  Apply();
}

void CanvasSafeArea::Apply() {
  platform::RectTransform* rect = SafeAreaRect.Get();
  if (!rect || !canvas) return;
  const platform::Rect pixels = canvas->PixelRect();
  // Written as negations so that NaN is refused along with zero and negative sizes, before the
  // divisions below.
  if (!(pixels.width > 0) || !(pixels.height > 0)) return;
  const platform::Rect& safe = lastSafeArea;
  // On a 1000 by 2000 canvas, a safe area at (0, 100) sized 1000 by 1800 gives the anchors (0,
  // 0.05) and (1, 0.95).
  rect->anchorMin = platform::Vector2(safe.x / pixels.width, safe.y / pixels.height);
  rect->anchorMax =
      platform::Vector2((safe.x + safe.width) / pixels.width, (safe.y + safe.height) / pixels.height);
}

}  // namespace toolkit::windows
