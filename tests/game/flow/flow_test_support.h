#pragma once
// Shared pieces of the level-flow tests: an in-memory preferences store, a stand-in player and a trace
// recorder.
#include <string>
#include <vector>

#include "game/flow/flow_types.h"
#include "game/flow/i_player_character.h"
#include "platform/core/component.h"
#include "platform/core/trace.h"
#include "platform/core/type_registry.h"
#include "platform/prefs/memory_prefs_store.h"
#include "platform/prefs/prefs.h"
#include "tests/support/scoped_memory_prefs.h"
#include "tests/support/trace_recorder.h"

namespace game::flow::testing {

using PrefsGuard = tether::testing::ScopedMemoryPrefs;

class FakePlayer : public platform::Component, public IPlayerCharacter {
 public:
  platform::Event<> revived;
  platform::Event<>& OnPlayerRevivedEvent() override { return revived; }
  void Revive() { revived.Invoke(); }
};

inline void RegisterTestTypes() {
  RegisterTypes();
  platform::TypeRegistry::Global().Add<FakePlayer>("FakePlayer");
}

using TraceRecorder = tether::testing::TraceRecorder;

}  // namespace game::flow::testing
