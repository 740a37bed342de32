/*
 * Collects segments and triggers, subscribes to them and turns their events into the text of one
 * hint window. Segment and trigger events both arrive at UpdateHint() and ClearHint(), which share
 * _hintWindow and _shownText. Start() first cleans the lists and then subscribes, recording what
 * it subscribed to; OnDestroy() walks those records, not the public lists. Level completion takes
 * a separate path into the saved preferences.
 */
#include "game/missions/tutorial_manager.h"

#include <algorithm>

#include "game/flow/game_manager.h"
#include "game/missions/mission_manager.h"
#include "platform/core/trace.h"
#include "platform/prefs/prefs.h"
#include "toolkit/windows/windows_manager.h"

namespace game::missions {

namespace {

// Compares against the list as it grows, so an item already listed is not added again: [A, B] with
// found [B, C] gives [A, B, C].
template <class T>
void AppendMissing(std::vector<platform::Ref<T>>& list, const std::vector<T*>& found) {
  for (T* item : found)
    if (std::none_of(list.begin(), list.end(), [item](const platform::Ref<T>& r) { return r.Get() == item; }))
      list.emplace_back(item);
}

// Keeps the first of equal entries in their order, so [A, B, A] becomes [A, B]. Empty references
// compare equal too and shrink to one, which Start() skips.
template <class T>
void DropRepeats(std::vector<platform::Ref<T>>& list) {
  std::vector<platform::Ref<T>> kept;
  for (auto& r : list)
    if (std::none_of(kept.begin(), kept.end(), [&](const platform::Ref<T>& k) { return k.Get() == r.Get(); }))
      kept.push_back(r);
  list = std::move(kept);
}

}  // namespace

void TutorialManager::Reflect(platform::TypeBuilder<TutorialManager>& t) {
  t.Field("segments", &TutorialManager::segments)
      .Field("hintTriggers", &TutorialManager::hintTriggers)
      .Operation("ClearHint", &TutorialManager::ClearHint);
}

void TutorialManager::Start() {
  if (game::flow::GameManager* game = MissionManager::FindGameManager()) {
    game->OnLevelComplete.Add(this, &TutorialManager::HandleLevelComplete);
    _game.Reset(game);
  }
  // Must come before the subscriptions: a component present twice would call its handler twice per
  // event.
  DropRepeats(segments);
  DropRepeats(hintTriggers);
  AppendMissing(segments, GetComponentsInChildren<TutorialSegment>());
  AppendMissing(hintTriggers, GetComponentsInChildren<HintTrigger>());

  platform::Ref<TutorialManager> self(this);
  for (auto& ref : segments) {
    TutorialSegment* segment = ref.Get();
    if (!segment) continue;
    const int shown = segment->allTargetsCaptured.AddListener([self](std::string text) {
      if (TutorialManager* m = self.Get()) m->UpdateHint(std::move(text));
    });
    const int cleared = segment->allTargetsPulled.AddListener([self] {
      if (TutorialManager* m = self.Get()) m->ClearHint();
    });
    // These listeners are removed by id, so both ids stay with their segment until OnDestroy().
    _segmentListeners.push_back({ref, {shown, cleared}});
  }
  for (auto& ref : hintTriggers) {
    HintTrigger* trigger = ref.Get();
    if (!trigger) continue;
    trigger->OnPlayerEnteredInTrigger.Add(this, &TutorialManager::UpdateHint);
    trigger->OnDestroyEvent.Add(this, &TutorialManager::ClearHint);
    _subscribedTriggers.push_back(ref);
  }
}

void TutorialManager::OnDestroy() {
  if (game::flow::GameManager* game = _game.Get())
    game->OnLevelComplete.Remove(this, &TutorialManager::HandleLevelComplete);
  _game.Reset();
  for (auto& ref : _subscribedTriggers)
    if (HintTrigger* trigger = ref.Get()) {
      trigger->OnPlayerEnteredInTrigger.Remove(this, &TutorialManager::UpdateHint);
      trigger->OnDestroyEvent.Remove(this, &TutorialManager::ClearHint);
    }
  _subscribedTriggers.clear();
  for (auto& [ref, ids] : _segmentListeners)
    if (TutorialSegment* segment = ref.Get()) {
      segment->allTargetsCaptured.RemoveListener(ids.first);
      segment->allTargetsPulled.RemoveListener(ids.second);
    }
  _segmentListeners.clear();
}

HintWindowBase* TutorialManager::HintWindow() const {
  HintWindowBase* window = _hintWindow.Get();
  // A closing window counts as none, so UpdateHint() does not write into it and ClearHint() does
  // not close it twice.
  return window && !window->IsClosing() ? window : nullptr;
}

void TutorialManager::UpdateHint(std::string text) {
  HintWindowBase* window = HintWindow();
  if (!window) {
    window = toolkit::windows::WindowsManager::Create<HintWindowBase>(kHintWindow);
    _hintWindow.Reset(window);
  }
  if (!window) return;
  window->SetHintText(text);
  _shownText = text;
  platform::Trace::Emit("HintShown", {{"text", _shownText}});
}

void TutorialManager::ClearHint() {
  HintWindowBase* window = HintWindow();
  if (!window) return;
  window->CloseWindow();
  platform::Trace::Emit("HintHidden", {{"text", _shownText}});
}

void TutorialManager::HandleLevelComplete(int) {
  // The level number plays no part; the flag is written at each completion.
  platform::Prefs::SetInt(game::flow::GameManager::kTutorKey, 1);
}

}  // namespace game::missions
