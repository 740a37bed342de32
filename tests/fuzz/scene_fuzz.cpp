// Arbitrary bytes as a scene with every game type registered, run for a few frames: level data with odd
// values must never crash the game.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/register_types.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/screen.h"
#include "platform/prefs/memory_prefs_store.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Log::Clear();
  platform::MemoryPrefsStore store;
  platform::Prefs::SetStore(&store);
  {
    platform::Engine engine;
    tether::app::RegisterAllTypes();
    platform::Screen::SetSize(1080, 1920);
    auto& scenes = engine.Service<platform::SceneManager>();
    scenes.SetBuildList({"fuzz"});
    if (scenes.LoadSceneText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", 0))
      for (int i = 0; i < 5; ++i) engine.Tick(1.0f / 30.0f);
  }
  platform::Prefs::SetStore(nullptr);
  return 0;
}
