#pragma once
// Builds a navigation mesh from the static colliders and area volumes of this object and its children.
// It builds when the scene has loaded (or when first needed), and can be rebuilt or removed at run time, e.g.
// by a level assembled from pieces at load. Disabling it takes its mesh out of the world until enabled again.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/navigation/nav_mesh_build_settings.h"
#include "platform/navigation/nav_mesh_build_sources.h"

namespace platform {

class NavMeshData;
class NavigationSystem;

class NavMeshSurface : public Component {
 public:
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float maxSlope = 45.0f;  // degrees
  float stepHeight = 0.75f;
  float cellSize = 0.3f;
  float cellHeight = 0.2f;
  int tileSize = 48;   // cells
  int layerMask = -1;  // layers whose colliders count
  // Off for levels that assemble themselves and call BuildNavMesh() once they are done.
  bool buildOnLoad = true;

  static void Reflect(TypeBuilder<NavMeshSurface>& t);
  ~NavMeshSurface() override;
  void OnEnable() override;
  void OnDisable() override;

  // Builds from the colliders and volumes below this object, replacing the current mesh. On failure the old
  // mesh stays and the reason is logged.
  bool BuildNavMesh();
  // Builds from geometry gathered elsewhere (tools, tests, generated levels).
  bool BuildNavMesh(const NavMeshBuildSources& sources);
  void RemoveData();
  bool HasData() const { return data_ != nullptr; }
  NavMeshData* Data() const { return data_.get(); }

  // Static colliders (no body, or a kinematic one; no triggers; none on agents or obstacles) as triangles,
  // and every active area volume below this object.
  void CollectSources(NavMeshBuildSources& out) const;
  NavMeshBuildSettings BuildSettings() const;
  // True while it waits for its first build.
  bool BuildPending() const { return buildPending_; }

 private:
  void ReplaceData(std::unique_ptr<NavMeshData> fresh);
  std::unique_ptr<NavMeshData> data_;
  NavigationSystem* system_ = nullptr;
  bool buildPending_ = false;
};

}  // namespace platform
