#pragma once
// A lever the player pulls with the capture rope. Pulling it switches it (its collider goes off, so it is
// pulled once); the handle turns and the lever and its wires blend to the new state's look over
// toggleDuration, and OnComplete follows when the turn ends. One toggle at a time.
#include <vector>

#include "game/capture/snatch_object_base.h"
#include "platform/core/event.h"
#include "platform/math/vector.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class Collider;
class GameObject;
class Material;
class Renderer;
class Transform;
}  // namespace platform

namespace game::interactables {

class LeverController : public game::capture::SnatchObjectBase {
 public:
  enum class State : int { On = 0, Off = 1 };

  platform::Event<> OnComplete;

  // Level data.
  platform::Material* offMaterial = nullptr;
  platform::Material* onMaterial = nullptr;
  platform::Material* wiresOffMaterial = nullptr;
  platform::Material* wiresOnMaterial = nullptr;
  std::vector<platform::Ref<platform::Renderer>> leverRenders;
  std::vector<platform::Ref<platform::Renderer>> wiresRenders;
  platform::Ref<platform::Collider> leverCollider;
  float toggleDuration = 0.5f;
  State currentState = State::Off;
  platform::Vector3 onStateRotation;
  platform::Vector3 offStateRotation;
  platform::Ref<platform::Transform> rotatable;
  platform::Ref<platform::GameObject> indicatorOff;
  platform::Ref<platform::GameObject> indicatorOn;

  static void Reflect(platform::TypeBuilder<LeverController>& t);

  void Start() override;
  void Push() override;
  void Toggle();
  bool IsComplete() const { return _isComplete; }
  bool IsToggled() const { return _isToggled; }

 private:
  void ShowIndicators();
  void BlendLooks(State from, State to);

  bool _isComplete = false;
  bool _isToggled = false;
  platform::TweenHandle _turn;
};

}  // namespace game::interactables

namespace platform {
template <>
struct EnumNames<game::interactables::LeverController::State> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names{"On", "Off"};
    return &names;
  }
};
}  // namespace platform
