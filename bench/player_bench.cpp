// One frame of a walking player: the touch read by the joystick window, the joystick's relay, the player's
// movement step, gravity step and animation parameters, against the same scene with the finger lifted (the
// player idles, gravity only). Both run the physics step and the animator, so the difference is the input and
// movement path.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/player/player_types.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/scene/content_reader.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [4000, 1, 4000]}]},
  {"template": "Player", "name": "Player"}]})";

std::unique_ptr<platform::Engine> Build(bool walking) {
  platform::Log::SetEcho(false);
  auto engine = std::make_unique<platform::Engine>();
  game::player::RegisterTypes();
  platform::ContentReader::ReadText(kScene, "player_bench");
  engine->Tick(kFrame);
  if (walking) {
    auto& input = platform::Input::System();
    input.Enqueue(platform::TouchEvent(1, platform::TouchPhase::Began, {500, 500}));
    engine->Tick(kFrame);
    // A slow diagonal drag keeps the player on the floor for the whole run.
    input.Enqueue(platform::TouchEvent(1, platform::TouchPhase::Moved, {506, 506}));
    engine->Tick(kFrame);
  }
  return engine;
}

void BM_PlayerFrame(benchmark::State& state) {
  const bool walking = state.range(0) != 0;
  auto engine = Build(walking);
  for (auto _ : state) engine->Tick(kFrame);
  state.SetLabel(walking ? "walking" : "idle");
}
BENCHMARK(BM_PlayerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
