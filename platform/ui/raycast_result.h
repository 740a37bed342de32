#pragma once
// One graphic under a screen point, as the event system reports it.
#include "platform/math/vector.h"

namespace platform {

class Canvas;
class GameObject;
class Graphic;

struct RaycastResult {
  Graphic* graphic = nullptr;
  GameObject* gameObject = nullptr;
  Canvas* canvas = nullptr;  // the canvas whose sorting order applies
  int sortingOrder = 0;
  int drawIndex = 0;  // position in the draw list, 0 = drawn first (bottom)
  Vector2 screenPosition;
};

}  // namespace platform
