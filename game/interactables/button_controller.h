/*
 * Declares a button whose state changes through physics triggers or direct calls alike, with
 * _pressed deciding whether a call has any effect.
 */
#pragma once
// A floor button: pressed while the player stands on it, released when the player steps off.
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class Renderer;
class Transform;
}  // namespace platform

namespace game::interactables {

class ButtonController : public platform::Component {
 public:
  // Read and written by this name, so the material's shader must have a colour property called
  // exactly that.
  static constexpr const char* BaseColor = "_BaseColor";

  // Level data.
  platform::EventList<> OnButtonPressed;
  platform::EventList<> OnButtonReleased;
  platform::Ref<platform::Transform> buttonTransform;
  // A local height to move to, not a distance from the starting height.
  float pressedPosition = -0.35f;
  // Seconds, shared by the height and the colour, for pressing and releasing.
  float pressTime = 0.2f;
  platform::Ref<platform::Renderer> buttonRenderer;
  platform::Color pressedColor = platform::Color(0.2f, 0.9f, 0.3f, 1);

  static void Reflect(platform::TypeBuilder<ButtonController>& t);
  void Start() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

  void PressButton();
  void ReleaseButton();
  bool IsPressed() const { return _pressed; }

 private:
  void MoveCap(float y, platform::Color color);
  float _startPos = 0;
  bool _pressed = false;
  platform::Color _startColor;
  // Kept so that the next move can stop tweens still running.
  platform::TweenHandle _capTween;
  platform::TweenHandle _colorTween;
};

}  // namespace game::interactables
