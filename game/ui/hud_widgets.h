#pragma once
// Display-only pieces that live inside the game's windows: stage marks, keycard icons, the combo badge, the
// per-stage bars and two step-list scale animators. They read the mission and change nothing in the game.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/tween/ease.h"

namespace platform {
class AspectRatioFitter;
class GameObject;
class Image;
class RectTransform;
}  // namespace platform

namespace game::ui {

// The value is also the child index of the look a stage mark shows.
enum class MissionIndicatorStates : int {
  StageComplete = 0,
  MissionComplete = 1,
  StageInProgress = 2,
  StageNotStarted = 3
};

// A stage mark: four children, one look per state in the order above.
class MissionStageIndicator : public platform::Component {
 public:
  static void Reflect(platform::TypeBuilder<MissionStageIndicator>&) {}
  // A state without a matching child leaves every look off.
  void UpdateVisual(MissionIndicatorStates state);
  // The state whose look is on, or -1.
  int ShownState() const;
};

class KeyCardUI : public platform::Component {
 public:
  platform::Ref<platform::GameObject> collectedGO;
  platform::Ref<platform::GameObject> notCollectedGO;
  bool isCollectedAndActive = false;

  static void Reflect(platform::TypeBuilder<KeyCardUI>& t);
  void ChangeVisual(bool isCollected);
};

class TargetArrowUI : public platform::Component {
 public:
  platform::Ref<platform::Image> image;

  static void Reflect(platform::TypeBuilder<TargetArrowUI>& t);
  // Keeps the colour, sets its alpha.
  void ChangeOpaque(float evaluate);
};

// One combo badge picture: a sprite and its height in pixels (which sets the badge's aspect).
struct ComboPicture {
  std::string sprite;
  platform::Vector2 size{512, 256};
  static void Reflect(platform::StructBuilder<ComboPicture>& s) {
    s.Field("sprite", &ComboPicture::sprite).Field("size", &ComboPicture::size);
  }
};

class ComboUIHandler : public platform::Component {
 public:
  std::vector<ComboPicture> comboTypes;
  platform::Ref<platform::Image> comboImage;
  platform::Ref<platform::AspectRatioFitter> aspectRatioFitter;
  float hideDuration = 0.3f;

  static void Reflect(platform::TypeBuilder<ComboUIHandler>& t);
  // A random badge; its aspect keeps a nominal width of 512. No pictures: unchanged.
  void SetComboText();
  void EnableComboUI(bool isActive);
  // Shrinks to nothing, then hides. A later EnableComboUI(true) does not stop the shrink.
  void Hide();
};

// A bar per mission stage, coloured by how far the mission got.
class LevelMissionProgressBarManager : public platform::Component {
 public:
  platform::Color stageCompleteColor{0, 0, 0, 0};
  platform::Color defaultStageColor{0, 0, 0, 0};
  platform::Color currentStageColor{1, 0, 0, 1};
  platform::Ref<platform::RectTransform> barsContainer;
  std::string barPrefab;  // template path; its first child carries the coloured image
  std::vector<platform::Ref<platform::Image>> bars;

  static void Reflect(platform::TypeBuilder<LevelMissionProgressBarManager>& t);
  void Start() override;
  void OnDestroy() override;

  void CreateBars(int stages);
  void ResetBars();
  void UpdateBars();

 private:
  platform::Ref<platform::Component> _subscribed;
};

class SmartUIScaler : public platform::Component {
 public:
  struct ScaleSequence {
    float duration = 0.2f;
    float delayDuration = 0;
    platform::Ease ease = platform::Ease::OutQuad;
    platform::Vector2 scale{1, 1};
    float Duration() const { return duration; }
    float DelayDuration() const { return delayDuration; }
    platform::Ease GetEase() const { return ease; }
    platform::Vector2 Scale() const { return scale; }
    static void Reflect(platform::StructBuilder<ScaleSequence>& s);
  };

  bool playOnAwake = false;
  bool playWithLoop = false;
  int loops = 0;
  bool destroyAfterComplete = true;
  platform::Ref<platform::RectTransform> someRectTransform;
  platform::Vector2 defaultScale{1, 1};
  std::vector<ScaleSequence> sequences;

  static void Reflect(platform::TypeBuilder<SmartUIScaler>& t);
  void Awake() override;
  void Play(std::function<void()> onComplete = {});
  // Completes the running sequence at once (its destruction included), then restores the default scale.
  void Stop();

 private:
  void Finish(const std::function<void()>& onComplete);
  bool _running = false;
  std::function<void()> _onComplete;
};

class ComboTextScaler : public platform::Component {
 public:
  struct ComboSequence {
    platform::Vector2 scale{1, 1};
    float duration = 0.1f;
    float delayForNextSequence = 0;
    static void Reflect(platform::StructBuilder<ComboSequence>& s);
  };

  std::vector<ComboSequence> comboSequences;
  std::vector<ComboSequence> hideSequences;
  platform::Ref<platform::RectTransform> scalable;

  static void Reflect(platform::TypeBuilder<ComboTextScaler>& t);
  void PlayerSequences(std::function<void()> onComplete = {});
  void Hide(std::function<void()> onComplete = {});

 private:
  void Run(const std::vector<ComboSequence>& steps, std::function<void()> onComplete);
};

}  // namespace game::ui
