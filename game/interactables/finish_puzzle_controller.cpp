#include "game/interactables/finish_puzzle_controller.h"

#include <algorithm>

#include "game/interactables/finish_chunk_controller.h"
#include "game/interactables/lever_controller.h"

namespace game::interactables {

void FinishPuzzleController::Reflect(platform::TypeBuilder<FinishPuzzleController>& t) {
  t.Field("levers", &FinishPuzzleController::levers)
      .Field("finishChunkController", &FinishPuzzleController::finishChunkController)
      .Operation("Check", &FinishPuzzleController::Check);
}

void FinishPuzzleController::Awake() {
  for (auto& lever : levers)
    if (LeverController* l = lever.Get()) {
      l->OnComplete.Add(this, &FinishPuzzleController::Check);
      _subscribed.emplace_back(l);
    }
  if (FinishChunkController* finish = finishChunkController.Get()) finish->DisableFinish();
}

void FinishPuzzleController::Start() {
  // Nothing would ever call the check of a puzzle without levers.
  Check();
}

void FinishPuzzleController::OnDestroy() {
  for (auto& lever : _subscribed)
    if (LeverController* l = lever.Get()) l->OnComplete.Remove(this, &FinishPuzzleController::Check);
  _subscribed.clear();
}

void FinishPuzzleController::Check() {
  // A lever that no longer exists can never finish; it does not hold the finish shut.
  const bool done = std::all_of(levers.begin(), levers.end(), [](const platform::Ref<LeverController>& l) {
    const LeverController* lever = l.Get();
    return !lever || lever->IsComplete();
  });
  if (!done) return;
  if (FinishChunkController* finish = finishChunkController.Get()) finish->EnableFinish();
}

}  // namespace game::interactables
