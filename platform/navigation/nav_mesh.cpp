/*
 * Answers point, path and ray queries by projecting the given positions onto the nearest mesh and
 * handing the rest to Detour. Each query resets its output first and rejects coordinates that are
 * not finite, then reaches the navigation system through System(). The search returns both the
 * mesh data and a polygon reference, and the reference is used only with that same data. Area
 * functions forward to NavMeshAreas.
 */
#include "platform/navigation/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/navigation/nav_mesh_areas.h"
#include "platform/navigation/navigation_system.h"

namespace platform {

namespace {
// Sizes the stack buffers for path polygons, straight-path corners and polygons crossed by a ray,
// so it also caps how long a result can be.
constexpr int kMaxPathPolys = 256;
// How far the ends of a path or ray may be from the mesh.
constexpr Vector3 kEndExtents{2.0f, 4.0f, 2.0f};

// Prepare runs before each query, so go through here instead of fetching the service directly.
NavigationSystem& System() {
  NavigationSystem& s = Engine::Get().Service<NavigationSystem>();
  s.Prepare();
  return s;
}

// Area 3 gives mask 8; a negative area gives 0, since shifting by a negative count is undefined.
int MaskOf(NavMeshData& d, dtPolyRef ref) {
  int area = d.AreaOf(ref);
  return area < 0 ? 0 : 1 << area;
}
}  // namespace

float NavMeshPath::Length() const {
  float d = 0;
  // Starting at 1 makes a path with no corners or a single one 0 long.
  for (size_t i = 1; i < corners.size(); ++i) d += Vector3::Distance(corners[i - 1], corners[i]);
  return d;
}

bool NavMesh::SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = NavMeshHit{};
  hit.position = sourcePosition;
  hit.distance = std::numeric_limits<float>::infinity();
  // Written as !(maxDistance >= 0) so that NaN is rejected along with negative values.
  if (!sourcePosition.IsFinite() || !(maxDistance >= 0) || !std::isfinite(maxDistance)) return false;
  NavMeshData::PolyRef ref = 0;
  Vector3 nearest;
  NavMeshData* d =
      System().FindNearest(sourcePosition, {maxDistance, maxDistance, maxDistance}, areaMask, ref, nearest);
  if (!d) return false;
  float dist = Vector3::Distance(nearest, sourcePosition);
  // The search covers a box, whose corners lie beyond maxDistance. With a limit of 1, a point
  // offset by (0.8, 0, 0.8) is in the box but about 1.13 away, so it is refused.
  if (dist > maxDistance) return false;
  hit.position = nearest;
  hit.normal = Vector3::Up();
  hit.distance = dist;
  hit.mask = MaskOf(*d, ref);
  hit.hit = true;
  return true;
}

bool NavMesh::CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask, NavMeshPath& path) {
  path.ClearCorners();
  if (!sourcePosition.IsFinite() || !targetPosition.IsFinite()) return false;
  NavMeshData::PolyRef startRef = 0, endRef = 0;
  Vector3 start, end;
  NavMeshData* d = System().FindNearest(sourcePosition, kEndExtents, areaMask, startRef, start);
  // The target is looked up in the mesh that holds the start, so a path never spans two meshes.
  if (!d || !d->FindNearest(targetPosition, kEndExtents, areaMask, endRef, end)) return false;
  const dtQueryFilter& filter = d->Filter(areaMask);
  dtPolyRef polys[kMaxPathPolys];
  int n = 0;
  d->Query().findPath(startRef, endRef, &start.x, &end.x, &filter, polys, &n, kMaxPathPolys);
  if (n == 0) return false;
  // When the goal can't be reached, Detour returns the polygons leading closest to it, so the last
  // one differs from endRef. The end point is then moved onto that last polygon to keep the
  // corners within the corridor.
  const bool partial = polys[n - 1] != endRef;
  if (partial) d->Query().closestPointOnPoly(polys[n - 1], &end.x, &end.x, nullptr);
  float straight[kMaxPathPolys * 3];
  int count = 0;
  d->Query().findStraightPath(&start.x, &end.x, polys, n, straight, nullptr, nullptr, &count, kMaxPathPolys);
  for (int i = 0; i < count; ++i)
    path.corners.push_back({straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]});
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

bool NavMesh::Raycast(Vector3 sourcePosition, Vector3 targetPosition, NavMeshHit& hit, int areaMask) {
  hit = NavMeshHit{};
  hit.position = sourcePosition;
  if (!sourcePosition.IsFinite() || !targetPosition.IsFinite()) return false;
  NavMeshData::PolyRef startRef = 0;
  Vector3 start;
  NavMeshData* d = System().FindNearest(sourcePosition, kEndExtents, areaMask, startRef, start);
  if (!d) return false;
  const dtQueryFilter& filter = d->Filter(areaMask);
  float t = 0, normal[3] = {0, 0, 0};
  dtPolyRef visited[kMaxPathPolys];
  int n = 0;
  d->Query().raycast(startRef, &start.x, &targetPosition.x, &filter, &t, normal, visited, &n, kMaxPathPolys);
  // Detour sets t to a huge value when nothing blocks the ray; otherwise t is the fraction
  // travelled before the wall. With t = 0.25 on a ray 8 long, the hit lies 2 from the start.
  if (t > 1.0f) {
    hit.position = targetPosition;
    hit.distance = Vector3::Distance(start, targetPosition);
    if (n > 0) hit.mask = MaskOf(*d, visited[n - 1]);
    return false;
  }
  hit.position = Vector3::LerpUnclamped(start, targetPosition, t);
  hit.normal = {normal[0], normal[1], normal[2]};
  // Measured from the projected start, not from sourcePosition.
  hit.distance = Vector3::Distance(start, hit.position);
  if (n > 0) hit.mask = MaskOf(*d, visited[n - 1]);
  hit.hit = true;
  return true;
}

int NavMesh::GetAreaFromName(std::string_view name) {
  return NavMeshAreas::Find(name);
}
int NavMesh::GetAreaMask(std::string_view name) {
  return NavMeshAreas::Mask(name);
}
float NavMesh::GetAreaCost(int area) {
  return NavMeshAreas::Cost(area);
}
void NavMesh::SetAreaCost(int area, float cost) {
  NavMeshAreas::SetCost(area, cost);
}

}  // namespace platform
