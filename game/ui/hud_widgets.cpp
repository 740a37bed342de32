/*
 * Switches child objects, recolours images and runs scale tweens for small pieces of the game's
 * UI. The stage bars take their data from the level's MissionManager: they are built and painted
 * at Start, then repainted on the stage-complete event until the component is destroyed. The other
 * pieces wait for calls, apart from a scaler set to play on awake. Both step-list scalers set
 * themselves as the target of their sequence, which is how a new run finds and kills the previous
 * one.
 */
#include "game/ui/hud_widgets.h"

#include "game/missions/mission_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/scene/resources.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/ratio_fitter.h"
#include "platform/ui/rect_transform.h"
#include "toolkit/timing/game_object_extensions.h"

namespace game::ui {

// Turns every child off before turning one on, so at most one look shows, whatever was on before.
// The range check covers a mark with fewer children than states: with two children,
// StageInProgress (2) shows nothing.
void MissionStageIndicator::UpdateVisual(MissionIndicatorStates state) {
  platform::Transform& t = transform();
  const int index = static_cast<int>(state);
  for (int i = 0; i < t.ChildCount(); ++i) t.GetChild(i)->gameObject().SetActive(false);
  if (index >= 0 && index < t.ChildCount()) t.GetChild(index)->gameObject().SetActive(true);
}

// Reads the answer from the children's own active flags, first match wins, so no stored state has
// to be kept in step with UpdateVisual.
int MissionStageIndicator::ShownState() const {
  const platform::Transform& t = transform();
  for (int i = 0; i < t.ChildCount(); ++i)
    if (t.GetChild(i)->gameObject().ActiveSelf()) return i;
  return -1;
}

void KeyCardUI::Reflect(platform::TypeBuilder<KeyCardUI>& t) {
  t.Field("collectedGO", &KeyCardUI::collectedGO)
      .Field("notCollectedGO", &KeyCardUI::notCollectedGO)
      .Field("isCollectedAndActive", &KeyCardUI::isCollectedAndActive);
}

// Either look may be unset; the flag is recorded regardless.
void KeyCardUI::ChangeVisual(bool isCollected) {
  isCollectedAndActive = isCollected;
  if (collectedGO) collectedGO->SetActive(isCollected);
  if (notCollectedGO) notCollectedGO->SetActive(!isCollected);
}

void TargetArrowUI::Reflect(platform::TypeBuilder<TargetArrowUI>& t) {
  t.Field("image", &TargetArrowUI::image);
}

void TargetArrowUI::ChangeOpaque(float evaluate) {
  if (image) image->color.a = evaluate;
}

void ComboUIHandler::Reflect(platform::TypeBuilder<ComboUIHandler>& t) {
  t.Field("comboTypes", &ComboUIHandler::comboTypes)
      .Field("comboImage", &ComboUIHandler::comboImage)
      .Field("aspectRatioFitter", &ComboUIHandler::aspectRatioFitter)
      .Field("hideDuration", &ComboUIHandler::hideDuration)
      .Operation("SetComboText", &ComboUIHandler::SetComboText)
      .Operation("Hide", &ComboUIHandler::Hide);
}

// Takes sprite and ratio from the same picture so that they match. Only the height enters the
// ratio: 256 gives 512 / 256 = 2, 128 gives 4.
void ComboUIHandler::SetComboText() {
  if (comboTypes.empty()) return;
  // The index is guarded only from below, so this relies on Range leaving out its upper bound.
  const int index = platform::Random::Range(0, static_cast<int>(comboTypes.size()));
  const ComboPicture& picture = comboTypes[static_cast<size_t>(index < 0 ? 0 : index)];
  if (comboImage) {
    comboImage->sprite = picture.sprite;
    comboImage->spriteSize = picture.size;
  }
  // A picture without a height would give an infinite ratio.
  if (aspectRatioFitter && picture.size.y > 0) aspectRatioFitter->aspectRatio = 512.0f / picture.size.y;
}

void ComboUIHandler::EnableComboUI(bool isActive) {
  gameObject().SetActive(isActive);
  // Hide leaves the scale at zero, so without this a badge shown again would be active but
  // invisible.
  if (isActive) transform().SetLocalScale(platform::Vector3::One());
}

// The object is switched off only when the shrink completes, hideDuration later. The callback
// checks its Ref because the component may be gone by then.
void ComboUIHandler::Hide() {
  platform::Ref<ComboUIHandler> self(this);
  platform::Tweens::Scale(transform(), 0.0f, hideDuration)->SetTarget(&gameObject())->OnComplete([self] {
    if (self) self->gameObject().SetActive(false);
  });
}

void LevelMissionProgressBarManager::Reflect(platform::TypeBuilder<LevelMissionProgressBarManager>& t) {
  t.Field("stageCompleteColor", &LevelMissionProgressBarManager::stageCompleteColor)
      .Field("defaultStageColor", &LevelMissionProgressBarManager::defaultStageColor)
      .Field("currentStageColor", &LevelMissionProgressBarManager::currentStageColor)
      .Field("barsContainer", &LevelMissionProgressBarManager::barsContainer)
      .Field("barPrefab", &LevelMissionProgressBarManager::barPrefab);
}

// The bars must exist before they are painted, and ResetBars must come before UpdateBars, which
// leaves the bars of later stages untouched. Without a mission there are no bars and no
// subscription.
void LevelMissionProgressBarManager::Start() {
  missions::MissionManager* mission = missions::MissionManager::OfLevel();
  CreateBars(mission ? mission->TotalStages() : 0);
  ResetBars();
  UpdateBars();
  if (mission) {
    mission->OnStageComplete.Add(this, &LevelMissionProgressBarManager::UpdateBars);
    // Remembered so that OnDestroy unsubscribes from this same object instead of looking up the
    // level's mission again.
    _subscribed.Reset(mission);
  }
}

void LevelMissionProgressBarManager::OnDestroy() {
  // The Ref is typed as a plain Component, hence the cast; with no subscription it yields null and
  // the removal is skipped.
  if (auto* mission = dynamic_cast<missions::MissionManager*>(_subscribed.Get()))
    mission->OnStageComplete.Remove(this, &LevelMissionProgressBarManager::UpdateBars);
  _subscribed.Reset();
}

// Drops the old list and the container's children first, so a repeated call replaces the bars
// instead of adding to them. A missing template is logged only when there were stages to show.
void LevelMissionProgressBarManager::CreateBars(int stages) {
  bars.clear();
  if (!barsContainer) return;
  toolkit::timing::GameObjectExtensions::DestroyAllChildren(barsContainer->gameObject());
  platform::GameObject* tpl = barPrefab.empty() ? nullptr : platform::Resources::Load(barPrefab);
  if (!tpl) {
    if (stages > 0)
      platform::Log::Warning("LevelMissionProgressBarManager on '" + gameObject().Name() +
                             "': field 'barPrefab' names no template ('" + barPrefab + "')");
    return;
  }
  for (int i = 0; i < stages; ++i) {
    platform::GameObject* bar = platform::Instantiate(*tpl, &barsContainer->transform(), false);
    platform::Image* image = nullptr;
    if (bar->transform().ChildCount() > 0)
      image = bar->transform().GetChild(0)->gameObject().GetComponent<platform::Image>();
    // Added even when null, so that entry i stays stage i; the painting methods skip empty
    // entries.
    bars.emplace_back(image);
  }
}

void LevelMissionProgressBarManager::ResetBars() {
  for (auto& bar : bars)
    if (bar) bar->color = defaultStageColor;
}

// With four bars and a current index of 2, bars 0 and 1 turn complete, bar 2 current, and bar 3
// keeps its colour. With an index of 4 all four turn complete and none is current.
void LevelMissionProgressBarManager::UpdateBars() {
  const int current = missions::MissionManager::CurrentStageIndex();
  const int count = static_cast<int>(bars.size());
  for (int i = 0; i < current && i < count; ++i)
    if (bars[static_cast<size_t>(i)]) bars[static_cast<size_t>(i)]->color = stageCompleteColor;
  if (current >= 0 && current < count && bars[static_cast<size_t>(current)])
    bars[static_cast<size_t>(current)]->color = currentStageColor;
}

void SmartUIScaler::ScaleSequence::Reflect(platform::StructBuilder<ScaleSequence>& s) {
  s.Field("duration", &ScaleSequence::duration)
      .Field("delayDuration", &ScaleSequence::delayDuration)
      .Field("ease", &ScaleSequence::ease)
      .Field("scale", &ScaleSequence::scale);
}

void SmartUIScaler::Reflect(platform::TypeBuilder<SmartUIScaler>& t) {
  t.Field("playOnAwake", &SmartUIScaler::playOnAwake)
      .Field("playWithLoop", &SmartUIScaler::playWithLoop)
      .Field("loops", &SmartUIScaler::loops)
      .Field("destroyAfterComplete", &SmartUIScaler::destroyAfterComplete)
      .Field("someRectTransform", &SmartUIScaler::someRectTransform)
      .Field("defaultScale", &SmartUIScaler::defaultScale)
      .Field("sequences", &SmartUIScaler::sequences)
      .Operation("Stop", &SmartUIScaler::Stop);
}

void SmartUIScaler::Awake() {
  if (playOnAwake) Play();
}

// Chains the steps into one sequence, each delay before its own scaling: two steps of 0.2 s with
// delays of 0.1 s take 0.6 s per pass. Without a rect to scale it returns early, and onComplete is
// neither stored nor called.
void SmartUIScaler::Play(std::function<void()> onComplete) {
  platform::Tweens::Kill(this);
  _running = false;
  if (!someRectTransform) return;
  platform::Transform& target = someRectTransform->transform();
  platform::Sequence* sequence = platform::Tweens::NewSequence();
  for (const ScaleSequence& step : sequences) {
    if (step.delayDuration > 0) sequence->AppendInterval(step.delayDuration);
    sequence->Append(
        platform::Tweens::Scale(target, platform::Vector3(step.scale.x, step.scale.y, 0), step.duration)
            ->SetEase(step.ease));
  }
  if (playWithLoop) sequence->SetLoops(loops);
  _running = true;
  // Held in a member, not just in the tween's callback, so that Stop can deliver it too.
  _onComplete = std::move(onComplete);
  platform::Ref<SmartUIScaler> self(this);
  sequence->SetTarget(this)->OnComplete([self] {
    if (self) self->Finish(self->_onComplete);
  });
}

// The common end of a run, reached from the tween's completion and from Stop. The state is cleared
// before the callback, so a Stop made inside it finds nothing running and does not finish twice.
void SmartUIScaler::Finish(const std::function<void()>& onComplete) {
  _running = false;
  // The parameter refers to _onComplete itself, so it has to be copied before that member is
  // emptied, or the callback would be lost.
  std::function<void()> callback = onComplete;
  _onComplete = {};
  if (callback) callback();
  if (destroyAfterComplete) platform::Engine::Get().Destroy(&gameObject());
}

// With nothing running there is no callback and no destruction, but the scale is still reset.
void SmartUIScaler::Stop() {
  if (_running) {
    platform::Tweens::Kill(this);
    Finish(_onComplete);
  }
  if (someRectTransform)
    someRectTransform->transform().SetLocalScale(platform::Vector3(defaultScale.x, defaultScale.y, 0));
}

void ComboTextScaler::ComboSequence::Reflect(platform::StructBuilder<ComboSequence>& s) {
  s.Field("scale", &ComboSequence::scale)
      .Field("duration", &ComboSequence::duration)
      .Field("delayForNextSequence", &ComboSequence::delayForNextSequence);
}

void ComboTextScaler::Reflect(platform::TypeBuilder<ComboTextScaler>& t) {
  t.Field("comboSequences", &ComboTextScaler::comboSequences)
      .Field("hideSequences", &ComboTextScaler::hideSequences)
      .Field("scalable", &ComboTextScaler::scalable);
}

void ComboTextScaler::PlayerSequences(std::function<void()> onComplete) {
  Run(comboSequences, std::move(onComplete));
}

void ComboTextScaler::Hide(std::function<void()> onComplete) {
  Run(hideSequences, std::move(onComplete));
}

// Here the delay follows its step, where SmartUIScaler puts it before. Both lists come through
// this method, so Hide replaces a PlayerSequences run in progress and the reverse. Without
// scalable the old run is still killed, but onComplete is not called.
void ComboTextScaler::Run(const std::vector<ComboSequence>& steps, std::function<void()> onComplete) {
  platform::Tweens::Kill(this);
  if (!scalable) return;
  platform::Transform& target = scalable->transform();
  platform::Sequence* sequence = platform::Tweens::NewSequence();
  for (const ComboSequence& step : steps) {
    sequence->Append(
        platform::Tweens::Scale(target, platform::Vector3(step.scale.x, step.scale.y, 0), step.duration));
    if (step.delayForNextSequence > 0) sequence->AppendInterval(step.delayForNextSequence);
  }
  sequence->SetTarget(this);
  if (onComplete) sequence->OnComplete(std::move(onComplete));
}

}  // namespace game::ui
