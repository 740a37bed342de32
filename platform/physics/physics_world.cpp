/*
 * Connects an engine to its physics implementation: the constructor subscribes the object, the
 * step callback advances the simulation, and the unloading callback drops pairs that are leaving.
 * The other methods pass straight to the implementation, which holds all the state.
 */
#include "platform/physics/physics_world.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world_impl.h"

namespace platform {

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<detail::PhysicsWorldImpl>()) {
  engine.SubscribePhysics(this);
}

// Defined here because destroying the implementation needs its full type, which this file
// includes.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnPhysicsStep(float fixedDeltaTime) {
  impl_->Step(fixedDeltaTime);
}

void PhysicsWorld::OnSceneUnloading() {
  impl_->DropPairsOfLeaving();
}

Vector3 PhysicsWorld::Gravity() const {
  return impl_->Gravity();
}
void PhysicsWorld::SetGravity(Vector3 gravity) {
  impl_->SetGravity(gravity);
}
bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
  // The implementation stores which layers collide, so the answer is inverted.
  return !impl_->LayersCollide(layer1, layer2);
}
void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  uint32_t mask = impl_->LayerMask(layer1);
  // The mask keeps the shift within 0 to 31, so a layer2 of 33 selects bit 1. No range check or
  // log happens here, unlike in Physics::IgnoreLayerCollision.
  uint32_t bit = 1u << (layer2 & 31);
  impl_->SetLayerMask(layer1, ignore ? mask & ~bit : mask | bit);
}
uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
  return impl_->LayerMask(layer);
}
void PhysicsWorld::SetLayerCollisionMask(int layer, uint32_t mask) {
  impl_->SetLayerMask(layer, mask);
}
bool PhysicsWorld::QueriesHitTriggers() const {
  return impl_->queriesHitTriggers;
}
void PhysicsWorld::SetQueriesHitTriggers(bool hit) {
  impl_->queriesHitTriggers = hit;
}
void PhysicsWorld::SyncTransforms() {
  impl_->Sync();
}
int PhysicsWorld::SimulatedObjectCount() const {
  return impl_->World().getNumCollisionObjects();
}
double PhysicsWorld::SimulationSeconds() const {
  return impl_->SimulationSeconds();
}

uint64_t PhysicsWorld::StepCount() const {
  return impl_->StepCount();
}

}  // namespace platform
