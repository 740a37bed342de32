/*
 * Casts a fan of rays each frame, reports what they hit and draws the seen area as a mesh. Update
 * calls GetRaycastsResult, raises the event with the hits and then calls GenerateMesh. The link
 * between the two steps is _localRaycastPoints: the cast fills it with the fan's outline in local
 * space, and the mesh is built from it. The order therefore matters, as GenerateMesh alone would
 * redraw the outline of the last cast.
 */
#include "game/enemies/locate_player_controller.h"

#include <cmath>
#include <numbers>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace game::enemies {

void LocatePlayerController::Reflect(platform::TypeBuilder<LocatePlayerController>& t) {
  t.Field("rayAngle", &LocatePlayerController::rayAngle)
      .Field("rayVisualOffset", &LocatePlayerController::rayVisualOffset)
      .Field("rayLogicOffset", &LocatePlayerController::rayLogicOffset)
      .Field("raysCount", &LocatePlayerController::raysCount)
      .Field("rayLenght", &LocatePlayerController::rayLenght)
      .Field("visualIgnoreLayerMask", &LocatePlayerController::visualIgnoreLayerMask)
      .Field("visualIgnoreTags", &LocatePlayerController::visualIgnoreTags)
      .Field("rayLayerMask", &LocatePlayerController::rayLayerMask)
      .Field("meshFilter", &LocatePlayerController::meshFilter)
      .Field("meshRenderer", &LocatePlayerController::meshRenderer)
      .Field("recalculateNormals", &LocatePlayerController::recalculateNormals)
      .Field("recalculateTangents", &LocatePlayerController::recalculateTangents)
      .Field("recalculateBounds", &LocatePlayerController::recalculateBounds)
      .Field("visualWrapAroundTarget", &LocatePlayerController::visualWrapAroundTarget)
      .Operation("DisableVisionRenderer", &LocatePlayerController::DisableVisionRenderer);
}

void LocatePlayerController::Awake() {
  _mesh = std::make_shared<platform::Mesh>();
  _mesh->SetName("Vision fan");
}

void LocatePlayerController::Update() {
  std::vector<platform::Transform*> hits = GetRaycastsResult(transform());
  _onRaycastsResultUpdate.Invoke(hits);
  GenerateMesh();
}

void LocatePlayerController::DisableVisionRenderer() {
  if (meshRenderer) meshRenderer->gameObject().SetActive(false);
}

void LocatePlayerController::ChangeColor(platform::Color color) {
  // The fan's own material copy: its render mode keeps it translucent whatever the colour's alpha.
  if (meshRenderer) meshRenderer->Material().SetColor(kBaseColorProperty, color);
}

bool LocatePlayerController::IsSeeThrough(const platform::Transform& hit) const {
  const platform::GameObject& go = hit.gameObject();
  // An entry matches when it contains the object's tag anywhere in its text, so one entry can name
  // several tags.
  for (const std::string& tags : visualIgnoreTags)
    if (tags.find(go.Tag()) != std::string::npos) return true;
  // Tests the layer's bit in the mask: layer 13 is bit 1 << 13, or 8192. The & 31 keeps the shift
  // inside the range of the mask.
  return (visualIgnoreLayerMask & (1 << (go.Layer() & 31))) != 0;
}

std::vector<platform::Transform*> LocatePlayerController::GetRaycastsResult(platform::Transform& rotatable) {
  _raycastsResult.clear();
  _localRaycastPoints.clear();
  // The first point is the tip of the fan. GenerateMesh relies on it being at index 0, both for
  // the triangles and for measuring distances.
  _localRaycastPoints.push_back(platform::Vector3::Zero());
  std::vector<platform::Transform*> hits;
  // Fewer than one ray is no fan at all; a non-positive length casts nothing beyond the origin.
  const float length = rayLenght > 0 ? rayLenght : 0.0f;
  const platform::Vector3 origin = transform().Position() + rayLogicOffset;
  constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
  // The whole fan is one query: the world is searched once for it.
  _directions.clear();
  for (int k = 0; k < raysCount; ++k) {
    // The angles start at -rayAngle / 2 and advance by rayAngle / raysCount. With 90 degrees and 3
    // rays they are -45, -15 and 15. The division is never reached with a count of zero, as the
    // loop does not run then.
    const float a =
        (-rayAngle / 2 + static_cast<float>(k) * rayAngle / static_cast<float>(raysCount)) * kDegToRad;
    _directions.push_back(rotatable.TransformDirection(platform::Vector3(std::sin(a), 0, std::cos(a))));
  }
  // Gives the query one empty slot per ray and wipes the hits of the previous frame. When the
  // length is zero and no query runs, each ray then reads as a miss.
  _hits.assign(_directions.size(), platform::RaycastHit{});
  if (length > 0)
    platform::Physics::RaycastFan(origin, _directions, _hits, length, rayLayerMask,
                                  platform::QueryTriggerInteraction::Ignore);
  for (size_t k = 0; k < _directions.size(); ++k) {
    RaycastResultInfo info;
    info.EndPosition = origin + _directions[k] * length;
    info.HitPosition = info.EndPosition;
    if (_hits[k].collider) {
      info.Hit = _hits[k].transform;
      info.HitPosition = _hits[k].point;
    }
    platform::Vector3 drawn = info.HitPosition;
    // This changes only the drawing. A see-through object is still reported in the hits and in
    // _raycastsResult, while the fan is drawn past it to full length.
    if (info.Hit && !visualWrapAroundTarget && IsSeeThrough(*info.Hit)) drawn = info.EndPosition;
    // The logic offset moves only the casting origin, so it is taken out again before the point
    // goes to local space. GenerateMesh adds the visual offset later.
    _localRaycastPoints.push_back(rotatable.InverseTransformPoint(drawn - rayLogicOffset));
    if (info.Hit) hits.push_back(info.Hit);
    _raycastsResult.push_back(info);
  }
  // Rays that miss add nothing, so the list can be shorter than raysCount, and one object hit by
  // several rays appears several times.
  return hits;
}

void LocatePlayerController::GenerateMesh() {
  // Covers a call made before Awake has created the mesh.
  if (!_mesh) Awake();
  std::vector<platform::Vector3> vertices;
  std::vector<platform::Vector2> uv;
  vertices.reserve(_localRaycastPoints.size());
  uv.reserve(_localRaycastPoints.size());
  for (const platform::Vector3& p : _localRaycastPoints) {
    vertices.push_back(p + rayVisualOffset);
    // Both points carry the visual offset, so it cancels out. The second texture coordinate runs
    // from 0 at the tip to 1 at full length: a point 4 away with rayLenght 10 gets 0.4.
    const float distance = platform::Vector3::Distance(vertices.front(), vertices.back());
    uv.emplace_back(0.0f, rayLenght > 0 ? distance / rayLenght : 0.0f);
  }
  std::vector<int> triangles;
  // Each triangle joins the tip to two neighbouring points. Three rays give four vertices and the
  // triangles 0 1 2 and 0 2 3; with fewer than two rays there are none.
  for (int j = 0; j + 2 < static_cast<int>(vertices.size()); ++j) {
    triangles.push_back(0);
    triangles.push_back(j + 1);
    triangles.push_back(j + 2);
  }
  // Built before the vertices are moved into the mesh, because their count is needed here. These
  // upward normals stay unless recalculateNormals replaces them.
  std::vector<platform::Vector3> normals(vertices.size(), platform::Vector3::Up());
  // The number of points may differ from the last build, so the old triangles are dropped before
  // new vertices arrive.
  _mesh->Clear();
  _mesh->SetVertices(std::move(vertices));
  _mesh->SetTriangles(std::move(triangles));
  _mesh->SetNormals(std::move(normals));
  _mesh->SetUv(std::move(uv));
  if (recalculateNormals) _mesh->RecalculateNormals();
  if (recalculateTangents) _mesh->RecalculateTangents();
  if (recalculateBounds) _mesh->RecalculateBounds();
  // Assigned only when the filter holds another mesh; later frames update the shared one in place.
  if (meshFilter && meshFilter->SharedMeshPtr() != _mesh) meshFilter->SetSharedMesh(_mesh);
}

}  // namespace game::enemies
