/*
 * Counts player contacts with the trigger and, once the count is reached, opens the chest and
 * fades its renderers out. OnTriggerEnter and the registered TryOpenChest operation share one
 * counter, so a scripted call counts as a visit too. OpenChest fires onChestOpened at once and
 * schedules Dissolve for dissolveAfterTime later, so listeners run before the fade.
 */
#include "game/interactables/chest_controller.h"

#include "game/player/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"

namespace game::interactables {

void ChestController::Reflect(platform::TypeBuilder<ChestController>& t) {
  t.Field("onChestOpened", &ChestController::onChestOpened)
      .Field("onReset", &ChestController::onReset)
      .Field("openTries", &ChestController::openTries)
      .Field("animator", &ChestController::animator)
      .Field("jestOpenVfx", &ChestController::jestOpenVfx)
      .Field("dissolveAfterTime", &ChestController::dissolveAfterTime)
      .Field("dissolveTime", &ChestController::dissolveTime)
      .Field("dissolveRenderers", &ChestController::dissolveRenderers)
      .Operation("TryOpenChest", &ChestController::TryOpenChest);
}

void ChestController::OnTriggerEnter(platform::Collider& other) {
  if (other.gameObject().GetComponent<game::player::PlayerController>()) TryOpenChest();
}

void ChestController::TryOpenChest() {
  if (platform::Animator* a = animator.Get()) a->SetTrigger("Open");
  // With openTries at 3, visits one and two set just "Open"; the third makes 3 >= 3 and also sets
  // "ForceOpen". Zero or less opens on the first visit.
  ++_currentTries;
  if (_currentTries >= openTries) OpenChest();
}

void ChestController::OpenChest() {
  // The counter keeps rising after the opening, so later visits reach this point again; the flag
  // keeps the event and the dissolve from repeating.
  if (_isOpen) return;
  _isOpen = true;
  if (platform::Animator* a = animator.Get()) a->SetTrigger("ForceOpen");
  platform::Tweens::DelayedCall(dissolveAfterTime, [this] { Dissolve(); })->SetTarget(&gameObject());
  platform::Trace::Emit("ChestOpened", {{"chest", gameObject().Name()}});
  onChestOpened.Invoke();
}

void ChestController::Dissolve() {
  for (const auto& r : dissolveRenderers) {
    platform::Renderer* renderer = r.Get();
    if (!renderer) continue;
    platform::Ref<platform::Renderer> ref(renderer);
    // The lambdas hold a Ref because the renderer may be destroyed mid-fade; the getter then
    // reports 1, the end value.
    platform::Tweens::To([ref] { return ref ? ref->Material().GetFloat(kDissolveProperty) : 1.0f; },
                         [ref](float v) {
                           if (ref) ref->Material().SetFloat(kDissolveProperty, v);
                         },
                         1.0f, dissolveTime)
        ->SetTarget(&renderer->gameObject());
    // Switched off as the fade starts, not when it ends.
    if (auto* mesh = renderer->gameObject().GetComponent<platform::MeshCollider>()) mesh->SetEnabled(false);
  }
}

}  // namespace game::interactables
