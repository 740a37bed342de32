#pragma once
// A headless engine for gameplay tests: fixed frame delta, content read from text, types registered by
// the caller, e.g.  SceneTestContext ctx{game::capture::RegisterTypes};
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/scene/content_reader.h"
#include "platform/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"

namespace tether::testing {

class SceneTestContext : public EngineFixture {
 public:
  using Registration = void (*)();
  explicit SceneTestContext(std::initializer_list<Registration> registrations = {},
                            float frameDelta = 1.0f / 60.0f);

  // Reads objects from content text into the running scene; fails the test on a content error.
  platform::GameObject* Spawn(std::string_view json, std::string_view name = "<test>");
  // Replaces the scene with the given text (as a scene load would).
  bool LoadScene(const std::string& json);
  platform::GameObject* Find(std::string_view path) { return engine().Find(path); }
  // Whether an error line containing `part` was logged.
  static bool ErrorLogged(std::string_view part);
};

}  // namespace tether::testing
