/*
 * Answers pointer queries by handing a screen point to the current engine's UiSystem. With no
 * engine the static queries report no hit.
 */
#include "platform/ui/event_system.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace platform {

void EventSystem::Awake() {
  Engine::Get().Service<UiSystem>();
}

bool EventSystem::IsPointerOverGameObject() {
  return IsPointerOverGameObject(-1);
}

bool EventSystem::IsPointerOverGameObject(int fingerId) {
  Engine* engine = Engine::TryGet();
  if (!engine) return false;
  Vector2 point;
  // A negative id is settled here, so it never reaches the touch lookup.
  if (fingerId < 0) {
    point = Input::MousePosition();
  } else {
    // A finger that is not down has no position to test, hence the early exit.
    const Touch* touch = Input::System().FindTouch(fingerId);
    if (!touch) return false;
    point = touch->position;
  }
  return engine->Service<UiSystem>().IsPointerOver(point);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
  Engine* engine = Engine::TryGet();
  if (!engine) return {};
  return engine->Service<UiSystem>().RaycastAll(screenPoint);
}

}  // namespace platform
