#pragma once
// The enemy the levels place: the hunt of RunningEnemyController plus a patrol, hearing, the reactions to
// being captured and thrown, and a noise on death that draws other enemies to the body.
//
//   patrolling (walking to a point, or turning to face it) -> pausing (patrollingDuration) -> patrolling ...
//   any patrol state -> investigating (a noise heard: always walks there, then pauses)
//   any -> chasing (seen); after the hunt: home, turn back, pause, patrol again
//   captured: floating, nothing runs -> thrown: dead at the moment of the throw, ragdoll on
//
// A new patrol point is never the one just visited; with a single point the enemy stays there. Each patrol
// leg replaces the arrival listener of the one before, so a spamming noise cannot pile them up. A disabled
// enemy (a spawner's fresh one) does not patrol until enabled. Dead, captured and chasing enemies ignore
// noises.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/destructibles/i_noise_receiver.h"
#include "game/enemies/running_enemy_controller.h"
#include "platform/math/color.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform

namespace game::destructibles {
class INoiseCreator;
}

namespace game::enemies {

enum class PatrolTypes : int32_t { MoveToPoint = 0, RotateToPoint = 1 };

}  // namespace game::enemies

namespace platform {
template <>
struct EnumNames<game::enemies::PatrolTypes> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names{"MoveToPoint", "RotateToPoint"};
    return &names;
  }
};
}  // namespace platform

namespace game::enemies {

class PatrollingEnemyController : public RunningEnemyController, public game::destructibles::INoiseReceiver {
 public:
  static constexpr const char* kFloating = "Floating";

  platform::Ref<platform::Rigidbody> mainRb;
  platform::Ref<platform::Collider> hitbox;
  platform::Ref<platform::Transform> pointsContainer;
  std::vector<platform::Ref<platform::Transform>> patrolPoints;
  PatrolTypes patrolType = PatrolTypes::MoveToPoint;
  float patrollingDuration = 3;
  platform::Ref<game::capture::ColliderListener> noiseReceiverZone;
  platform::Ref<platform::GameObject> noiseCreatorObj;
  platform::Color pointsGizmoColor{0, 1, 0, 1};
  float pointsGizmoRadius = 1;

  static void Reflect(platform::TypeBuilder<PatrollingEnemyController>& t);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Capture() override;
  void Push() override;
  void KillEnemy() override;
  void ResetCaptureProgress() override;
  void StopDoSomeJob() override;
  void OnSpawnPointReturn() override;
  void Enable() override;

  // INoiseReceiver
  game::capture::ColliderListener* NoiseReceiverZone() const override { return noiseReceiverZone.Get(); }
  void ReactToNoise(platform::Vector3 noisePosition) override;

  platform::Transform* CurrentPatrolPoint() const { return _currentPatrolPoint.Get(); }
  // How many noise sources this enemy listens to.
  size_t HeardSourceCount() const { return _heard.size(); }

 private:
  struct HeardSource {
    game::destructibles::INoiseCreator* creator = nullptr;
    platform::Ref<platform::Component> component;
    int subscription = 0;
  };

  bool IgnoresNoise() const { return _isDead || isCaptured || IsChasing; }
  void OnZoneEnter(platform::Collider& other);
  void OnZoneExit(platform::Collider& other);
  void Listen(game::destructibles::INoiseCreator& creator);
  void Unlisten(game::destructibles::INoiseCreator& creator);
  void UnlistenAll();
  platform::Transform* RandomPatrolPoint();
  void PatrolStep(platform::Vector3 point, bool noisePatrol);
  void StartPatrolPause();
  void OnPatrolPauseEnd();
  void SetArrivalListener(std::function<void()> listener);
  void DropArrivalListener();

  platform::Ref<platform::Transform> _currentPatrolPoint;
  game::destructibles::INoiseCreator* _noiseCreator = nullptr;
  std::vector<HeardSource> _heard;
  int _arrivalListener = 0;
  bool _patrolStarted = false;
};

}  // namespace game::enemies
