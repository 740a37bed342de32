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

namespace game::flow::testing {

class PrefsGuard {
 public:
  PrefsGuard() { platform::Prefs::SetStore(&store); }
  ~PrefsGuard() { platform::Prefs::SetStore(nullptr); }
  PrefsGuard(const PrefsGuard&) = delete;
  PrefsGuard& operator=(const PrefsGuard&) = delete;
  platform::MemoryPrefsStore store;
};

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

class TraceRecorder {
 public:
  TraceRecorder()
      : id_(platform::Trace::AddSink([this](const platform::TraceRecord& r) { records.push_back(r); })) {}
  ~TraceRecorder() { platform::Trace::RemoveSink(id_); }
  TraceRecorder(const TraceRecorder&) = delete;
  TraceRecorder& operator=(const TraceRecorder&) = delete;

  // "Event field=value ..." per record; only events whose name starts with `prefix`.
  std::vector<std::string> Lines(const std::string& prefix = "") const {
    std::vector<std::string> out;
    for (auto& r : records) {
      if (r.event.rfind(prefix, 0) != 0) continue;
      std::string line = r.event;
      for (auto& [k, v] : r.fields) {
        line += " " + k + "=";
        if (auto* s = std::get_if<std::string>(&v)) line += *s;
        if (auto* i = std::get_if<int>(&v)) line += std::to_string(*i);
      }
      out.push_back(line);
    }
    return out;
  }
  void Clear() { records.clear(); }
  std::vector<platform::TraceRecord> records;

 private:
  int id_;
};

}  // namespace game::flow::testing
