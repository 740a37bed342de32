#pragma once
// Shared pieces of the player tests: in-memory preferences, a trace recorder, touch injection and stand-ins
// for the capture manager, the capture zone, the ragdoll and the camera targets.
#include <string>
#include <vector>

#include "game/camera/camera_types.h"
#include "game/player/i_camera_target_mover.h"
#include "game/player/i_capture_manager.h"
#include "game/player/i_capture_zone.h"
#include "game/player/i_ragdoll.h"
#include "game/player/player_types.h"
#include "game/ui/ui_types.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/trace.h"
#include "platform/core/type_registry.h"
#include "platform/input/input.h"
#include "platform/prefs/memory_prefs_store.h"
#include "platform/prefs/prefs.h"
#include "tests/support/scoped_memory_prefs.h"
#include "tests/support/trace_recorder.h"

namespace game::player::testing {

using PrefsGuard = tether::testing::ScopedMemoryPrefs;

class TraceRecorder : public tether::testing::TraceRecorder {
 public:
  // Only the player's own records: they carry no fields but the end of a move's position (the game
  // manager records its revive with the level).
  std::vector<std::string> Player() const {
    std::vector<std::string> out;
    for (const auto& r : records) {
      const std::string& e = r.event;
      const bool own = r.fields.empty() ||
                       (e == "OnMoveEnd" && r.fields.size() == 1 && r.fields.front().first == "position");
      if (own && (e == "OnMoveStart" || e == "OnMoveEnd" || e == "OnPlayerDead" || e == "OnPlayerRevived"))
        out.push_back(e);
    }
    return out;
  }
};

inline void Touch(int finger, platform::TouchPhase phase, platform::Vector2 p) {
  platform::Input::System().Enqueue(platform::TouchEvent(finger, phase, p));
}

struct FakeCapturable : ICapturableKind {
  bool snatchAble = false, pushable = false, instant = false;
  bool IsSnatchAble() const override { return snatchAble; }
  bool IsPushable() const override { return pushable; }
  bool InstantCapture() const override { return instant; }
};

class FakeCaptureManager : public platform::Component, public ICaptureManager {
 public:
  int held = 0;
  platform::Event<ICapturableKind&> started, captured;
  int CapturedObjectCount() const override { return held; }
  int AddTargetCaptureStartListener(CaptureHandler h, const platform::Object* owner) override {
    return started.Add(std::move(h), owner);
  }
  void RemoveTargetCaptureStartListener(int id) override { started.Remove(id); }
  int AddTargetCapturedListener(CaptureHandler h, const platform::Object* owner) override {
    return captured.Add(std::move(h), owner);
  }
  void RemoveTargetCapturedListener(int id) override { captured.Remove(id); }
};

class FakeCaptureZone : public platform::Component, public ICaptureZone {
 public:
  int deactivations = 0;
  void DeactivateZone() override { ++deactivations; }
};

class FakeRagdoll : public platform::Component, public IRagdoll {
 public:
  std::vector<bool> states;
  void SetRagDollState(bool state) override { states.push_back(state); }
};

class FakeCameraTarget : public platform::Component, public ICameraTargetMover {
 public:
  platform::Vector3 dir;
  float angle = 0;
  int calls = 0;
  void UpdateLookAhead(platform::Vector3 d, float a) override {
    dir = d;
    angle = a;
    ++calls;
  }
};

// The Player template holds the camera's target movers, so the camera module registers too.
inline void RegisterTestTypes() {
  game::camera::RegisterTypes();
  game::ui::RegisterTypes();  // the shipped windows' components
  auto& r = platform::TypeRegistry::Global();
  r.Add<FakeCaptureManager>("FakeCaptureManager");
  r.Add<FakeCaptureZone>("FakeCaptureZone");
  r.Add<FakeRagdoll>("FakeRagdoll");
  r.Add<FakeCameraTarget>("FakeCameraTarget");
}

}  // namespace game::player::testing
