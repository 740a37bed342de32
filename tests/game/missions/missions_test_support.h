#pragma once
// Shared pieces of the mission tests: stand-ins for the enemy registry and money bags, short window
// templates for the mission's windows, and the scene with a three-stage mission.
#include <string>

#include "game/flow/i_enemy_manager.h"
#include "game/missions/i_money_bag.h"
#include "game/missions/missions_types.h"
#include "game/ui/ui_types.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"
#include "platform/scene/resources.h"
#include "tests/support/scoped_memory_prefs.h"
#include "tests/support/trace_recorder.h"
#include "tests/toolkit/windows/window_test_support.h"

namespace game::missions::testing {

class FakeEnemies : public platform::Component, public game::flow::IEnemyManager {
 public:
  platform::Event<> dead;
  int deaths = 0;
  int TotalNumberOfEnemies() const override { return 10; }
  int DeadEnemiesCount() const override { return deaths; }
  platform::Event<>& OnSomeEnemyIsDeadEvent() override { return dead; }
  void Kill(int count = 1) {
    for (int i = 0; i < count; ++i) {
      ++deaths;
      dead.Invoke();
    }
  }
};

class FakeBag : public platform::Component, public IMoneyBag {
 public:
  platform::Event<> collect;
  platform::Event<>& OnCollectEvent() override { return collect; }
  void Collect() { collect.Invoke(); }
};

inline void RegisterTestTypes() {
  RegisterTypes();
  game::ui::RegisterTypes();  // the shipped windows' components
  auto& r = platform::TypeRegistry::Global();
  r.Add<FakeEnemies>("FakeEnemies");
  r.Add<FakeBag>("FakeBag");
}

// The windows the mission opens that have no shipped template yet.
inline void AddMissionWindows() {
  using toolkit::windows::testing::AddWindowTemplate;
  AddWindowTemplate("NewMissionStartWindow", {.animationTime = 0.1f});
  AddWindowTemplate("MissionStageCompleteWindow", {.animationTime = 0.1f});
}

// As if the shipped mission windows were missing: the cache answers as for files that did not load, so
// stages follow each other without waiting for a tap.
inline void HideMissionWindows() {
  auto& cache = platform::Engine::Get().Service<platform::ResourceCache>();
  for (const char* name : {"NewMissionStartWindow", "MissionStageCompleteWindow"})
    cache.failed[std::string("Windows/") + name] = true;
}

constexpr const char* kThreeStageScene = "scenes/MissionStages.json";

using PrefsGuard = tether::testing::ScopedMemoryPrefs;
using TraceRecorder = tether::testing::TraceRecorder;

}  // namespace game::missions::testing
