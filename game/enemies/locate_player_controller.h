#pragma once
// The vision fan. Every frame it casts `raysCount` rays across `rayAngle` degrees in front of its object,
// raises OnRaycastsResultUpdate with what they hit, and rebuilds the fan mesh clipped where the rays stop.
// Hits on ignored tags or layers are reported but do not clip the drawn fan, unless the fan wraps around
// every target. The mesh's v coordinate runs from 0 at the apex to 1 at full ray length, so the material
// can fade the fan with distance.
#include <memory>
#include <string>
#include <vector>

#include "game/enemies/i_locate_target_controller.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"
#include "platform/physics/raycast_hit.h"

namespace platform {
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace platform

namespace game::enemies {

class LocatePlayerController : public platform::Component, public ILocateTargetController {
 public:
  static constexpr const char* kBaseColorProperty = "_BaseColor";

  struct RaycastResultInfo {
    platform::Vector3 EndPosition;  // where the ray would end at full length
    platform::Vector3 HitPosition;  // the hit point, or EndPosition without a hit
    platform::Transform* Hit = nullptr;
  };

  // Level data.
  float rayAngle = 0;                 // full width of the fan, degrees; half of it is the kill half-angle
  platform::Vector3 rayVisualOffset;  // local, added to every mesh vertex
  platform::Vector3 rayLogicOffset;   // world, added to the ray origin
  int raysCount = 0;
  float rayLenght = 0;
  int visualIgnoreLayerMask = 0;
  std::vector<std::string> visualIgnoreTags;  // a hit whose tag is contained in one of these is see-through
  int rayLayerMask = 0;
  platform::Ref<platform::MeshFilter> meshFilter;
  platform::Ref<platform::MeshRenderer> meshRenderer;
  bool recalculateNormals = false;
  bool recalculateTangents = false;
  bool recalculateBounds = false;
  bool visualWrapAroundTarget = false;

  static void Reflect(platform::TypeBuilder<LocatePlayerController>& t);

  void Awake() override;
  void Update() override;

  void DisableVisionRenderer() override;
  void ChangeColor(platform::Color color) override;
  void GenerateMesh() override;
  std::vector<platform::Transform*> GetRaycastsResult(platform::Transform& rotatable) override;
  platform::Event<const std::vector<platform::Transform*>&>& OnRaycastsResultUpdate() override {
    return _onRaycastsResultUpdate;
  }
  float GetRayAngle() const override { return rayAngle; }

  const std::vector<RaycastResultInfo>& RaycastsResult() const { return _raycastsResult; }
  const std::vector<platform::Vector3>& LocalRaycastPoints() const { return _localRaycastPoints; }
  const platform::Mesh* FanMesh() const { return _mesh.get(); }

 private:
  bool IsSeeThrough(const platform::Transform& hit) const;

  std::vector<RaycastResultInfo> _raycastsResult;
  std::vector<platform::Vector3> _localRaycastPoints;
  std::vector<platform::Vector3> _directions;  // the fan's rays and hits, kept between frames
  std::vector<platform::RaycastHit> _hits;
  std::shared_ptr<platform::Mesh> _mesh;
  platform::Event<const std::vector<platform::Transform*>&> _onRaycastsResultUpdate;
};

}  // namespace game::enemies
