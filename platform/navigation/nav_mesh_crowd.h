#pragma once
// Detour's crowd over one navigation mesh: local steering and avoidance for every agent on it. Grows when
// full without moving agents to other slots, so an agent's index stays valid until it is removed.
#include <array>
#include <cstdint>

#include "platform/math/vector.h"

class dtCrowd;
struct dtCrowdAgentParams;

namespace platform {

class NavMeshData;

class NavMeshCrowd {
 public:
  // Avoidance presets by quality: 0 = none (the flag is left off), 1..4 = low .. high.
  static constexpr int kAvoidanceLevels = 5;
  static constexpr float kRadiusLimit = 10.0f;

  explicit NavMeshCrowd(NavMeshData& data);
  ~NavMeshCrowd();
  NavMeshCrowd(const NavMeshCrowd&) = delete;
  NavMeshCrowd& operator=(const NavMeshCrowd&) = delete;

  dtCrowd& Raw() { return *crowd_; }
  // `position` should already be on the mesh. -1 only when memory runs out.
  int Add(Vector3 position, const dtCrowdAgentParams& params);
  void Remove(int index);
  // Query filter slot for an area mask; slot 0 (every area) when all 16 slots are taken.
  unsigned char FilterSlot(int areaMask);
  void Update(float deltaTime);
  int Count() const { return count_; }
  // The neighbour grid is sized for the largest agent: a larger one rebuilds the crowd (keeping every agent
  // and its request), so the grid stays as fine as the agents allow.
  float MaxRadius() const { return maxRadius_; }
  void EnsureRadius(float radius);
  int Capacity() const { return capacity_; }

 private:
  bool Create(int capacity);
  void RefreshFilters();

  NavMeshData& data_;
  dtCrowd* crowd_ = nullptr;
  int capacity_ = 0;
  float maxRadius_ = 1.0f;
  int count_ = 0;
  std::array<int, 16> slotMasks_{};
  int slotsUsed_ = 0;
  uint32_t filterVersion_ = 0;
};

}  // namespace platform
