/*
 * Shows a world-space text while the player is between two triggers, then removes itself. Awake
 * hides the text and switches the exit trigger off; OnEnter grows the text and swaps the triggers;
 * OnExit shrinks it and destroys the object. The two flags let each step happen once, in that
 * order.
 */
#include "game/missions/simple_tutorial.h"

#include "game/capture/collider_listener.h"
#include "game/player/player_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"

namespace game::missions {

namespace {
// Looks only at the collider's own object, so a collider on a child of the player does not count.
bool IsPlayer(platform::Collider& other) {
  return other.gameObject().GetComponent<game::player::PlayerController>() != nullptr;
}
}  // namespace

void SimpleTutorial::Reflect(platform::TypeBuilder<SimpleTutorial>& t) {
  t.Field("tutorialText", &SimpleTutorial::tutorialText)
      .Field("tutorialShowDuration", &SimpleTutorial::tutorialShowDuration)
      .Field("tutorialHideDuration", &SimpleTutorial::tutorialHideDuration)
      .Field("showEase", &SimpleTutorial::showEase)
      .Field("hideEase", &SimpleTutorial::hideEase)
      .Field("enterTrigger", &SimpleTutorial::enterTrigger)
      .Field("exitTrigger", &SimpleTutorial::exitTrigger);
}

void SimpleTutorial::Awake() {
  if (auto* enter = enterTrigger.Get()) enter->OnTriggerEnterEvent.Add(this, &SimpleTutorial::OnEnter);
  if (auto* exit = exitTrigger.Get()) {
    exit->OnTriggerEnterEvent.Add(this, &SimpleTutorial::OnExit);
    exit->gameObject().SetActive(false);
  }
  if (platform::Transform* text = tutorialText.Get()) {
    // The authored scale must be read before it is zeroed, since the grow tween uses it as its
    // target.
    _defaultScale = text->LocalScale();
    text->SetLocalScale(platform::Vector3());
  }
}

void SimpleTutorial::OnDestroy() {
  if (auto* enter = enterTrigger.Get()) enter->OnTriggerEnterEvent.Remove(this, &SimpleTutorial::OnEnter);
  if (auto* exit = exitTrigger.Get()) exit->OnTriggerEnterEvent.Remove(this, &SimpleTutorial::OnExit);
  _tween.Kill();
}

void SimpleTutorial::OnEnter(platform::Collider& other) {
  if (_isShown || !IsPlayer(other)) return;
  _isShown = true;
  if (auto* enter = enterTrigger.Get()) enter->gameObject().SetActive(false);
  if (auto* exit = exitTrigger.Get()) exit->gameObject().SetActive(true);
  if (platform::Transform* text = tutorialText.Get())
    _tween = platform::Tweens::Scale(*text, _defaultScale, tutorialShowDuration)->SetEase(showEase);
}

void SimpleTutorial::OnExit(platform::Collider& other) {
  // The exit trigger stays active during the shrink, so a second entry has to be ignored here.
  if (!_isShown || _isHiding || !IsPlayer(other)) return;
  _isHiding = true;
  // With a 0.5 s grow, an exit after 0.2 s would otherwise leave two tweens driving the same
  // scale.
  _tween.Kill();
  // The callback holds a ref instead of this, because the object may be gone before the tween
  // ends.
  platform::Ref<platform::GameObject> self(&gameObject());
  platform::Transform* text = tutorialText.Get();
  if (!text) {
    // With no text there is no tween to wait for, so the object goes at once.
    platform::Destroy(&gameObject());
    return;
  }
  _tween = platform::Tweens::Scale(*text, platform::Vector3(), tutorialHideDuration)
               ->SetEase(hideEase)
               ->OnComplete([self] {
                 if (platform::GameObject* go = self.Get()) platform::Destroy(go);
               });
}

}  // namespace game::missions
