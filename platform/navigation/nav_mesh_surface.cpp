/*
 * Owns one navigation mesh and swaps it as a whole: colliders and area volumes are gathered, built
 * into a fresh mesh, and only a successful result replaces the current one. Enabling registers the
 * surface and may mark a first build as pending, which the navigation system runs later. Swaps on
 * an enabled surface are announced to that system, so that agents and obstacles let go of the old
 * mesh.
 */
#include "platform/navigation/nav_mesh_surface.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/collider_sources.h"
#include "platform/navigation/nav_mesh_data.h"
#include "platform/navigation/nav_mesh_modifier_volume.h"
#include "platform/navigation/navigation_system.h"

namespace platform {

void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& t) {
  t.Field("agentRadius", &NavMeshSurface::agentRadius)
      .Field("agentHeight", &NavMeshSurface::agentHeight)
      .Field("maxSlope", &NavMeshSurface::maxSlope)
      .Field("stepHeight", &NavMeshSurface::stepHeight)
      .Field("cellSize", &NavMeshSurface::cellSize)
      .Field("cellHeight", &NavMeshSurface::cellHeight)
      .Field("tileSize", &NavMeshSurface::tileSize)
      .Field("layerMask", &NavMeshSurface::layerMask)
      .Field("buildOnLoad", &NavMeshSurface::buildOnLoad);
}

NavMeshSurface::~NavMeshSurface() {
  // data_ still exists while the destructor body runs, so the system can detach agents and holes
  // from it.
  if (system_) system_->RemoveSurface(*this);
}

void NavMeshSurface::OnEnable() {
  system_ = &Engine::Get().Service<NavigationSystem>();
  system_->AddSurface(*this);
  if (!data_ && buildOnLoad) buildPending_ = true;
  // A mesh kept through a disable is reused; with no old mesh to release, this only lets waiting
  // agents attach.
  if (data_) system_->OnSurfaceDataChanged(*this, nullptr);
}

void NavMeshSurface::OnDisable() {
  if (system_) system_->RemoveSurface(*this);
}

NavMeshBuildSettings NavMeshSurface::BuildSettings() const {
  NavMeshBuildSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentMaxSlope = maxSlope;
  s.agentClimb = stepHeight;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  s.tileSize = tileSize;
  return s;
}

void NavMeshSurface::CollectSources(NavMeshBuildSources& out) const {
  AddColliderSources(gameObject(), layerMask, out);
  std::vector<NavMeshModifierVolume*> volumes;
  gameObject().GetComponentsInChildren(volumes);
  for (NavMeshModifierVolume* v : volumes)
    if (v->Enabled()) out.AddVolume(v->WorldVolume());
}

bool NavMeshSurface::BuildNavMesh() {
  NavMeshBuildSources sources;
  CollectSources(sources);
  return BuildNavMesh(sources);
}

bool NavMeshSurface::BuildNavMesh(const NavMeshBuildSources& sources) {
  // Cleared before the outcome is known, so that a failing build is not tried again every frame.
  buildPending_ = false;
  std::string error;
  std::unique_ptr<NavMeshData> fresh = NavMeshData::Build(sources, BuildSettings(), error);
  if (!fresh) {
    Log::Error("NavMeshSurface '" + gameObject().Name() + "': " + error);
    return false;
  }
  ReplaceData(std::move(fresh));
  return true;
}

void NavMeshSurface::RemoveData() {
  buildPending_ = false;
  ReplaceData(nullptr);
}

void NavMeshSurface::ReplaceData(std::unique_ptr<NavMeshData> fresh) {
  // Holds the old mesh until this function returns, because the system still fills its holes and
  // matches agents to it by address.
  std::unique_ptr<NavMeshData> old = std::move(data_);
  data_ = std::move(fresh);
  if (system_ && IsEnabledState()) system_->OnSurfaceDataChanged(*this, old.get());
}

}  // namespace platform
