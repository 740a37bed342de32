#pragma once
// A box or upright capsule that carves a hole into every navigation mesh it overlaps, widened by that
// mesh's agent radius. Moving it re-carves once it moved more than carvingMoveThreshold; disabling it (or
// turning carving off) fills the hole again. Its colliders never become part of a surface's mesh.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"
#include "platform/navigation/nav_mesh_data.h"

namespace platform {

enum class NavMeshObstacleShape { Capsule, Box };
template <>
struct EnumNames<NavMeshObstacleShape> {
  static const std::vector<std::string>* Get();
};

class NavigationSystem;

class NavMeshObstacle : public Component {
 public:
  NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
  Vector3 center;
  Vector3 size{1, 1, 1};  // box, in this object's space
  float radius = 0.5f;    // capsule
  float height = 2.0f;    // capsule
  bool carving = true;
  float carvingMoveThreshold = 0.1f;

  static void Reflect(TypeBuilder<NavMeshObstacle>& t);
  ~NavMeshObstacle() override;
  void OnEnable() override;
  void OnDisable() override;

  // Whether it currently has a hole in the given mesh.
  bool IsCarving(const NavMeshData& data) const;

  // Called by the navigation system.
  void Sync(const std::vector<NavMeshData*>& meshes);
  // Fills its holes in `data`, or in every mesh when null.
  void Uncarve(const NavMeshData* data = nullptr);

 private:
  struct Shape {
    Vector3 center;       // box centre, or the capsule's bottom centre
    Vector3 halfExtents;  // box half size, or (radius, height, radius)
    float yaw = 0;
  };
  struct Hole {
    NavMeshData* data;
    NavMeshData::ObstacleHandle handle;
  };
  Shape WorldShape() const;
  bool Overlaps(const NavMeshData& data, const Shape& s) const;
  void Carve(NavMeshData& data, const Shape& s);

  NavigationSystem* system_ = nullptr;
  std::vector<Hole> holes_;
  Shape carved_;
  bool hasCarved_ = false;
};

}  // namespace platform
