/*
 * Keeps one obstacle's holes in the navigation meshes in step with its transform. While enabled it
 * is registered with the navigation system, which calls Sync to measure the world shape, drop the
 * holes once that shape has changed enough, and carve again where it overlaps a mesh. The list of
 * holes pairs a mesh with its handle, and those entries must go before the mesh is freed.
 */
#include "platform/navigation/nav_mesh_obstacle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/navigation/navigation_system.h"

namespace platform {

const std::vector<std::string>* EnumNames<NavMeshObstacleShape>::Get() {
  static const std::vector<std::string> names = {"Capsule", "Box"};
  return &names;
}

void NavMeshObstacle::Reflect(TypeBuilder<NavMeshObstacle>& t) {
  t.Field("shape", &NavMeshObstacle::shape)
      .Field("center", &NavMeshObstacle::center)
      .Field("size", &NavMeshObstacle::size)
      .Field("radius", &NavMeshObstacle::radius)
      .Field("height", &NavMeshObstacle::height)
      .Field("carving", &NavMeshObstacle::carving)
      .Field("carvingMoveThreshold", &NavMeshObstacle::carvingMoveThreshold);
}

NavMeshObstacle::~NavMeshObstacle() {
  if (system_) system_->RemoveObstacle(*this);
}

void NavMeshObstacle::OnEnable() {
  system_ = &Engine::Get().Service<NavigationSystem>();
  system_->AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
  // Sync no longer runs once the obstacle is unregistered, so the holes have to be given up here.
  Uncarve();
  if (system_) system_->RemoveObstacle(*this);
}

bool NavMeshObstacle::IsCarving(const NavMeshData& data) const {
  return std::any_of(holes_.begin(), holes_.end(),
                     [&](const Hole& h) { return h.data == &data && h.handle; });
}

NavMeshObstacle::Shape NavMeshObstacle::WorldShape() const {
  const Transform& t = transform();
  const Vector3 s = t.LossyScale();
  Shape out;
  if (shape == NavMeshObstacleShape::Capsule) {
    // The cylinder stays round, so the larger horizontal scale wins: radius 0.5 at scale (2, 1, 3)
    // gives 1.5.
    const float r = std::fabs(radius) * std::fmax(std::fabs(s.x), std::fabs(s.z));
    const float h = std::fabs(height * s.y);
    out.center = t.TransformPoint(center) - Vector3{0, h * 0.5f, 0};
    out.halfExtents = {r, h, r};
    return out;
  }
  out.center = t.TransformPoint(center);
  Vector3 half{std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f,
               std::fabs(size.z * s.z) * 0.5f};
  const Quaternion q = t.Rotation();
  const Vector3 up = q * Vector3::Up();
  // An up axis within about 0.8 degrees of vertical counts as upright.
  if (up.y > 0.9999f) {
    // Turned about y only: the tile cache takes the box as it is.
    Vector3 fwd = q * Vector3::Forward();
    out.yaw = std::atan2(fwd.x, fwd.z) * kRad2Deg;
    out.halfExtents = half;
    return out;
  }
  // Tilted: carve the upright box around it.
  Vector3 ext;
  // Sums each rotated axis's absolute components times its half size. Half sizes (1, 1, 1) rolled
  // 45 degrees about z become about (1.41, 1.41, 1).
  for (int i = 0; i < 3; ++i) {
    Vector3 axis;
    axis[i] = 1;
    Vector3 w = q * axis;
    ext += Vector3{std::fabs(w.x), std::fabs(w.y), std::fabs(w.z)} * half[i];
  }
  out.halfExtents = ext;
  return out;
}

bool NavMeshObstacle::Overlaps(const NavMeshData& data, const Shape& s) const {
  const float grow = data.Settings().agentRadius + 0.01f;
  // 1.415 is just over the square root of 2, so the footprint's corners are covered at any yaw.
  const float reach = std::max(s.halfExtents.x, s.halfExtents.z) * 1.415f + grow;
  const Vector3 lo = data.BoundsMin(), hi = data.BoundsMax();
  // Twice the y extent, up and down, covers both a box measured from its middle and a capsule
  // measured from its foot.
  return s.center.x + reach >= lo.x && s.center.x - reach <= hi.x && s.center.z + reach >= lo.z &&
         s.center.z - reach <= hi.z &&
         s.center.y + s.halfExtents.y * 2 >= lo.y - data.Settings().agentHeight &&
         s.center.y - s.halfExtents.y * 2 - data.Settings().agentHeight <= hi.y;
}

void NavMeshObstacle::Carve(NavMeshData& data, const Shape& s) {
  NavMeshData::ObstacleHandle h = shape == NavMeshObstacleShape::Capsule
                                      ? data.AddCylinderObstacle(s.center, s.halfExtents.x, s.halfExtents.y)
                                      : data.AddBoxObstacle(s.center, s.halfExtents, s.yaw);
  holes_.push_back({&data, h});  // kept even when the pool was full, so that it is not retried every frame
}

void NavMeshObstacle::Sync(const std::vector<NavMeshData*>& meshes) {
  if (!carving) {
    Uncarve();
    return;
  }
  const Shape s = WorldShape();
  // With a NaN threshold the distance test below would never be true, hence the fallback.
  const float threshold = std::isfinite(carvingMoveThreshold) ? std::fmax(0.0f, carvingMoveThreshold) : 0.1f;
  // Compared with the last carved shape, not the last frame, so slow drift adds up: at threshold
  // 0.1, steps of 0.04 re-carve on the third.
  const bool changed = !hasCarved_ || (s.center - carved_.center).Magnitude() > threshold ||
                       (s.halfExtents - carved_.halfExtents).Magnitude() > 1e-3f ||
                       std::fabs(mathf::DeltaAngle(s.yaw, carved_.yaw)) > 1.0f;
  if (changed) Uncarve();
  if (!s.center.IsFinite() || !s.halfExtents.IsFinite()) return;
  if (changed) {
    carved_ = s;
    hasCarved_ = true;
  }
  for (NavMeshData* d : meshes) {
    // Runs even when nothing moved, so a mesh built since the last carve gets its hole too, from
    // the same shape as the others.
    bool has = std::any_of(holes_.begin(), holes_.end(), [&](const Hole& h) { return h.data == d; });
    if (!has && Overlaps(*d, carved_)) Carve(*d, carved_);
  }
}

void NavMeshObstacle::Uncarve(const NavMeshData* data) {
  for (auto it = holes_.begin(); it != holes_.end();) {
    if (data && it->data != data) {
      ++it;
      continue;
    }
    it->data->RemoveObstacle(it->handle);
    it = holes_.erase(it);
  }
  // Dropping a single mesh leaves carved_ valid for the rest; a full uncarve makes the next Sync
  // carve afresh.
  if (!data) hasCarved_ = false;
}

}  // namespace platform
