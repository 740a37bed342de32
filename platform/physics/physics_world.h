#pragma once
// The physics service of an engine: owns the simulation, created when the first collider, body or joint goes
// live (or when a setting is written). Each physics step it applies transforms written by code, simulates one
// fixed step, writes dynamic bodies back to their transforms and then dispatches trigger and contact
// callbacks in collider creation order.
#include <cstdint>
#include <memory>

#include "platform/core/engine_service.h"
#include "platform/math/vector.h"

namespace platform {

class Engine;
namespace detail {
class PhysicsWorldImpl;
}

class PhysicsWorld final : public EngineService {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  void OnPhysicsStep(float fixedDeltaTime) override;
  void OnSceneUnloading() override;

  Vector3 Gravity() const;
  void SetGravity(Vector3 gravity);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
  uint32_t LayerCollisionMask(int layer) const;
  void SetLayerCollisionMask(int layer, uint32_t mask);
  bool QueriesHitTriggers() const;
  void SetQueriesHitTriggers(bool hit);
  void SyncTransforms();

  // Counts for tests and diagnostics.
  int SimulatedObjectCount() const;
  uint64_t StepCount() const;
  // Wall seconds spent simulating so far: syncing, Bullet's steps, write-back and contact gathering, not the
  // trigger and contact callbacks (game code). For profiling.
  double SimulationSeconds() const;

  detail::PhysicsWorldImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<detail::PhysicsWorldImpl> impl_;
};

}  // namespace platform
