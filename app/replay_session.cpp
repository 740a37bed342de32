/*
 * Sets up a run from a replay and loads the scene it plays in. The constructor prepares the
 * generator, types, screen and input but cannot return a failure, so it keeps the message in
 * error_; callers ask Ready, then use one of the load methods, then DeltaFor for each frame's time
 * step. The load methods read the build list first and report failures through `error`.
 */
#include "app/replay_session.h"

#include "app/register_types.h"
#include "app/replay_source.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/screen.h"
#include "platform/scene/scene_manager.h"
#if TETHER_HAS_GAME_FLOW
#include "game/flow/game_manager.h"
#endif
#if TETHER_HAS_PLATFORM_PREFS
#include "platform/prefs/prefs.h"
#endif

namespace tether::app {

namespace {
// Takes the earliest error line in the log, with a general text when none was logged.
std::string FirstError() {
  for (auto& l : platform::Log::Lines())
    if (l.level == platform::LogLevel::Error) return l.text;
  return "content error";
}
}  // namespace

// engine_ is already built when this body runs. The seed is set before any scene can be loaded
// through this session.
ReplaySession::ReplaySession(const std::vector<ReplayEvent>& replay, int screenWidth, int screenHeight,
                             unsigned long long seed) {
  platform::Random::InitState(seed);
  RegisterAllTypes();
  platform::Screen::SetSize(screenWidth, screenHeight);
  BuildInputSource(replay, source_, deltas_, error_);
  input().SetMouseAsTouch(true);
  input().AddSource(&source_);
}

// source_ is declared after engine_ and so is destroyed before it; removing it here keeps the
// input system from holding a dead pointer.
ReplaySession::~ReplaySession() {
  input().RemoveSource(&source_);
  input().SetObserver(nullptr);
}

bool ReplaySession::Ready(std::string& error) const {
  if (error_.empty()) return true;
  error = error_;
  return false;
}

bool ReplaySession::LoadScene(int index, std::string& error) {
  auto& scenes = engine_.Service<platform::SceneManager>();
  if (!scenes.LoadBuildList()) {
    error = FirstError();
    return false;
  }
  // With 5 scenes the valid indexes are 0..4, and 5 gives "--scene 5 is not in the build (5
  // scenes)".
  if (index < 0 || index >= scenes.SceneCount()) {
    error = "--scene " + std::to_string(index) + " is not in the build (" +
            std::to_string(scenes.SceneCount()) + " scenes)";
    return false;
  }
  if (!scenes.LoadSceneNow(index)) {
    error = FirstError();
    return false;
  }
  return true;
}

bool ReplaySession::LoadLevel(int level, std::string& error) {
  auto& scenes = engine_.Service<platform::SceneManager>();
  if (!scenes.LoadBuildList()) {
    error = FirstError();
    return false;
  }
  // Must come before the remainder below, since dividing by zero scenes is undefined.
  if (scenes.SceneCount() <= 0) {
    error = "--level " + std::to_string(level) + ": the build has no scenes";
    return false;
  }
#if TETHER_HAS_GAME_FLOW
  // Stored before the load, so the level is in place while the scene loads; it stays stored if the
  // load fails.
  platform::Prefs::SetInt(game::flow::GameManager::kCurrentLevelKey, level);
  return LoadScene(game::flow::GameManager::SceneIndexFor(level, scenes.SceneCount()), error);
#else
  // Levels wrap around the scenes: level 7 of 5 scenes loads scene 2.
  return LoadScene(level % scenes.SceneCount(), error);
#endif
}

bool ReplaySession::LoadSceneFile(const std::string& contentPath, std::string& error) {
  auto& scenes = engine_.Service<platform::SceneManager>();
  // The build list still counts the levels that a restart from free play goes to.
  if (!scenes.LoadBuildList()) {
    error = FirstError();
    return false;
  }
  if (!scenes.LoadSceneFileNow(contentPath)) {
    error = FirstError();
    return false;
  }
  return true;
}

float ReplaySession::DeltaFor(long frame, float fallback) const {
  auto it = deltas_.find(frame);
  return it == deltas_.end() ? fallback : it->second;
}

}  // namespace tether::app
