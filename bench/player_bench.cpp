// One frame of a walking player: the touch read by the joystick window, the joystick's relay, the player's
// movement step, gravity step and animation parameters, against the same scene with the finger lifted (the
// player idles, gravity only) and with a finger resting in the dead zone (the input path without the movement
// step). All run the physics step and the animator.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/camera/camera_types.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/scene/content_reader.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [4000, 1, 4000]}]},
  {"template": "Player", "name": "Player"}]})";

// 0: idle; 1: walking; 2: a finger resting in the dead zone (input path without the movement step).
std::unique_ptr<platform::Engine> Build(int mode) {
  platform::Log::SetEcho(false);
  auto engine = std::make_unique<platform::Engine>();
  game::camera::RegisterTypes();  // the player's and, for its template's target movers, the camera's
  platform::ContentReader::ReadText(kScene, "player_bench");
  engine->Tick(kFrame);
  if (mode != 0) {
    auto& input = platform::Input::System();
    input.Enqueue(platform::TouchEvent(1, platform::TouchPhase::Began, {500, 500}));
    engine->Tick(kFrame);
    // A slow diagonal drag keeps the player on the floor for the whole run.
    const platform::Vector2 to = mode == 1 ? platform::Vector2(506, 506) : platform::Vector2(502, 502);
    input.Enqueue(platform::TouchEvent(1, platform::TouchPhase::Moved, to));
    engine->Tick(kFrame);
  }
  return engine;
}

void BM_PlayerFrame(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  auto engine = Build(mode);
  for (auto _ : state) engine->Tick(kFrame);
  state.SetLabel(mode == 0 ? "idle" : mode == 1 ? "walking" : "finger in the dead zone");
}
BENCHMARK(BM_PlayerFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
