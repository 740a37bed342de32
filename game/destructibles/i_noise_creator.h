#pragma once
// A source of noise that hearing enemies subscribe to while it is inside their hearing zone.
// States: plain -> checkable (MakeCheckable: enemies stay subscribed after it leaves) -> checked (Check).
#include "platform/core/event.h"
#include "platform/math/vector.h"

namespace game::destructibles {

class INoiseCreator {
 public:
  virtual ~INoiseCreator() = default;
  virtual bool IsNeedToCheck() const = 0;
  virtual bool IsChecked() const = 0;
  // Carries the world position of the noise.
  virtual platform::Event<platform::Vector3>& OnNoiseCreated() = 0;
  virtual void CreateNoise() = 0;
  virtual void Check() = 0;
  virtual void MakeCheckable() = 0;
};

}  // namespace game::destructibles
