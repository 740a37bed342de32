/*
 * Keeps one spawned object at a time in a loop driven by animation. A trigger starts the spawner's
 * clip, the clip's event calls Spawn, and the end of the copy's life starts the next trigger after
 * spawnDelay. Start sends the first trigger without delay. A preview object marks the spawn point
 * until the first spawn hides it, and is rebuilt when the spawner is enabled again. The delayed
 * and live-end callbacks hold the spawner through a reference they check, so they do nothing once
 * it is gone.
 */
#include "game/enemies/spawner.h"

#include "game/destructibles/b_wall_manager.h"
#include "game/destructibles/i_spawn.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_manager.h"
#include "game/flow/level_data_checks.h"
#include "game/player/animator_event_listener.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/render/particle_system.h"
#include "platform/scene/resources.h"
#include "toolkit/timing/j_tween.h"

namespace game::enemies {

using game::flow::RequireNonNegative;

namespace {
game::destructibles::ISpawn* SpawnOf(platform::GameObject& go) {
  return go.GetComponent<game::destructibles::ISpawn>();
}
}  // namespace

void Spawner::Reflect(platform::TypeBuilder<Spawner>& t) {
  t.Field("spawnPrefab", &Spawner::spawnPrefab)
      .Field("previewPrefab", &Spawner::previewPrefab)
      .Field("spawnDelay", &Spawner::spawnDelay)
      .Field("spawnPoint", &Spawner::spawnPoint)
      .Field("isEnabled", &Spawner::isEnabled)
      .Field("spawnEffect", &Spawner::spawnEffect)
      .Field("spawnerAnimator", &Spawner::spawnerAnimator)
      .Field("animatorEventListener", &Spawner::animatorEventListener)
      .Operation("Disable", &Spawner::Disable)
      .Operation("Enable", &Spawner::Enable)
      .Operation("Spawn", &Spawner::Spawn);
}

bool Spawner::IsSet() const {
  return spawnPoint.Get() && !spawnPrefab.empty();
}

// Returns the ISpawn of the template itself, not of a live copy; it serves to tell whether the
// prefab can be spawned.
game::destructibles::ISpawn* Spawner::ToSpawn() const {
  platform::GameObject* tpl = spawnPrefab.empty() ? nullptr : platform::Resources::Load(spawnPrefab);
  return tpl ? SpawnOf(*tpl) : nullptr;
}

// The reference is kept as a Component and cast across to the interface here, so an empty
// reference gives null.
game::destructibles::ISpawn* Spawner::Spawned() const {
  return dynamic_cast<game::destructibles::ISpawn*>(_spawned.Get());
}

void Spawner::Start() {
  RequireNonNegative("Spawner", gameObject(), "spawnDelay", spawnDelay, 0);
  // Without a point or a prefab name _started stays false, so later enables build no preview
  // either.
  if (!IsSet()) return;
  // Only reports the problem; set-up goes on, and Spawn makes the same check before it creates
  // anything.
  if (!ToSpawn())
    platform::Log::Error(gameObject().Name() + ": Spawner field spawnPrefab '" + spawnPrefab +
                         "' is not a template with an ISpawn; nothing is spawned");
  if (auto* listener = animatorEventListener.Get()) {
    // Remembered so that OnDestroy removes the subscription from this listener even if the field
    // has changed since.
    _subscribedAnimator.Reset(listener);
    _animatorSubscription =
        listener->OnAnimationEvent.Add([this](const std::string& key) { HandleAnimationEvent(key); }, this);
  }
  _started = true;
  StartSpawnAnimation(0);
  RebuildPreview();
}

void Spawner::OnEnable() {
  // The preview is rebuilt on every enable after the first frame's set-up.
  if (_started) RebuildPreview();
}

void Spawner::OnDestroy() {
  UnsubscribeSpawned();
  if (auto* listener = _subscribedAnimator.Get()) listener->OnAnimationEvent.Remove(_animatorSubscription);
  DestroyPreview();
}

// Only lifts the flag and sends no trigger. A live end that came while the spawner was disabled is
// not made up for.
void Spawner::Enable() {
  isEnabled = true;
}

// The flag is read when the delay starts, not when it ends. A delay of 0 sends the trigger within
// this call; 3 sends it three seconds later.
void Spawner::StartSpawnAnimation(float delay) {
  if (!isEnabled) return;
  if (delay == 0) {
    SetSpawnTrigger();
    return;
  }
  // Tied to this spawner: after a scene reload the old spawner is gone and the call is dropped.
  platform::Ref<Spawner> self(this);
  toolkit::timing::JTween::DoAfter(
      delay,
      [self] {
        if (Spawner* s = self.Get()) s->SetSpawnTrigger();
      },
      this);
}

void Spawner::SetSpawnTrigger() {
  if (platform::Animator* a = spawnerAnimator.Get()) a->SetTrigger(kSpawnTrigger);
}

void Spawner::HandleAnimationEvent(const std::string& key) {
  if (key == kSpawnEvent) Spawn();
}

void Spawner::Spawn() {
  if (!IsSet()) return;
  if (platform::ParticleSystem* effect = spawnEffect.Get()) effect->Play(true);
  platform::Transform& point = *spawnPoint.Get();
  const platform::Vector3 position = point.Position();
  const platform::Quaternion rotation = point.Rotation();
  if (platform::GameObject* preview = _preview.Get()) preview->SetActive(false);
  if (platform::Component* previous = _spawned.Get()) {
    // Unsubscribed before it is destroyed, so that the removal cannot count as a live end and
    // start another spawn.
    UnsubscribeSpawned();
    if (dynamic_cast<EnemyController*>(previous) ||
        dynamic_cast<game::destructibles::BWallManager*>(previous))
      platform::Destroy(&previous->gameObject());
  }
  // Cleared before the template is checked, so a failed spawn leaves no reference to the previous
  // object.
  _spawned.Reset(nullptr);
  spawnedObject.Reset(nullptr);
  platform::GameObject* tpl = platform::Resources::Load(spawnPrefab);
  // Checked on the template, so no copy is placed that could not report its live end.
  if (!tpl || !SpawnOf(*tpl)) return;
  platform::GameObject* copy = platform::Instantiate(*tpl, position, rotation);
  game::destructibles::ISpawn* spawned = copy ? SpawnOf(*copy) : nullptr;
  if (!spawned) return;
  _spawned.Reset(dynamic_cast<platform::Component*>(spawned));
  spawnedObject.Reset(copy);
  if (auto* enemy = copy->GetComponent<EnemyController>()) {
    // Switched off before EnemyManager takes it into the scene; keep this order.
    enemy->Disable();
    EnemyManager::JoinInScene(*enemy);
  }
  platform::Ref<Spawner> self(this);
  // spawnDelay is read when the life ends, so a change made in the meantime counts.
  _liveEndSubscription = spawned->OnLiveEnd().Add(
      [self] {
        if (Spawner* s = self.Get()) s->StartSpawnAnimation(s->spawnDelay);
      },
      this);
  platform::Trace::Emit("Spawned", {{"spawner", gameObject().Name()}, {"template", spawnPrefab}});
}

// Works without a live object too: then only the stored id is cleared.
void Spawner::UnsubscribeSpawned() {
  if (game::destructibles::ISpawn* s = Spawned()) s->OnLiveEnd().Remove(_liveEndSubscription);
  _liveEndSubscription = 0;
}

// Removes the old preview first, so there is at most one. The new one becomes a child of the
// spawner but takes the spawn point's position and rotation.
void Spawner::RebuildPreview() {
  DestroyPreview();
  platform::Transform* point = spawnPoint.Get();
  if (!point || previewPrefab.empty()) return;
  platform::GameObject* tpl = platform::Resources::Load(previewPrefab);
  if (!tpl) {
    platform::Log::Error(gameObject().Name() + ": Spawner field previewPrefab '" + previewPrefab +
                         "' is not a template; no preview is shown");
    return;
  }
  _preview.Reset(platform::Instantiate(*tpl, point->Position(), point->Rotation(), &transform()));
}

// Destroyed immediately, so the old preview is gone before RebuildPreview places the next one.
void Spawner::DestroyPreview() {
  if (platform::GameObject* preview = _preview.Get()) platform::DestroyImmediate(preview);
  _preview.Reset(nullptr);
}

}  // namespace game::enemies
