#pragma once
// Moves its object over the navigation mesh towards a destination, steering around other agents. The
// navigation system moves it once per frame, after routines and before animation. Lengths in world units,
// speeds per second of game time, angles in degrees.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"
#include "platform/navigation/nav_mesh_data.h"

namespace platform {

enum class ObstacleAvoidanceType {
  NoObstacleAvoidance,
  LowQualityObstacleAvoidance,
  MedQualityObstacleAvoidance,
  GoodQualityObstacleAvoidance,
  HighQualityObstacleAvoidance
};
template <>
struct EnumNames<ObstacleAvoidanceType> {
  static const std::vector<std::string>* Get();
};

class NavigationSystem;

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;
  float angularSpeed = 120.0f;
  float acceleration = 8.0f;
  float stoppingDistance = 0.0f;
  bool autoBraking = true;  // slows down so as to stop at the stopping distance
  float radius = 0.5f;      // for avoidance; the surface's agent radius shapes the mesh
  float height = 2.0f;
  float baseOffset = 0.0f;  // the transform sits this far above the mesh
  int areaMask = -1;        // NavMesh::AllAreas
  // Low by default: it keeps a crowd of a couple of hundred agents within its share of the frame.
  ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::LowQualityObstacleAvoidance;
  bool updatePosition = true;
  bool updateRotation = true;
  bool isStopped = false;  // keeps the path but brakes to a halt

  static void Reflect(TypeBuilder<NavMeshAgent>& t);
  ~NavMeshAgent() override;
  void OnEnable() override;
  void OnDisable() override;

  // Plans a path to the point of the mesh nearest `target`. False (with a log line) when the agent is not on
  // a mesh or nothing of the mesh is near the target.
  bool SetDestination(Vector3 target);
  // The point in use: the end of the planned path once there is one (it may stop short when the target
  // cannot be reached), else the projected target; the position when there is no destination.
  Vector3 Destination() const;
  void ResetPath();
  // Moves the agent to the mesh point nearest `position`, dropping its path.
  bool Warp(Vector3 position);

  Vector3 Velocity() const;
  Vector3 DesiredVelocity() const;
  // Along the path's next corners; 0 without a destination.
  float RemainingDistance() const;
  bool HasPath() const;
  bool PathPending() const;
  bool IsOnNavMesh() const { return data_ != nullptr; }
  // Where the simulation has the agent, whether or not it writes its transform.
  Vector3 NextPosition() const;

  // Called by the navigation system.
  bool TryAttach(NavigationSystem& system, bool logFailure);
  void Detach();
  NavMeshData* Mesh() const { return data_; }
  void PrepareStep(NavigationSystem& system);
  void FinishStep(float deltaTime);

 private:
  bool RequestTarget();
  void ApplyParameters(float maxSpeed);
  void WriteTransform(Vector3 meshPosition);

  NavigationSystem* system_ = nullptr;
  NavMeshData* data_ = nullptr;
  int crowdIndex_ = -1;
  bool hasDestination_ = false;
  Vector3 destination_;  // projected onto the mesh
  uint32_t seenRevision_ = 0;
  uint32_t seenTransformVersion_ = 0;
  bool warnedOffMesh_ = false;
};

}  // namespace platform
