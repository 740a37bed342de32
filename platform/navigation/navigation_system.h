#pragma once
// Runs navigation in its place in the frame (after routines, before animation): builds surfaces that wait
// for their first build, applies obstacle changes to the tiles they touch, moves every agent through its
// surface's crowd and writes the results to the agents' transforms. Also answers the NavMesh queries.
#include <vector>

#include "platform/core/engine_service.h"
#include "platform/math/vector.h"
#include "platform/navigation/nav_mesh_data.h"

namespace platform {

class Engine;
class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSurface;

class NavigationSystem : public EngineService {
 public:
  explicit NavigationSystem(Engine& engine);
  ~NavigationSystem() override;

  void OnPhase(FramePhase phase) override;
  void OnSceneLoaded(int buildIndex) override;

  // Brings every mesh up to date: pending first builds and obstacle changes. Queries call it first.
  void Prepare();
  // Nearest point over every surface in the world; null when none is within the box.
  NavMeshData* FindNearest(Vector3 point, Vector3 halfExtents, int areaMask, NavMeshData::PolyRef& ref,
                           Vector3& nearest);
  const std::vector<NavMeshSurface*>& Surfaces() const { return surfaces_; }
  const std::vector<NavMeshAgent*>& Agents() const { return agents_; }
  // Wall seconds spent in the crowds' updates so far, for profiling.
  double CrowdSeconds() const { return crowdSeconds_; }

  // Registration by the components, while they are enabled.
  void AddSurface(NavMeshSurface& s);
  void RemoveSurface(NavMeshSurface& s);
  // After an enabled surface replaced its mesh (`old` is still alive and is freed right after).
  void OnSurfaceDataChanged(NavMeshSurface& s, NavMeshData* old);
  void AddAgent(NavMeshAgent& a);
  void RemoveAgent(NavMeshAgent& a);
  void AddObstacle(NavMeshObstacle& o);
  void RemoveObstacle(NavMeshObstacle& o);

 private:
  void BuildPending();
  void ApplyObstacles();
  void Step(float deltaTime);

  std::vector<NavMeshSurface*> surfaces_;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshObstacle*> obstacles_;
  bool building_ = false;
  double crowdSeconds_ = 0;
};

}  // namespace platform
