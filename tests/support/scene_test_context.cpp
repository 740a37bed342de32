/*
 * Sets up a headless engine with the caller's types, then feeds it content text and searches its
 * log.
 */
#include "tests/support/scene_test_context.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/scene/content_root.h"

namespace tether::testing {

SceneTestContext::SceneTestContext(std::initializer_list<Registration> registrations, float frameDelta)
    : EngineFixture(frameDelta) {
  // Types have to be registered before any content that names them is read.
  for (Registration r : registrations) r();
}

platform::GameObject* SceneTestContext::Spawn(std::string_view json, std::string_view name) {
  auto r = platform::ContentReader::ReadText(json, name);
  EXPECT_TRUE(r.ok) << (r.errors.empty() ? std::string("no objects") : r.errors.front());
  // EXPECT_TRUE records a failure without leaving the function, so a bad read still has to return
  // null here. With several roots, the caller gets the first.
  return r.ok && !r.roots.empty() ? r.roots.front() : nullptr;
}

bool SceneTestContext::LoadScene(const std::string& json) {
  return engine().Service<platform::SceneManager>().LoadSceneText(json, "<test scene>", 0);
}

bool SceneTestContext::ErrorLogged(std::string_view part) {
  for (const auto& line : platform::Log::Lines())
    if (line.level == platform::LogLevel::Error && line.text.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace tether::testing
