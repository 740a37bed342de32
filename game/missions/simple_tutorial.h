#pragma once
// A piece of text standing in the world: it grows when the player enters the enter trigger and shrinks
// away when the player reaches the exit trigger, which stays switched off until the text has shown, so
// reaching the exit first does nothing. The tutorial's object is removed once the text has shrunk.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class Collider;
class Transform;
}  // namespace platform

namespace game::capture {
class ColliderListener;
}

namespace game::missions {

class SimpleTutorial : public platform::Component {
 public:
  platform::Ref<platform::Transform> tutorialText;  // level data: the world-space text object
  float tutorialShowDuration = 0.5f;                // seconds of the grow tween
  float tutorialHideDuration = 0.5f;                // seconds of the shrink tween
  platform::Ease showEase = platform::Ease::OutBack;
  platform::Ease hideEase = platform::Ease::InBack;
  platform::Ref<game::capture::ColliderListener> enterTrigger;  // level data: shows the text
  platform::Ref<game::capture::ColliderListener> exitTrigger;   // level data: hides it, removes the tutorial

  static void Reflect(platform::TypeBuilder<SimpleTutorial>& t);

  void Awake() override;
  void OnDestroy() override;

  bool IsShown() const { return _isShown; }
  bool IsHiding() const { return _isHiding; }

 private:
  void OnEnter(platform::Collider& other);
  void OnExit(platform::Collider& other);

  platform::Vector3 _defaultScale;
  platform::TweenHandle _tween;
  bool _isShown = false;
  bool _isHiding = false;
};

}  // namespace game::missions
