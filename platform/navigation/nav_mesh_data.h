#pragma once
// One built navigation mesh: Detour's tiled mesh, the tile cache that obstacles carve, a query object and
// the crowd that moves agents over it. Owned by a NavMeshSurface; platform code only (game code goes through
// NavMesh, NavMeshAgent and NavMeshObstacle).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/math/vector.h"
#include "platform/navigation/nav_mesh_build_settings.h"
#include "platform/navigation/nav_mesh_build_sources.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
class dtTileCache;

namespace platform {

class NavMeshCrowd;

class NavMeshData {
 public:
  using PolyRef = uint32_t;
  using ObstacleHandle = uint32_t;  // 0 = none

  // Null with `error` set when there is nothing to build from or Recast fails.
  static std::unique_ptr<NavMeshData> Build(const NavMeshBuildSources& sources,
                                            const NavMeshBuildSettings& settings, std::string& error);
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  const NavMeshBuildSettings& Settings() const { return settings_; }
  Vector3 BoundsMin() const { return boundsMin_; }
  Vector3 BoundsMax() const { return boundsMax_; }
  int TileCount() const;
  int PolygonCount() const;

  dtNavMesh& Mesh() { return *mesh_; }
  dtNavMeshQuery& Query() { return *query_; }
  NavMeshCrowd& Crowd();
  // A filter passing the areas of `areaMask`, with the area table's costs. Valid until the next call.
  const dtQueryFilter& Filter(int areaMask);

  // Nearest polygon point within the box of `halfExtents` around `point`; false when there is none.
  bool FindNearest(Vector3 point, Vector3 halfExtents, int areaMask, PolyRef& ref, Vector3& nearest);
  int AreaOf(PolyRef ref) const;

  // Carving obstacles, in world units. Widened by the agent radius here (the tile cache marks the eroded
  // layers, so an obstacle taken as is would let agents clip its corners). They take effect on
  // UpdateObstacles(). 0 when the obstacle pool is full.
  ObstacleHandle AddBoxObstacle(Vector3 center, Vector3 halfExtents, float yawDegrees);
  ObstacleHandle AddCylinderObstacle(Vector3 bottomCenter, float radius, float height);
  void RemoveObstacle(ObstacleHandle handle);
  // Rebuilds every tile touched by obstacle changes since the last call. True when a tile changed.
  bool UpdateObstacles();
  // Bumped whenever tiles are rebuilt, so paths through them can be planned again.
  uint32_t Revision() const { return revision_; }

 private:
  struct TileCacheParts;
  NavMeshData();
  bool Init(const NavMeshBuildSources& sources, std::string& error);
  ObstacleHandle AddObstacleRetrying(const std::function<unsigned(uint32_t*)>& add);

  NavMeshBuildSettings settings_;
  Vector3 boundsMin_, boundsMax_;
  std::unique_ptr<TileCacheParts> parts_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtTileCache* tileCache_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  int filterMask_ = 0;
  uint32_t filterVersion_ = 0;
  std::unique_ptr<NavMeshCrowd> crowd_;
  uint32_t revision_ = 1;
  bool obstaclesDirty_ = false;
};

}  // namespace platform
