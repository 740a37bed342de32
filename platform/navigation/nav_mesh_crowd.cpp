/*
 * Wraps a Detour crowd that can be replaced by a larger one while its agents keep their indices.
 * Add grows the crowd when it is full and EnsureRadius rebuilds it for wider agents; both go
 * through Create, which copies the agents across. Area masks map to the crowd's query filters
 * through a small slot table, and the filters are refreshed lazily before agents are added or
 * updated.
 */
#include "platform/navigation/nav_mesh_crowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/navigation/nav_mesh_areas.h"
#include "platform/navigation/nav_mesh_data.h"

namespace platform {

namespace {
constexpr int kInitialCapacity = 64;

void SetAvoidancePresets(dtCrowd& crowd) {
  // Sampling grids from coarse to fine; adaptive sampling keeps even the finest cheap enough for crowds.
  dtObstacleAvoidanceParams p{};
  p.velBias = 0.5f;
  p.weightDesVel = 2.0f;
  p.weightCurVel = 0.75f;
  p.weightSide = 0.75f;
  p.weightToi = 2.5f;
  p.horizTime = 2.5f;
  p.gridSize = 33;
  const unsigned char divs[] = {5, 5, 5, 7, 7}, rings[] = {2, 2, 2, 2, 3}, depth[] = {1, 1, 2, 3, 3};
  for (int i = 0; i < NavMeshCrowd::kAvoidanceLevels; ++i) {
    p.adaptiveDivs = divs[i];
    p.adaptiveRings = rings[i];
    p.adaptiveDepth = depth[i];
    crowd.setObstacleAvoidanceParams(i, &p);
  }
}
}  // namespace

NavMeshCrowd::NavMeshCrowd(NavMeshData& data) : data_(data) {
  // All bits set, so slot 0 passes every area and can serve as the fallback in FilterSlot.
  slotMasks_[0] = -1;
  slotsUsed_ = 1;
  Create(kInitialCapacity);
}

NavMeshCrowd::~NavMeshCrowd() {
  dtFreeCrowd(crowd_);
}

bool NavMeshCrowd::Create(int capacity) {
  dtCrowd* fresh = dtAllocCrowd();
  // The new crowd is complete before the old one is touched, so a failed init leaves the current
  // crowd and its agents in use.
  if (!fresh || !fresh->init(capacity, maxRadius_, &data_.Mesh())) {
    dtFreeCrowd(fresh);
    Log::Error("navigation: could not create a crowd of " + std::to_string(capacity) + " agents");
    return false;
  }
  SetAvoidancePresets(*fresh);
  dtCrowd* old = crowd_;
  crowd_ = fresh;
  capacity_ = capacity;
  // The area table's version starts at 1, so 0 reads as stale and makes RefreshFilters fill the
  // new crowd's filters, which start with Detour's defaults.
  filterVersion_ = 0;
  RefreshFilters();
  if (!old) return true;

  // Re-add every agent at its old index (placeholders fill the gaps), with its movement request.
  std::vector<int> placeholders;
  const int oldCount = old->getAgentCount();
  for (int i = 0; i < oldCount; ++i) {
    const dtCrowdAgent* a = old->getAgent(i);
    if (!a || !a->active) {
      dtCrowdAgentParams p{};
      p.radius = 0.1f;
      p.height = 1.0f;
      float origin[3] = {0, 0, 0};
      placeholders.push_back(crowd_->addAgent(origin, &p));
      continue;
    }
    int idx = crowd_->addAgent(a->npos, &a->params);
    // addAgent starts an agent at rest; copying the velocity avoids a visible stop during a
    // rebuild.
    if (dtCrowdAgent* n = crowd_->getEditableAgent(idx)) dtVcopy(n->vel, a->vel);
    // For a velocity request Detour keeps the requested velocity in targetPos, so it must go back
    // through requestMoveVelocity and not as a destination.
    if (a->targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
      crowd_->requestMoveVelocity(idx, a->targetPos);
    } else if (a->targetState != DT_CROWDAGENT_TARGET_NONE && a->targetState != DT_CROWDAGENT_TARGET_FAILED) {
      crowd_->requestMoveTarget(idx, a->targetRef, a->targetPos);
    }
  }
  // Removed only after the loop: freeing a slot earlier would let the next agent take it.
  for (int idx : placeholders) crowd_->removeAgent(idx);
  dtFreeCrowd(old);
  return true;
}

void NavMeshCrowd::EnsureRadius(float radius) {
  if (!(radius > maxRadius_)) return;
  const float old = maxRadius_;
  maxRadius_ = std::fmin(radius, kRadiusLimit);
  if (!Create(capacity_)) maxRadius_ = old;
}

int NavMeshCrowd::Add(Vector3 position, const dtCrowdAgentParams& params) {
  if (!crowd_) return -1;
  // Capacity doubles, from 64 to 128 and so on. count_ tracks active agents, so a count below
  // capacity means that a slot is free.
  if (count_ >= capacity_ && !Create(capacity_ * 2)) return -1;
  RefreshFilters();
  int idx = crowd_->addAgent(&position.x, &params);
  if (idx >= 0) ++count_;
  return idx;
}

void NavMeshCrowd::Remove(int index) {
  if (!crowd_ || index < 0 || index >= capacity_) return;
  const dtCrowdAgent* a = crowd_->getAgent(index);
  // Removing an inactive index does nothing, which keeps count_ from dropping twice for one agent.
  if (!a || !a->active) return;
  crowd_->removeAgent(index);
  --count_;
}

unsigned char NavMeshCrowd::FilterSlot(int areaMask) {
  for (int i = 0; i < slotsUsed_; ++i)
    if (slotMasks_[i] == areaMask) return static_cast<unsigned char>(i);
  if (slotsUsed_ >= static_cast<int>(slotMasks_.size())) {
    Log::Warning("navigation: more than 16 different area masks; an agent uses every area");
    return 0;
  }
  slotMasks_[slotsUsed_] = areaMask;
  // Marks the filters stale, so the new slot is configured by the next Add or Update.
  filterVersion_ = 0;
  return static_cast<unsigned char>(slotsUsed_++);
}

void NavMeshCrowd::RefreshFilters() {
  if (!crowd_ || filterVersion_ == NavMeshAreas::Version()) return;
  filterVersion_ = NavMeshAreas::Version();
  for (int i = 0; i < slotsUsed_; ++i) {
    dtQueryFilter* f = crowd_->getEditableFilter(i);
    // Flag bit `1 << id` stands for an area, so the low 16 bits of the mask serve directly as
    // include flags.
    f->setIncludeFlags(static_cast<unsigned short>(slotMasks_[i] & 0xffff));
    f->setExcludeFlags(0);
    for (int a = 0; a < NavMeshAreas::kMaxAreas; ++a) f->setAreaCost(a, NavMeshAreas::Cost(a));
  }
}

void NavMeshCrowd::Update(float deltaTime) {
  if (!crowd_ || count_ == 0 || !(deltaTime > 0)) return;
  RefreshFilters();
  crowd_->update(deltaTime, nullptr);
}

}  // namespace platform
