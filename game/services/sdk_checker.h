#pragma once
// The one object of a run that says the outside SDKs were started. It keeps the analytics SDK's object
// alive across scene loads and runs the store's review requests.
//
// A review request asks the store for a flow and launches it once granted; a refused request ends there, so
// a later successful one never launches a second review for it.
#include <memory>
#include <vector>

#include "game/flow/game_singleton.h"
#include "platform/core/type_registry.h"

namespace platform {
class AsyncOperation;
template <class T>
class AsyncResult;
struct ReviewInfo;
}  // namespace platform

namespace game::services {

class SDKChecker : public game::flow::GameSingleton<SDKChecker> {
 public:
  platform::Ref<platform::GameObject> analyticsObject;

  static void Reflect(platform::TypeBuilder<SDKChecker>&) {}

  void Update() override;
  void OnApplicationPause(bool paused) override;

  void TriggerReview();
  // Requests waiting for the store or for the flow to end.
  int PendingReviews() const { return static_cast<int>(_requests.size()); }

 private:
  struct Request {
    std::shared_ptr<platform::AsyncResult<platform::ReviewInfo>> info;
    std::shared_ptr<platform::AsyncOperation> flow;
  };
  std::vector<Request> _requests;
};

}  // namespace game::services
