/*
 * Builds canvases, rects and images as game objects, and adds the RectTransform before any Canvas
 * or Image. Each helper returns the component rather than its object. A tree starts from the
 * canvas, whose transform then serves as the parent for the others.
 */
#pragma once
// Builds small UI trees in code for the UI tests.
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace platform::testing {

inline Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<RectTransform>();
  auto* canvas = go->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  return canvas;
}

// A RectTransform at fixed pixels from the parent's bottom-left corner (with a scale-1 canvas).
inline RectTransform* MakeRect(const std::string& name, Transform& parent, Rect area) {
  GameObject* go = GameObject::Create(name, &parent);
  auto* rt = go->AddComponent<RectTransform>();
  // Anchors and pivot all at zero make anchoredPosition the bottom-left corner and sizeDelta the
  // plain size.
  rt->anchorMin = rt->anchorMax = Vector2::Zero();
  rt->pivot = Vector2::Zero();
  rt->anchoredPosition = area.Position();
  rt->sizeDelta = area.Size();
  return rt;
}

inline RectTransform* MakeStretch(const std::string& name, Transform& parent) {
  GameObject* go = GameObject::Create(name, &parent);
  auto* rt = go->AddComponent<RectTransform>();
  // With the anchors on opposite corners, sizeDelta is added to the parent's size, so zero means
  // an exact fit.
  rt->anchorMin = Vector2::Zero();
  rt->anchorMax = Vector2::One();
  rt->sizeDelta = Vector2::Zero();
  return rt;
}

inline Image* MakeImage(const std::string& name, Transform& parent, Rect area, bool raycastTarget = true) {
  auto* img = MakeRect(name, parent, area)->gameObject().AddComponent<Image>();
  img->raycastTarget = raycastTarget;
  return img;
}

}  // namespace platform::testing
