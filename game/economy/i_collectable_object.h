#pragma once
// Something the level's collector can pick up: coins here, keycards elsewhere.
#include "platform/core/event.h"

namespace game::economy {

class ICollectableObject {
 public:
  virtual ~ICollectableObject() = default;
  virtual platform::Event<>& OnCollect() = 0;
  virtual platform::Event<>& OnCollectAnimationComplete() = 0;
  virtual bool IsCanBeCollected() const = 0;
  virtual void SetIsCanBeCollected(bool value) = 0;
  virtual bool IsCollected() const = 0;
  virtual void Collect() = 0;
  virtual void PlayCollectAnimation() = 0;
};

}  // namespace game::economy
