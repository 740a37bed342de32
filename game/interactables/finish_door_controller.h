#pragma once
// A locked door that ends a stage: it opens when the player stands in front of it after every keycard of its
// stage has finished its flight to the icon. While its stage runs it keeps the keycard window open, which
// shows the cards found and points at the rest. A door whose stage has no cards opens at the first visit.
// Closed -> open, once (its trigger is switched off).
#include <vector>

#include "game/missions/i_stage_gameplay_object.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"

namespace platform {
class Animator;
class Collider;
class Material;
class MeshRenderer;
class ParticleSystem;
class Transform;
}  // namespace platform

namespace game::capture {
class ColliderListener;
}

namespace game::missions {
class MissionStage;
}

namespace toolkit::windows {
class WindowController;
}

namespace game::interactables {

class IKeyCardWindow;
class KeyCardController;

class FinishDoorController : public platform::Component, public game::missions::IStageGameplayObject {
 public:
  static constexpr const char* kOpen = "open";
  static constexpr const char* kClose = "close";

  // Level data.
  platform::EventList<bool> keyCardsUsed;  // after every card's flight: whether all cards have arrived
  platform::EventList<> onDoorOpen;
  platform::Ref<platform::Transform> playground;  // set by the stage
  platform::Ref<platform::Animator> doorAnimator;
  platform::Ref<platform::MeshRenderer> doorIndicator;
  platform::Material* doorIndicatorClosedMaterial = nullptr;
  platform::Material* doorIndicatorOpenMaterial = nullptr;
  float closeMaterialChangeDelay = 1;  // seconds
  platform::Ref<platform::ParticleSystem> openVFX;
  platform::Ref<platform::Transform> doorCenter;
  platform::Ref<game::capture::ColliderListener> doorOpenTrigger;

  static void Reflect(platform::TypeBuilder<FinishDoorController>& t);
  void OnDestroy() override;

  // IStageGameplayObject
  platform::Transform* Playground() const override { return playground.Get(); }
  void SetPlayground(platform::Transform* p) override { playground.Reset(p); }
  void EnableCompleteState() override {}
  void Init() override;
  void Activate() override;
  void Deactivate() override;

  void OpenDoor();
  void CloseDoor();

  // Every card has finished its flight (or is gone); true without cards.
  bool AllKeyCardsArrived() const;
  int CollectedKeyCards() const;
  const std::vector<platform::Ref<KeyCardController>>& KeyCards() const { return _keyCards; }
  toolkit::windows::WindowController* KeyCardWindow() const { return _createdKeyCardWindow.Get(); }

 private:
  void OnDoorTriggerStay(platform::Collider& other);
  void OnKeyCardArrived();
  game::missions::MissionStage* OwnStage() const;
  void Unsubscribe();

  platform::Ref<toolkit::windows::WindowController> _createdKeyCardWindow;
  std::vector<platform::Ref<KeyCardController>> _keyCards;
  platform::Ref<game::capture::ColliderListener> _subscribedTrigger;
  platform::Ref<game::missions::MissionStage> _subscribedStage;
  int _stageStartListener = 0;
  int _stageCompleteListener = 0;
};

}  // namespace game::interactables
