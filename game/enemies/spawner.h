#pragma once
// Keeps one object of a kind alive at spawnPoint: an enemy, a barrel, a box or a breakable wall made from
// spawnPrefab (its root carries an ISpawn). Until the first spawn a preview model stands at the spot. Each
// time the spawned object's life ends, after spawnDelay seconds of game time (0: in the same call) the
// trigger "Spawn" is set on spawnerAnimator; the animation's "Spawn" event then makes the next object: the
// previous enemy body or broken wall goes as the new one appears (barrels and boxes remove themselves).
// Spawned enemies stand still (Disable) and join the level's enemy registry. A disabled spawner starts no
// spawning animation; a delayed start whose spawner is gone (a scene reload) never runs.
//
// Trace: "Spawned" with "spawner" and "template" per object made.
#include <string>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {
class Animator;
class GameObject;
class ParticleSystem;
}  // namespace platform

namespace game::player {
class AnimatorEventListener;
}

namespace game::destructibles {
class ISpawn;
}

namespace game::enemies {

class Spawner : public platform::Component {
 public:
  static constexpr const char* kSpawnTrigger = "Spawn";
  static constexpr const char* kSpawnEvent = "Spawn";

  // Level data.
  std::string spawnPrefab;    // template path; must carry an ISpawn
  std::string previewPrefab;  // template path of the model shown before the first spawn
  float spawnDelay = 0;       // seconds
  platform::Ref<platform::Transform> spawnPoint;
  bool isEnabled = true;
  platform::Ref<platform::ParticleSystem> spawnEffect;
  platform::Ref<platform::Animator> spawnerAnimator;
  platform::Ref<game::player::AnimatorEventListener> animatorEventListener;
  platform::Ref<platform::GameObject> spawnedObject;  // read-only

  static void Reflect(platform::TypeBuilder<Spawner>& t);

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  void Disable() { isEnabled = false; }
  void Enable();

  // The ISpawn of the spawn template, or null.
  game::destructibles::ISpawn* ToSpawn() const;
  game::destructibles::ISpawn* Spawned() const;
  platform::GameObject* PreviewInstance() const { return _preview.Get(); }
  // The "Spawn" event's work (also reachable from content).
  void Spawn();
  void HandleAnimationEvent(const std::string& key);

 private:
  bool IsSet() const;
  void StartSpawnAnimation(float delay);
  void SetSpawnTrigger();
  void RebuildPreview();
  void DestroyPreview();
  void UnsubscribeSpawned();

  platform::Ref<platform::Component> _spawned;  // the ISpawn component
  platform::Ref<platform::GameObject> _preview;
  platform::Ref<game::player::AnimatorEventListener> _subscribedAnimator;
  int _animatorSubscription = 0;
  int _liveEndSubscription = 0;
  bool _started = false;
};

}  // namespace game::enemies
