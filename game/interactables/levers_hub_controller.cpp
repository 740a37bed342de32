/*
 * Counts lever completions and fires OnLeversActivated when the count reaches the size of the
 * list. Start hooks LeverPulled to each lever that exists, and OnDestroy unhooks it so that no
 * lever calls a destroyed hub.
 */
#include "game/interactables/levers_hub_controller.h"

#include "game/interactables/lever_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"

namespace game::interactables {

void LeversHubController::Reflect(platform::TypeBuilder<LeversHubController>& t) {
  t.Field("levers", &LeversHubController::levers)
      .Field("OnLeversActivated", &LeversHubController::OnLeversActivated)
      .Operation("LeverPulled", &LeversHubController::LeverPulled);
}

void LeversHubController::Start() {
  for (auto& lever : levers)
    if (LeverController* l = lever.Get()) l->OnComplete.Add(this, &LeversHubController::LeverPulled);
}

void LeversHubController::OnDestroy() {
  for (auto& lever : levers)
    if (LeverController* l = lever.Get()) l->OnComplete.Remove(this, &LeversHubController::LeverPulled);
}

void LeversHubController::LeverPulled() {
  ++_pulledLevers;
  // Equality makes this fire once: with three levers the third completion fires and a fourth
  // passes silently.
  if (_pulledLevers != static_cast<int>(levers.size())) return;
  platform::Trace::Emit("LeversActivated", {{"hub", gameObject().Name()}});
  OnLeversActivated.Invoke();
}

}  // namespace game::interactables
