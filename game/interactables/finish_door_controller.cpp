/*
 * Ties a door to the keycards under its playground and to the stage it belongs to. Init gathers
 * the cards and subscribes to the trigger, the cards and the stage; the stage's start and
 * completion then call Activate and Deactivate, which open and close the keycard window. Each
 * arriving card refreshes the icons and reports through keyCardsUsed, while the door itself waits
 * for the player in the trigger. Subscriptions are remembered by their source, so Unsubscribe can
 * undo them from both Init and OnDestroy.
 */
#include "game/interactables/finish_door_controller.h"

#include <algorithm>

#include "game/capture/collider_listener.h"
#include "game/interactables/i_key_card_counter.h"
#include "game/interactables/key_card_controller.h"
#include "game/missions/mission_manager.h"
#include "game/missions/mission_stage.h"
#include "game/player/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "toolkit/timing/j_tween.h"
#include "toolkit/windows/window_controller.h"
#include "toolkit/windows/windows_manager.h"

namespace game::interactables {

void FinishDoorController::Reflect(platform::TypeBuilder<FinishDoorController>& t) {
  t.Field("keyCardsUsed", &FinishDoorController::keyCardsUsed)
      .Field("onDoorOpen", &FinishDoorController::onDoorOpen)
      .Field("Playground", &FinishDoorController::playground)
      .Field("doorAnimator", &FinishDoorController::doorAnimator)
      .Field("doorIndicator", &FinishDoorController::doorIndicator)
      .Field("doorIndicatorClosedMaterial", &FinishDoorController::doorIndicatorClosedMaterial)
      .Field("doorIndicatorOpenMaterial", &FinishDoorController::doorIndicatorOpenMaterial)
      .Field("closeMaterialChangeDelay", &FinishDoorController::closeMaterialChangeDelay)
      .Field("openVFX", &FinishDoorController::openVFX)
      .Field("doorCenter", &FinishDoorController::doorCenter)
      .Field("doorOpenTrigger", &FinishDoorController::doorOpenTrigger)
      .Operation("OpenDoor", &FinishDoorController::OpenDoor)
      .Operation("CloseDoor", &FinishDoorController::CloseDoor);
}

// Matches by playground rather than taking the current stage straight away, because Init may run
// while another stage is current. A door without a playground matches no stage and gets the
// current one, or null without a mission.
game::missions::MissionStage* FinishDoorController::OwnStage() const {
  game::missions::MissionManager* mission = game::missions::MissionManager::OfLevel();
  if (!mission) return nullptr;
  // The stage whose playground holds the door; the current one when no stage names it.
  for (const auto& s : mission->missionStages)
    if (game::missions::MissionStage* stage = s.Get();
        stage && stage->playground && stage->playground == Playground())
      return stage;
  return mission->CurrentMissionStage();
}

// The playground must be set before this call: without it no cards are found, and an empty list
// counts as complete.
void FinishDoorController::Init() {
  // A second Init (the stage prepared again) must not double the subscriptions or the card list.
  Unsubscribe();
  if (game::capture::ColliderListener* trigger = doorOpenTrigger.Get()) {
    trigger->OnTriggerStayEvent.Add(this, &FinishDoorController::OnDoorTriggerStay);
    _subscribedTrigger.Reset(trigger);
  }
  // Cleared after Unsubscribe, which still needs the old list to detach from those cards.
  _keyCards.clear();
  if (platform::Transform* root = Playground())
    for (KeyCardController* card : root->gameObject().GetComponentsInChildren<KeyCardController>(true)) {
      _keyCards.emplace_back(card);
      card->OnCollectAnimationComplete().Add(this, &FinishDoorController::OnKeyCardArrived);
    }
  if (game::missions::MissionStage* stage = OwnStage()) {
    // The stage may outlive the door, so its listeners hold a Ref and do nothing once the door is
    // gone.
    platform::Ref<FinishDoorController> self(this);
    _stageStartListener = stage->onStageStart.AddListener([self] {
      if (FinishDoorController* door = self.Get()) door->Activate();
    });
    _stageCompleteListener = stage->onStageComplete.AddListener([self] {
      if (FinishDoorController* door = self.Get()) door->Deactivate();
    });
    // The two listener ids mean something for this stage alone, so it is stored with them;
    // Unsubscribe uses the ids just when this ref is alive.
    _subscribedStage.Reset(stage);
  }
}

// Works from the remembered trigger, cards and stage, not from the level data or a new OwnStage
// lookup, which could give a different answer by now. Sources already destroyed are skipped, and
// on a first Init there is nothing to remove.
void FinishDoorController::Unsubscribe() {
  if (game::capture::ColliderListener* trigger = _subscribedTrigger.Get())
    trigger->OnTriggerStayEvent.Remove(this, &FinishDoorController::OnDoorTriggerStay);
  _subscribedTrigger.Reset();
  for (const auto& c : _keyCards)
    if (KeyCardController* card = c.Get())
      card->OnCollectAnimationComplete().Remove(this, &FinishDoorController::OnKeyCardArrived);
  if (game::missions::MissionStage* stage = _subscribedStage.Get()) {
    stage->onStageStart.RemoveListener(_stageStartListener);
    stage->onStageComplete.RemoveListener(_stageCompleteListener);
  }
  _subscribedStage.Reset();
}

void FinishDoorController::OnDestroy() {
  Unsubscribe();
}

void FinishDoorController::Activate() {
  auto* window = toolkit::windows::WindowsManager::Create<toolkit::windows::WindowController>(
      IKeyCardWindow::kWindowName);
  // Stored before the IKeyCardWindow check, so Deactivate can close the window even when it lacks
  // that component.
  _createdKeyCardWindow.Reset(window);
  auto* keyCards = window ? window->gameObject().GetComponent<IKeyCardWindow>() : nullptr;
  if (!keyCards) return;
  platform::Ref<IKeyCardWindow> ref(keyCards);
  // Init is put off by the window's animationTime, while the card count and arrows below are
  // handed over without waiting for it. The Ref covers a window closed and destroyed before the
  // delay ends.
  toolkit::timing::JTween::DoAfter(
      window->animationTime,
      [ref] {
        if (IKeyCardWindow* w = ref.Get()) w->Init();
      },
      this);
  // Relies on Init having filled _keyCards; activated earlier, the window would be told there are
  // zero cards.
  keyCards->AddKeyCards(static_cast<int>(_keyCards.size()));
  keyCards->InitArrows(_keyCards, keyCardsUsed, doorCenter.Get());
}

void FinishDoorController::Deactivate() {
  if (toolkit::windows::WindowController* window = _createdKeyCardWindow.Get()) window->CloseWindow();
}

bool FinishDoorController::AllKeyCardsArrived() const {
  // A card that no longer exists can never arrive; it must not lock the door for good.
  return std::all_of(_keyCards.begin(), _keyCards.end(), [](const platform::Ref<KeyCardController>& c) {
    const KeyCardController* card = c.Get();
    // all_of is true for an empty list, which is what lets a door without cards open.
    return !card || card->IsCollectAnimationComplete();
  });
}

int FinishDoorController::CollectedKeyCards() const {
  return static_cast<int>(
      std::count_if(_keyCards.begin(), _keyCards.end(), [](const platform::Ref<KeyCardController>& c) {
        const KeyCardController* card = c.Get();
        // A destroyed card is not counted here although AllKeyCardsArrived accepts it. With three
        // cards, one of them destroyed, this returns 2 at most while that check can already be
        // true.
        return card && card->IsCollected();
      }));
}

void FinishDoorController::OnKeyCardArrived() {
  toolkit::windows::WindowController* window = _createdKeyCardWindow.Get();
  IKeyCardCounter* counter = window ? window->gameObject().GetComponent<IKeyCardCounter>() : nullptr;
  // Falls back to a counter found elsewhere when the window is missing, closed or has none of its
  // own.
  if (!counter) counter = FindKeyCardCounter();
  if (counter) counter->UpdateIcons(CollectedKeyCards());
  // Fired for each arrival, even without a counter to update. With three existing cards it sends
  // false, false, then true.
  keyCardsUsed.Invoke(AllKeyCardsArrived());
}

// Bound to the stay event, so a player already waiting at the door when the last card lands gets
// it opened without stepping out and back in.
void FinishDoorController::OnDoorTriggerStay(platform::Collider& other) {
  if (!other.gameObject().GetComponent<game::player::PlayerController>()) return;
  if (!AllKeyCardsArrived()) return;
  // Switched off before opening, so further stay events do not play the opening again.
  if (game::capture::ColliderListener* trigger = doorOpenTrigger.Get())
    trigger->gameObject().SetActive(false);
  OpenDoor();
}

// Checks neither the cards nor an earlier opening: it is also a registered operation, and each
// call replays the animation, effect and event. The once-only rule lives in OnDoorTriggerStay.
void FinishDoorController::OpenDoor() {
  if (platform::MeshRenderer* indicator = doorIndicator.Get(); indicator && doorIndicatorOpenMaterial)
    indicator->SetSharedMaterial(doorIndicatorOpenMaterial);
  if (platform::Animator* animator = doorAnimator.Get()) animator->SetTrigger(kOpen);
  if (platform::ParticleSystem* vfx = openVFX.Get()) vfx->Play();
  platform::Trace::Emit("DoorOpened", {{"door", gameObject().Name()}});
  onDoorOpen.Invoke();
}

void FinishDoorController::CloseDoor() {
  if (platform::Animator* animator = doorAnimator.Get()) animator->SetTrigger(kClose);
  // The animation starts at once and the indicator follows after closeMaterialChangeDelay, one
  // second by default. The trigger is not switched back on, so a door closed this way does not
  // reopen by itself when the player returns.
  toolkit::timing::JTween::DoAfter(
      closeMaterialChangeDelay,
      [this] {
        if (platform::MeshRenderer* indicator = doorIndicator.Get(); indicator && doorIndicatorClosedMaterial)
          indicator->SetSharedMaterial(doorIndicatorClosedMaterial);
      },
      this);
}

}  // namespace game::interactables
