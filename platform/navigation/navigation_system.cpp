/*
 * Drives navigation once per frame over lists of surfaces, agents and obstacles, held as plain
 * pointers that must be removed before their components die. A step builds pending surfaces, syncs
 * obstacles with the meshes, prepares the agents, updates the crowds and lets the agents finish.
 * When a mesh is replaced or its surface leaves, its agents and holes are released while it is
 * still alive.
 */
#include "platform/navigation/navigation_system.h"

#include <algorithm>
#include <chrono>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_crowd.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/navigation/nav_mesh_surface.h"

namespace platform {

NavigationSystem::NavigationSystem(Engine& engine) {
  engine.Subscribe(this, FramePhase::Navigation);
}

NavigationSystem::~NavigationSystem() = default;

void NavigationSystem::OnPhase(FramePhase phase) {
  if (phase == FramePhase::Navigation) Step(Time::DeltaTime());
}

// The level is complete now: build here so that the cost falls in the load, not in the first frame.
void NavigationSystem::OnSceneLoaded(int) {
  Prepare();
}

void NavigationSystem::Prepare() {
  BuildPending();
  ApplyObstacles();
}

void NavigationSystem::BuildPending() {
  // A finished build makes agents try to attach while the loop below is still running; the flag
  // keeps a nested Prepare from starting another build inside it.
  if (building_) return;
  building_ = true;
  // Indexed, with the size read anew each round, because a surface added during a build could
  // invalidate iterators.
  for (size_t i = 0; i < surfaces_.size(); ++i)
    if (surfaces_[i]->BuildPending()) surfaces_[i]->BuildNavMesh();
  building_ = false;
}

void NavigationSystem::ApplyObstacles() {
  if (obstacles_.empty() && surfaces_.empty()) return;
  std::vector<NavMeshData*> meshes;
  for (NavMeshSurface* s : surfaces_)
    if (s->Data()) meshes.push_back(s->Data());
  // All obstacles sync before the meshes update, so one update per mesh sees the changes of the
  // whole pass.
  for (NavMeshObstacle* o : obstacles_) o->Sync(meshes);
  for (NavMeshData* d : meshes) d->UpdateObstacles();
}

void NavigationSystem::Step(float deltaTime) {
  Prepare();
  for (NavMeshAgent* a : agents_) a->PrepareStep(*this);
  // Written as a negation so that NaN stops here along with zero and negative steps. Builds,
  // carving and PrepareStep have run by then even in a paused frame.
  if (!(deltaTime > 0)) return;
  const auto start = std::chrono::steady_clock::now();
  for (NavMeshSurface* s : surfaces_)
    if (NavMeshData* d = s->Data()) d->Crowd().Update(deltaTime);
  crowdSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (NavMeshAgent* a : agents_) a->FinishStep(deltaTime);
}

NavMeshData* NavigationSystem::FindNearest(Vector3 point, Vector3 halfExtents, int areaMask,
                                           NavMeshData::PolyRef& ref, Vector3& nearest) {
  NavMeshData* best = nullptr;
  float bestDist = 0;
  for (NavMeshSurface* s : surfaces_) {
    NavMeshData* d = s->Data();
    NavMeshData::PolyRef r = 0;
    Vector3 p;
    if (!d || !d->FindNearest(point, halfExtents, areaMask, r, p)) continue;
    float dist = (p - point).SqrMagnitude();
    // bestDist means nothing until best is set. A tie stays with the surface registered first, and
    // ref and nearest keep the caller's values when nothing is found.
    if (!best || dist < bestDist) {
      best = d;
      bestDist = dist;
      ref = r;
      nearest = p;
    }
  }
  return best;
}

void NavigationSystem::AddSurface(NavMeshSurface& s) {
  if (std::find(surfaces_.begin(), surfaces_.end(), &s) == surfaces_.end()) surfaces_.push_back(&s);
}

void NavigationSystem::RemoveSurface(NavMeshSurface& s) {
  auto it = std::find(surfaces_.begin(), surfaces_.end(), &s);
  if (it == surfaces_.end()) return;
  // Leaves the list before agents detach, so that FindNearest can no longer return this mesh.
  surfaces_.erase(it);
  if (NavMeshData* d = s.Data()) {
    for (NavMeshAgent* a : agents_)
      if (a->Mesh() == d) a->Detach();
    for (NavMeshObstacle* o : obstacles_) o->Uncarve(d);
    d->UpdateObstacles();  // leave the mesh clean in case the surface comes back
  }
}

void NavigationSystem::OnSurfaceDataChanged(NavMeshSurface& s, NavMeshData* old) {
  if (std::find(surfaces_.begin(), surfaces_.end(), &s) == surfaces_.end()) return;
  if (old) {
    for (NavMeshAgent* a : agents_)
      if (a->Mesh() == old) a->Detach();
    // The holes record a pointer to the old mesh, which is freed soon after this call, so they
    // must go now.
    for (NavMeshObstacle* o : obstacles_) o->Uncarve(old);
  }
  // Agents move on at once rather than waiting for the next frame.
  for (NavMeshAgent* a : agents_)
    if (!a->Mesh()) a->TryAttach(*this, false);
}

void NavigationSystem::AddAgent(NavMeshAgent& a) {
  if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
}

void NavigationSystem::RemoveAgent(NavMeshAgent& a) {
  std::erase(agents_, &a);
}

void NavigationSystem::AddObstacle(NavMeshObstacle& o) {
  if (std::find(obstacles_.begin(), obstacles_.end(), &o) == obstacles_.end()) obstacles_.push_back(&o);
}

void NavigationSystem::RemoveObstacle(NavMeshObstacle& o) {
  // Erasing an absent pointer does nothing, so an obstacle's destructor may call this again after
  // OnDisable.
  std::erase(obstacles_, &o);
}

}  // namespace platform
