/*
 * Switches a lever between two states and reports when the movement is over. Push leads to Toggle,
 * which flips currentState at once and then starts the handle's turn and the material blends, all
 * lasting toggleDuration so that they end together. The turn's completion callback releases the
 * _isToggled lock and invokes OnComplete. Code that reads currentState during the turn therefore
 * already sees the new state, while IsComplete still waits for the first turn to end.
 */
#include "game/interactables/lever_controller.h"

#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"

namespace game::interactables {

void LeverController::Reflect(platform::TypeBuilder<LeverController>& t) {
  t.Base<game::capture::SnatchObjectBase>()
      .Field("offMaterial", &LeverController::offMaterial)
      .Field("onMaterial", &LeverController::onMaterial)
      .Field("wiresOffMaterial", &LeverController::wiresOffMaterial)
      .Field("wiresOnMaterial", &LeverController::wiresOnMaterial)
      .Field("leverRenders", &LeverController::leverRenders)
      .Field("wiresRenders", &LeverController::wiresRenders)
      .Field("leverCollider", &LeverController::leverCollider)
      .Field("toggleDuration", &LeverController::toggleDuration)
      .Field("currentState", &LeverController::currentState)
      .Field("onStateRotation", &LeverController::onStateRotation)
      .Field("offStateRotation", &LeverController::offStateRotation)
      .Field("rotatable", &LeverController::rotatable)
      .Field("indicatorOff", &LeverController::indicatorOff)
      .Field("indicatorOn", &LeverController::indicatorOn)
      .Operation("Toggle", &LeverController::Toggle);
}

// Puts the handle straight into the pose of currentState without a tween, so the starting state
// does not count as a toggle. Materials are not touched here; they change in BlendLooks.
void LeverController::Start() {
  SnatchObjectBase::Start();
  if (platform::Transform* handle = rotatable.Get())
    handle->SetLocalEulerAngles(currentState == State::On ? onStateRotation : offStateRotation);
  ShowIndicators();
}

void LeverController::ShowIndicators() {
  if (platform::GameObject* off = indicatorOff.Get()) off->SetActive(currentState == State::Off);
  if (platform::GameObject* on = indicatorOn.Get()) on->SetActive(currentState == State::On);
}

// The collider goes off here and not in Toggle, so calling Toggle directly leaves the lever open
// to a later pull.
void LeverController::Push() {
  if (platform::Collider* c = leverCollider.Get()) c->SetEnabled(false);
  Toggle();
}

void LeverController::Toggle() {
  if (_isToggled) return;
  _isToggled = true;
  const State from = currentState;
  currentState = currentState == State::On ? State::Off : State::On;
  platform::Trace::Emit("LeverSwitched", {{"lever", gameObject().Name()}, {"on", currentState == State::On}});
  // Both flags are set before the event: a listener such as FinishPuzzleController::Check reads
  // IsComplete during the call, and one that toggles again is not turned away. _isComplete then
  // stays true through later toggles.
  auto finish = [this] {
    _isComplete = true;
    _isToggled = false;
    OnComplete.Invoke();
  };
  if (platform::Transform* handle = rotatable.Get()) {
    const platform::Vector3 target = currentState == State::On ? onStateRotation : offStateRotation;
    _turn = platform::Tweens::LocalRotate(*handle, platform::Quaternion::Euler(target), toggleDuration)
                ->SetTarget(&gameObject())
                ->OnComplete(finish);
  } else {
    // Without a handle a plain delay of the same length stands in for the turn, so OnComplete
    // still arrives after toggleDuration.
    _turn = platform::Tweens::DelayedCall(toggleDuration, finish)->SetTarget(&gameObject());
  }
  BlendLooks(from, currentState);
  ShowIndicators();
}

void LeverController::BlendLooks(State from, State to) {
  auto blend = [this](const std::vector<platform::Ref<platform::Renderer>>& renderers, platform::Material* a,
                      platform::Material* b, bool emission) {
    // A group with either material unset keeps its look. The tweens hold a and b as raw pointers,
    // so both materials must outlive the blend.
    if (!a || !b) return;
    for (const auto& r : renderers) {
      platform::Renderer* renderer = r.Get();
      if (!renderer) continue;
      platform::Material& own = renderer->Material();
      if (emission) own.EnableKeyword("_EMISSION");
      platform::Ref<platform::Renderer> ref(renderer);
      // The getter and setter share this value on the heap because the tween runs on after the
      // loop has ended. The renderer is looked up again at each step, so one that is gone is
      // skipped.
      auto value = std::make_shared<float>(0.0f);
      platform::Tweens::To([value] { return *value; },
                           [value, ref, a, b](float t) {
                             *value = t;
                             if (platform::Renderer* target = ref.Get()) target->Material().Lerp(*a, *b, t);
                           },
                           1.0f, toggleDuration)
          ->SetTarget(&renderer->gameObject());
    }
  };
  // Going from On to Off gives false, so the blend runs from onMaterial at 0 to offMaterial at 1.
  const bool toOn = to == State::On && from == State::Off;
  blend(leverRenders, toOn ? offMaterial : onMaterial, toOn ? onMaterial : offMaterial, false);
  blend(wiresRenders, toOn ? wiresOffMaterial : wiresOnMaterial, toOn ? wiresOnMaterial : wiresOffMaterial,
        true);
}

}  // namespace game::interactables
