#pragma once
// The hearing side of noise: a trigger zone (through its relay) and the reaction to a noise heard in it.
#include "platform/math/vector.h"

namespace game::capture {
class ColliderListener;
}

namespace game::destructibles {

class INoiseReceiver {
 public:
  virtual ~INoiseReceiver() = default;
  // The relay of the trigger zone that hears; may be none.
  virtual game::capture::ColliderListener* NoiseReceiverZone() const = 0;
  virtual void ReactToNoise(platform::Vector3 noisePosition) = 0;
};

}  // namespace game::destructibles
