#pragma once
// A flat floor with optional boxes, built straight from geometry, for navigation tests.
#include <vector>

#include <gtest/gtest.h>
#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_build_sources.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation_types.h"

#include "tests/support/engine_fixture.h"

namespace tether::testing {

class NavTestWorld : public ::testing::Test, public EngineFixture {
 public:
  NavTestWorld() {
    platform::RegisterNavigationTypes();
    surfaceObject = platform::GameObject::Create("Level");
    surface = surfaceObject->AddComponent<platform::NavMeshSurface>();
    surface->buildOnLoad = false;
  }
  // Floor top at y = 0, spanning [-halfX, halfX] x [-halfZ, halfZ].
  void Floor(float halfX, float halfZ) { sources.AddBox({0, -0.25f, 0}, {halfX, 0.25f, halfZ}); }
  // A box standing on the floor.
  void Box(platform::Vector3 center, platform::Vector3 halfExtents) {
    sources.AddBox({center.x, halfExtents.y, center.z}, halfExtents);
  }
  bool Build() { return surface->BuildNavMesh(sources); }

  platform::NavMeshAgent* Agent(platform::Vector3 at, const char* name = "Agent") {
    auto* go = platform::GameObject::Create(name);
    go->transform().SetPosition(at);
    return go->AddComponent<platform::NavMeshAgent>();
  }

  platform::GameObject* surfaceObject = nullptr;
  platform::NavMeshSurface* surface = nullptr;
  platform::NavMeshBuildSources sources;
};

}  // namespace tether::testing
