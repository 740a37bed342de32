#include "platform/services/async_operation_service.h"

#include <algorithm>
#include <utility>

#include "platform/core/engine.h"

namespace platform {

AsyncOperationService::AsyncOperationService(Engine& engine) : engine_(engine) {
  engine.Subscribe(this, FramePhase::Input);
}

void AsyncOperationService::Schedule(std::function<void()> finish, int frames) {
  if (!finish) return;
  frames = std::max(frames, 1);
  pending_.push_back({engine_.TimeData().frameCount + static_cast<uint64_t>(frames), std::move(finish)});
}

void AsyncOperationService::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Input || pending_.empty()) return;
  const uint64_t frame = engine_.TimeData().frameCount;
  // Take the due ones out first: a completion may schedule more work, which must wait for a later frame.
  std::vector<Pending> due;
  auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                     [frame](const Pending& p) { return p.dueFrame > frame; });
  std::move(split, pending_.end(), std::back_inserter(due));
  pending_.erase(split, pending_.end());
  for (auto& p : due) p.finish();
}

}  // namespace platform
