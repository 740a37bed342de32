/*
 * Turns trigger contacts into a two-state button. PressButton and ReleaseButton flip _pressed,
 * send the cap and its colour to their new targets through MoveCap, then emit a trace and raise
 * the matching event. Start records the unpressed height and colour that a release returns to, so
 * it must run before the first press.
 */
#include "game/interactables/button_controller.h"

#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"

namespace game::interactables {

void ButtonController::Reflect(platform::TypeBuilder<ButtonController>& t) {
  t.Field("OnButtonPressed", &ButtonController::OnButtonPressed)
      .Field("OnButtonReleased", &ButtonController::OnButtonReleased)
      .Field("buttonTransform", &ButtonController::buttonTransform)
      .Field("pressedPosition", &ButtonController::pressedPosition)
      .Field("pressTime", &ButtonController::pressTime)
      .Field("buttonRenderer", &ButtonController::buttonRenderer)
      .Field("pressedColor", &ButtonController::pressedColor)
      .Operation("PressButton", &ButtonController::PressButton)
      .Operation("ReleaseButton", &ButtonController::ReleaseButton);
}

void ButtonController::Start() {
  if (platform::Transform* cap = buttonTransform.Get()) _startPos = cap->LocalPosition().y;
  if (platform::Renderer* r = buttonRenderer.Get()) _startColor = r->Material().GetColor(BaseColor);
}

void ButtonController::OnTriggerEnter(platform::Collider& other) {
  if (other.gameObject().GetComponent<platform::CharacterController>()) PressButton();
}

void ButtonController::OnTriggerExit(platform::Collider& other) {
  // Standers are not counted: one exit is enough to release.
  if (other.gameObject().GetComponent<platform::CharacterController>()) ReleaseButton();
}

void ButtonController::MoveCap(float y, platform::Color color) {
  // Both old tweens stop first, so a release in mid-press turns round from where the cap is. From
  // -0.1 it returns to a start height of 0, still over the full pressTime.
  _capTween.Kill();
  _colorTween.Kill();
  if (platform::Transform* cap = buttonTransform.Get())
    _capTween = platform::Tweens::LocalMoveY(*cap, y, pressTime)->SetTarget(&cap->gameObject());
  if (platform::Renderer* r = buttonRenderer.Get()) {
    // The tween's functions run after this method has returned, so they hold a Ref and test it
    // each time: with the renderer gone, the getter answers a default colour and the setter does
    // nothing.
    platform::Ref<platform::Renderer> ref(r);
    _colorTween =
        platform::Tweens::To([ref] { return ref ? ref->Material().GetColor(BaseColor) : platform::Color(); },
                             [ref](platform::Color c) {
                               if (ref) ref->Material().SetColor(BaseColor, c);
                             },
                             color, pressTime)
            ->SetTarget(&r->gameObject());
  }
}

void ButtonController::PressButton() {
  // A repeated enter or call stops here, so the event is raised once per press.
  if (_pressed) return;
  // Set before the event, so a listener may call ReleaseButton from inside it and be obeyed.
  _pressed = true;
  MoveCap(pressedPosition, pressedColor);
  platform::Trace::Emit("ButtonPressed", {{"button", gameObject().Name()}});
  OnButtonPressed.Invoke();
}

void ButtonController::ReleaseButton() {
  if (!_pressed) return;
  _pressed = false;
  MoveCap(_startPos, _startColor);
  platform::Trace::Emit("ButtonReleased", {{"button", gameObject().Name()}});
  OnButtonReleased.Invoke();
}

}  // namespace game::interactables
