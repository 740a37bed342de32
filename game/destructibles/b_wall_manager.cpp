/*
 * Breaks a wall made of pieces, once. Awake fills the lists that the level data left empty from
 * the pieces below this object; BreakWall then walks each list on its own, so an entry missing
 * from one does not stop the others. Pieces are destroyed later, when their visuals have shrunk,
 * and the end event is raised before that.
 */
#include "game/destructibles/b_wall_manager.h"

#include "game/destructibles/b_wall_piece_collision_listener.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"

namespace game::destructibles {

void BWallManager::Reflect(platform::TypeBuilder<BWallManager>& t) {
  t.Field("bWallRBs", &BWallManager::bWallRBs)
      .Field("bWallColliders", &BWallManager::bWallColliders)
      .Field("bWallVisuals", &BWallManager::bWallVisuals)
      .Field("bWallListeners", &BWallManager::bWallListeners)
      .Field("scaleTime", &BWallManager::scaleTime)
      .Field("breakingVFX", &BWallManager::breakingVFX)
      .Field("breakingImpulse", &BWallManager::breakingImpulse);
}

void BWallManager::Awake() {
  std::vector<BWallPieceCollisionListener*> pieces;
  gameObject().GetComponentsInChildren(pieces, true);
  // Read before the loop, because the first entry added would make its list non-empty and shut out
  // the remaining pieces.
  const bool fillBodies = bWallRBs.empty(), fillColliders = bWallColliders.empty();
  const bool fillVisuals = bWallVisuals.empty(), fillListeners = bWallListeners.empty();
  for (BWallPieceCollisionListener* piece : pieces) {
    platform::GameObject& go = piece->gameObject();
    if (!piece->parentBWallManager) piece->parentBWallManager.Reset(this);
    if (fillListeners) bWallListeners.emplace_back(piece);
    if (fillBodies)
      if (auto* rb = go.GetComponent<platform::Rigidbody>()) bWallRBs.emplace_back(rb);
    if (fillColliders)
      if (auto* c = go.GetComponent<platform::Collider>()) bWallColliders.emplace_back(c);
    if (fillVisuals)
      for (platform::Transform* child : go.transform().Children())
        if (child->gameObject().GetComponent<platform::Renderer>()) {
          // The first direct child with a renderer stands for the piece; further ones are left
          // out.
          bWallVisuals.emplace_back(child);
          break;
        }
  }
}

void BWallManager::BreakWall(platform::Vector3 impulse, platform::Vector3 pos) {
  // Every piece may report the same hit, and a piece missing from the listener list could report later:
  // the wall breaks once.
  if (_broken) return;
  // Set before the work below, so a listener of the end event that calls back in returns at once.
  _broken = true;
  if (platform::ParticleSystem* vfx = breakingVFX.Get()) {
    vfx->transform().SetPosition((pos + transform().Position()) * 0.5f);
    // A zero impulse has no direction to look along, so the effect then keeps its rotation.
    if (impulse.SqrMagnitude() > 0)
      vfx->transform().SetRotation(platform::Quaternion::LookRotation(-impulse.Normalized()));
    vfx->Play();
  }
  for (auto& c : bWallColliders)
    if (c) c->gameObject().SetLayer(kBrokenPieceLayer);
  for (auto& l : bWallListeners)
    if (l) l->broken = true;
  for (auto& v : bWallVisuals) {
    platform::Transform* visual = v.Get();
    if (!visual) continue;
    // The whole piece goes, not just its visual; it is held by reference because it may already be
    // gone when the shrink ends.
    platform::Ref<platform::Transform> piece(visual->Parent());
    platform::Tweens::Scale(*visual, platform::Vector3::Zero(), scaleTime)
        ->SetTarget(&visual->gameObject())
        ->OnComplete([piece] {
          if (platform::Transform* p = piece.Get()) platform::Destroy(&p->gameObject());
        });
  }
  for (auto& b : bWallRBs) {
    platform::Rigidbody* rb = b.Get();
    if (!rb) continue;
    rb->isKinematic = false;
    // Twice the impulse reversed, plus a lift of 1: an impulse of (3, 0, 0) gives (-6, 1, 0).
    // Applied at the hit point, it can also spin the piece.
    rb->AddForceAtPosition(platform::Vector3::Up() - impulse * 2.0f, pos);
  }
  platform::Trace::Emit("Destroyed", {{"object", gameObject().Name()}});
  _onLiveEnd.Invoke();
}

}  // namespace game::destructibles
