#pragma once
// Keeps its finish disabled until every listed lever has finished a toggle; a puzzle without levers
// enables its finish before the first frame.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::interactables {

class FinishChunkController;
class LeverController;

class FinishPuzzleController : public platform::Component {
 public:
  // Level data.
  std::vector<platform::Ref<LeverController>> levers;
  platform::Ref<FinishChunkController> finishChunkController;

  static void Reflect(platform::TypeBuilder<FinishPuzzleController>& t);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Enables the finish when no listed lever is left unfinished.
  void Check();

 private:
  std::vector<platform::Ref<LeverController>> _subscribed;
};

}  // namespace game::interactables
