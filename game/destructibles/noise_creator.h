#pragma once
// The plain noise source: announces its own world position to the enemies that hear it.
#include "game/destructibles/i_noise_creator.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace game::destructibles {

class NoiseCreator : public platform::Component, public INoiseCreator {
 public:
  bool isNeedToCheck = false;  // level data
  bool isChecked = false;      // level data

  static void Reflect(platform::TypeBuilder<NoiseCreator>& t);

  bool IsNeedToCheck() const override { return isNeedToCheck; }
  bool IsChecked() const override { return isChecked; }
  platform::Event<platform::Vector3>& OnNoiseCreated() override { return _onNoiseCreated; }

  // Raises OnNoiseCreated with this object's world position, once per call.
  void CreateNoise() override;
  void Check() override;
  void MakeCheckable() override;

 private:
  platform::Event<platform::Vector3> _onNoiseCreated;
};

}  // namespace game::destructibles
