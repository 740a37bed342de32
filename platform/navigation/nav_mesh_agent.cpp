/*
 * Ties a scene object to an agent in a Detour crowd. Enabling registers it with the navigation
 * system; PrepareStep then attaches it to a mesh if needed, reacts to outside moves and mesh
 * changes, and sets the speed limit, and FinishStep copies the crowd's result back to the
 * transform. data_ and crowdIndex_ are set and cleared together, and a null data_ means the agent
 * is on no mesh. The destination survives Detach so that TryAttach can request it again, while
 * OnDisable, ResetPath and Warp drop it.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_mesh_crowd.h"
#include "platform/navigation/navigation_system.h"

namespace platform {

const std::vector<std::string>* EnumNames<ObstacleAvoidanceType>::Get() {
  // In the order of the enumerators, which count up from 0.
  static const std::vector<std::string> names = {
      "NoObstacleAvoidance", "LowQualityObstacleAvoidance", "MedQualityObstacleAvoidance",
      "GoodQualityObstacleAvoidance", "HighQualityObstacleAvoidance"};
  return &names;
}

namespace {
// Replaces NaN, infinite and negative settings, so a bad field value never reaches the crowd.
float NonNegative(float v, float fallback) {
  return std::isfinite(v) && v >= 0 ? v : fallback;
}
Vector3 FromDetour(const float* v) {
  return {v[0], v[1], v[2]};
}
}  // namespace

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
  t.Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("baseOffset", &NavMeshAgent::baseOffset)
      .Field("areaMask", &NavMeshAgent::areaMask)
      .Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType)
      .Field("updatePosition", &NavMeshAgent::updatePosition)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Field("isStopped", &NavMeshAgent::isStopped);
}

// system_ is null if the agent was never enabled, in which case there is nothing to unregister.
NavMeshAgent::~NavMeshAgent() {
  if (system_) system_->RemoveAgent(*this);
}

void NavMeshAgent::OnEnable() {
  system_ = &Engine::Get().Service<NavigationSystem>();
  system_->AddAgent(*this);
  warnedOffMesh_ = false;
}

// Leaves the crowd and forgets the destination, so enabling the agent again does not resume the
// old path.
void NavMeshAgent::OnDisable() {
  Detach();
  hasDestination_ = false;
  if (system_) system_->RemoveAgent(*this);
}

namespace {
// Generous enough for an agent standing on the floor or a destination picked on a prop.
Vector3 PlacementExtents(float radius, float height) {
  // Half-sizes of the search box. The default radius 0.5 and height 2 give (1, 2, 1); the floor of
  // 1 keeps small agents from missing a mesh close by.
  return {std::fmax(1.0f, 2.0f * radius), std::fmax(1.0f, height), std::fmax(1.0f, 2.0f * radius)};
}
}  // namespace

// Places the agent on the nearest mesh and joins its crowd; does nothing when already attached. A
// failure leaves the agent detached, and PrepareStep tries again at the next step.
bool NavMeshAgent::TryAttach(NavigationSystem& system, bool logFailure) {
  if (data_) return true;
  // baseOffset is removed here because the search works at mesh height; WriteTransform adds it
  // back.
  Vector3 pos = transform().Position() - Vector3::Up() * baseOffset;
  NavMeshData::PolyRef ref = 0;
  Vector3 nearest;
  NavMeshData* d = system.FindNearest(pos, PlacementExtents(radius, height), areaMask, ref, nearest);
  if (!d) {
    // PrepareStep retries at each step, so the flag limits the warning to one until the agent
    // attaches or is enabled again.
    if (logFailure && !warnedOffMesh_) {
      Log::Warning("NavMeshAgent '" + gameObject().Name() + "' is not close enough to a navigation mesh");
      warnedOffMesh_ = true;
    }
    return false;
  }
  dtCrowdAgentParams p{};
  // Starting values for Add; ApplyParameters below writes the agent's own radius and height.
  p.radius = 0.5f;
  p.height = 2.0f;
  int idx = d->Crowd().Add(nearest, p);
  if (idx < 0) return false;
  // Must be set before the calls below, which reach the crowd through data_ and crowdIndex_.
  data_ = d;
  crowdIndex_ = idx;
  warnedOffMesh_ = false;
  seenRevision_ = d->Revision();
  // Speed 0 holds the agent still until PrepareStep works out the real limit.
  ApplyParameters(0);
  if (updatePosition) WriteTransform(nearest);
  if (hasDestination_) RequestTarget();  // kept across a rebuild of the mesh
  return true;
}

// Keeps hasDestination_ and destination_, which lets a move or a mesh change reattach without
// losing the goal. Calling it while detached is harmless.
void NavMeshAgent::Detach() {
  if (data_) data_->Crowd().Remove(crowdIndex_);
  data_ = nullptr;
  crowdIndex_ = -1;
}

// Copies the public fields into the crowd's parameters, which is how a field changed at run time
// takes effect: PrepareStep calls this at each step. Requires an attached agent, as data_ is used
// unchecked.
void NavMeshAgent::ApplyParameters(float maxSpeed) {
  NavMeshCrowd& crowd = data_->Crowd();
  // The fallbacks here and below equal the field defaults. The clamp also keeps a radius of 0 from
  // collapsing the query ranges derived from it.
  const float r = mathf::Clamp(NonNegative(radius, 0.5f), 0.05f, NavMeshCrowd::kRadiusLimit);
  crowd.EnsureRadius(r);
  dtCrowdAgent* ag = crowd.Raw().getEditableAgent(crowdIndex_);
  if (!ag) return;
  dtCrowdAgentParams& p = ag->params;
  p.radius = r;
  p.height = std::fmax(0.1f, NonNegative(height, 2.0f));
  p.maxAcceleration = NonNegative(acceleration, 8.0f);
  p.maxSpeed = maxSpeed;
  // Short look-ahead ranges keep crowds of a few hundred agents cheap.
  p.collisionQueryRange = p.radius * 5.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 0;
  // Clamped because Detour uses this value as an index into its avoidance settings. Level 0 also
  // leaves out the avoidance flag, which turns steering around others off.
  const int quality =
      mathf::Clamp(static_cast<int>(obstacleAvoidanceType), 0, NavMeshCrowd::kAvoidanceLevels - 1);
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  (quality > 0 ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
  p.obstacleAvoidanceType = static_cast<unsigned char>(quality);
  p.queryFilterType = crowd.FilterSlot(areaMask);
}

// Sends the stored destination to the crowd again after attaching or after the mesh changed. If no
// polygon is near, it returns false and leaves destination_ as it was.
bool NavMeshAgent::RequestTarget() {
  if (!data_ || !hasDestination_) return false;
  // Projected again on the current mesh: a rebuild gives polygons new refs.
  NavMeshData::PolyRef ref = 0;
  Vector3 nearest;
  if (!data_->FindNearest(destination_, PlacementExtents(radius, height), areaMask, ref, nearest))
    return false;
  destination_ = nearest;
  return data_->Crowd().Raw().requestMoveTarget(crowdIndex_, ref, &destination_.x);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  if (!IsActiveAndEnabled()) {
    Log::Warning("NavMeshAgent '" + gameObject().Name() + "': SetDestination on an inactive agent");
    return false;
  }
  if (!target.IsFinite()) {
    Log::Error("NavMeshAgent '" + gameObject().Name() + "': SetDestination to a point that is not finite");
    return false;
  }
  NavigationSystem& system = Engine::Get().Service<NavigationSystem>();
  // Comes before the searches below, whose polygon references must belong to the mesh as it is
  // now.
  system.Prepare();
  if (!data_ && !TryAttach(system, true)) {
    Log::Error("NavMeshAgent '" + gameObject().Name() +
               "': SetDestination needs an agent placed on a navigation mesh");
    return false;
  }
  NavMeshData::PolyRef ref = 0;
  Vector3 nearest;
  Vector3 ext = PlacementExtents(radius, height);
  // A second, five times larger box catches targets farther off the mesh: (1, 2, 1) grows to (5,
  // 10, 5). If both searches miss, the previous destination stays in force.
  if (!data_->FindNearest(target, ext, areaMask, ref, nearest) &&
      !data_->FindNearest(target, ext * 5.0f, areaMask, ref, nearest)) {
    Log::Warning("NavMeshAgent '" + gameObject().Name() + "': no navigation mesh near the destination");
    return false;
  }
  destination_ = nearest;
  hasDestination_ = true;
  return data_->Crowd().Raw().requestMoveTarget(crowdIndex_, ref, &destination_.x);
}

// Once planning is done the corridor's target takes precedence over destination_, since a partial
// path ends somewhere else.
Vector3 NavMeshAgent::Destination() const {
  if (!hasDestination_) return transform().Position();
  if (data_) {
    const dtCrowdAgent* ag = data_->Crowd().Raw().getAgent(crowdIndex_);
    if (ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID) return FromDetour(ag->corridor.getTarget());
  }
  return destination_;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  if (data_) data_->Crowd().Raw().resetMoveTarget(crowdIndex_);
}

// Searches before detaching, so when no mesh is near, the agent keeps its place and its path.
bool NavMeshAgent::Warp(Vector3 position) {
  if (!IsActiveAndEnabled() || !position.IsFinite()) return false;
  NavigationSystem& system = Engine::Get().Service<NavigationSystem>();
  system.Prepare();
  NavMeshData::PolyRef ref = 0;
  Vector3 nearest;
  NavMeshData* d = system.FindNearest(position, PlacementExtents(radius, height), areaMask, ref, nearest);
  if (!d) return false;
  Detach();
  hasDestination_ = false;
  dtCrowdAgentParams p{};
  p.radius = 0.5f;
  p.height = 2.0f;
  int idx = d->Crowd().Add(nearest, p);
  if (idx < 0) return false;
  data_ = d;
  crowdIndex_ = idx;
  // Recorded on joining so that PrepareStep does not take the current revision for a change.
  seenRevision_ = d->Revision();
  ApplyParameters(0);
  // Unlike TryAttach, this writes the transform even when updatePosition is off.
  WriteTransform(nearest);
  return true;
}

Vector3 NavMeshAgent::Velocity() const {
  if (!data_) return Vector3::Zero();
  const dtCrowdAgent* ag = data_->Crowd().Raw().getAgent(crowdIndex_);
  return ag ? FromDetour(ag->vel) : Vector3::Zero();
}

// The velocity the crowd chose after avoidance; Velocity returns the actual one, which is limited
// by acceleration.
Vector3 NavMeshAgent::DesiredVelocity() const {
  if (!data_) return Vector3::Zero();
  const dtCrowdAgent* ag = data_->Crowd().Raw().getAgent(crowdIndex_);
  return ag ? FromDetour(ag->nvel) : Vector3::Zero();
}

Vector3 NavMeshAgent::NextPosition() const {
  if (!data_) return transform().Position() - Vector3::Up() * baseOffset;
  const dtCrowdAgent* ag = data_->Crowd().Raw().getAgent(crowdIndex_);
  return ag ? FromDetour(ag->npos) : transform().Position();
}

// Sums the legs from the agent through its known corners. From (0, 0, 0) by (3, 0, 0) to an end at
// (3, 0, 4) that is 3 + 4 = 7. Until a path is valid it is the straight distance to the
// destination.
float NavMeshAgent::RemainingDistance() const {
  if (!hasDestination_) return 0;
  if (!data_) return Vector3::Distance(transform().Position(), destination_);
  const dtCrowdAgent* ag = data_->Crowd().Raw().getAgent(crowdIndex_);
  if (!ag) return 0;
  Vector3 p = FromDetour(ag->npos);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return Vector3::Distance(p, destination_);
  float d = 0;
  for (int i = 0; i < ag->ncorners; ++i) {
    Vector3 c = FromDetour(&ag->cornerVerts[3 * i]);
    d += Vector3::Distance(p, c);
    p = c;
  }
  // Past the known corners the rest is taken as a straight line.
  if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
    d += Vector3::Distance(p, FromDetour(ag->corridor.getTarget()));
  return d;
}

bool NavMeshAgent::HasPath() const {
  if (!data_ || !hasDestination_) return false;
  const dtCrowdAgent* ag = data_->Crowd().Raw().getAgent(crowdIndex_);
  return ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

// Covers the states between a request and its answer. HasPath is false during them, so the two are
// never true together.
bool NavMeshAgent::PathPending() const {
  if (!data_ || !hasDestination_) return false;
  const dtCrowdAgent* ag = data_->Crowd().Raw().getAgent(crowdIndex_);
  return ag && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

// Order matters: attach first, then follow an outside move, then replan, and set the speed last,
// because braking uses the distance on the current path.
void NavMeshAgent::PrepareStep(NavigationSystem& system) {
  if (!data_ && !TryAttach(system, true)) return;
  // The version is a cheap first test. The distance check then ignores differences up to 1e-4
  // units (1e-8 squared), so a change that did not move the object does not cost a reattachment.
  if (updatePosition && transform().Version() != seenTransformVersion_) {
    // Code moved the transform: the agent follows, keeping its destination.
    Vector3 pos = transform().Position() - Vector3::Up() * baseOffset;
    if ((pos - NextPosition()).SqrMagnitude() > 1e-8f) {
      Detach();
      if (!TryAttach(system, true)) return;
    }
    seenTransformVersion_ = transform().Version();
  }
  if (data_->Revision() != seenRevision_) {  // obstacles changed tiles: plan again
    seenRevision_ = data_->Revision();
    if (hasDestination_) RequestTarget();
  }
  float maxSpeed = NonNegative(speed, 3.5f);
  if (isStopped) {
    maxSpeed = 0;
  } else if (HasPath()) {
    const float stop = NonNegative(stoppingDistance, 0);
    const float left = RemainingDistance() - stop;
    // With a stopping distance of 0 this branch is skipped, and autoBraking alone brings the speed
    // down to 0 at the goal.
    if (left <= 0 && stop > 0) {
      maxSpeed = 0;
    } else if (autoBraking) {
      // v = sqrt(2 * a * d) is the highest speed that can still be shed over the distance left. At
      // acceleration 8, 1 unit allows 4, so the default speed 3.5 holds; 0.25 units allow 2.
      maxSpeed =
          std::fmin(maxSpeed, std::sqrt(2.0f * NonNegative(acceleration, 8.0f) * std::fmax(0.0f, left)));
    }
  }
  ApplyParameters(maxSpeed);
}

// Turns the object towards its motion and then writes the simulated position. Does nothing when
// the agent is detached.
void NavMeshAgent::FinishStep(float deltaTime) {
  if (!data_) return;
  const dtCrowdAgent* ag = data_->Crowd().Raw().getAgent(crowdIndex_);
  if (!ag) return;
  if (updateRotation) {
    Vector3 flat{ag->vel[0], 0, ag->vel[2]};
    // Below 0.01 units per second the heading is mostly noise, so the object keeps its rotation
    // instead of jittering.
    if (flat.SqrMagnitude() > 1e-4f) {
      Quaternion want = Quaternion::LookRotation(flat);
      // A turn limit in degrees: 120 per second over 0.02 s allows 2.4.
      float step = NonNegative(angularSpeed, 120.0f) * deltaTime;
      transform().SetRotation(Quaternion::RotateTowards(transform().Rotation(), want, step));
    }
  }
  if (updatePosition) WriteTransform(FromDetour(ag->npos));
  // Needed even without a position write: SetRotation above also touches the transform, and
  // PrepareStep should not see the agent's own changes as an outside move.
  seenTransformVersion_ = transform().Version();
}

// All position writes go through here so that the version is recorded with each of them.
void NavMeshAgent::WriteTransform(Vector3 meshPosition) {
  transform().SetPosition(meshPosition + Vector3::Up() * baseOffset);
  seenTransformVersion_ = transform().Version();
}

}  // namespace platform
