/*
 * Turns a box given in an object's own space into a world-space area volume for the mesh build,
 * looking its area name up in the area table on each request. A name the table cannot use is
 * logged and counts as walkable ground.
 */
#include "platform/navigation/nav_mesh_modifier_volume.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_areas.h"
#include "platform/navigation/nav_mesh_build_sources.h"

namespace platform {

void NavMeshModifierVolume::Reflect(TypeBuilder<NavMeshModifierVolume>& t) {
  t.Field("size", &NavMeshModifierVolume::size)
      .Field("center", &NavMeshModifierVolume::center)
      .Field("area", &NavMeshModifierVolume::area);
}

void NavMeshModifierVolume::Awake() {
  AreaId();
}

int NavMeshModifierVolume::AreaId() const {
  int id = NavMeshAreas::Define(area);
  if (id < 0) {
    Log::Error("NavMeshModifierVolume '" + gameObject().Name() + "', field 'area': unusable area name '" +
               area + "'; marking it Walkable");
    return NavMeshAreas::kWalkable;
  }
  return id;
}

NavMeshAreaVolume NavMeshModifierVolume::WorldVolume() const {
  const Transform& t = transform();
  Vector3 s = t.LossyScale();
  NavMeshAreaVolume v;
  v.center = t.TransformPoint(center);
  // Half sizes along the box's own axes, as the rotation is passed on separately. fabs handles
  // mirrored scales: size 4 at scale -2 gives 4.
  v.halfExtents = {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f,
                   std::fabs(size.z * s.z) * 0.5f};
  v.rotation = t.Rotation();
  v.area = AreaId();
  return v;
}

}  // namespace platform
