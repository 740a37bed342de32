#pragma once
// Owns, pools and updates every tween of an engine, in FramePhase::Tweens: game-time tweens advance by the
// frame's game delta, independent ones by its real delta. Tweens made since the last update join at the
// start of the next one (never inside the call that made them); tweens made inside tween callbacks wait for
// the update after. Tweens are not tied to scenes: they live across scene loads.
//
// Running tweens are updated in creation order. A started float tween of a variable, with no target, no
// curve, no update callback and no incremental loops, is played from a dense lane of plain numbers rather
// than from its tween object until one of its cycles ends or a setting or control call touches it; the lane
// works out the same values, bit for bit, as the general path.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine_service.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"

namespace platform {

class Engine;

namespace detail {
// What the lane reads of a running float tween at every update...
struct TweenLaneEntry {
  double position;  // seconds into the current cycle
  double end;       // the cycle's length less the time tolerance: at or past it the cycle ends
  float* value;
  float invDuration;
  float start;
  float change;
  float flip;  // 1 on the backward cycles of a yoyo, else 0: the fraction played is |flip - t|
};
// ...and what only the end of a cycle reads.
struct TweenLaneCycle {
  float duration;
  int cycle;  // completed loops
  int loops;  // -1 = forever
  bool yoyo;
};
}  // namespace detail

class TweenManager final : public EngineService {
 public:
  explicit TweenManager(Engine& engine);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void OnPhase(FramePhase phase) override;
  // One update; the frame phase calls it with the frame's deltas.
  void Update(float deltaTime, float unscaledDeltaTime);

  // A blank tween or sequence, waiting for the next update. Factories in `Tweens` fill them in.
  Tween* CreateTween();
  Sequence* CreateSequence();

  // Top-level tweens and sequences whose target is `target`; returns how many were stopped.
  int Kill(const Object* target, bool complete = false);
  int KillAll(bool complete = false);
  bool IsTweening(const Object* target) const;
  // Top-level tweens and sequences running or waiting to start.
  int ActiveCount() const;
  // Tween objects allocated so far (running or pooled): stays flat when tweens are reused.
  size_t AllocatedCount() const { return allocated_; }
  // On by default; off, every tween takes the general path (to compare the two).
  void SetFloatLane(bool enabled);
  // Running tweens being played from the lane.
  int LaneCount() const;

 private:
  friend class Tween;
  friend class Sequence;
  friend class TweenHandle;

  void Adopt(Tween* tween);
  void Recycle(Tween* tween);
  std::vector<Tween*> Matching(const Object* target) const;

  // op_ codes below kGeneral: in the lane, with its easing and kIndependent for real time.
  static constexpr uint8_t kEaseBits = 0x1f;
  static constexpr uint8_t kIndependent = 0x20;
  static constexpr uint8_t kGeneral = 0x80;
  static constexpr uint8_t kHole = 0xff;
  void Join(Tween* tween);
  void EnterLane(Tween* tween);
  void LeaveLane(Tween* tween);
  double LanePosition(uint32_t slot) const { return lane_[slot].position; }
  int LaneCycle(uint32_t slot) const { return laneCycles_[slot].cycle; }
  void MakeHole(size_t slot);
  void Compact();

  Engine& engine_;
  std::shared_ptr<const int> token_;  // handles hold a weak copy: expired once the manager is gone
  // Tweens sit densely (one cache line each) with their rarely read data in a parallel block.
  struct TweenChunk;
  struct SequenceChunk;
  std::vector<std::unique_ptr<TweenChunk>> tweenChunks_;
  std::vector<std::unique_ptr<SequenceChunk>> sequenceChunks_;
  std::vector<Tween*> freeTweens_;
  std::vector<Sequence*> freeSequences_;
  // The running list, in creation order, as parallel arrays; a hole (null, kHole) is a tween that ended or
  // was taken into a sequence, squeezed out once holes make up an eighth of the list.
  std::vector<Tween*> running_;
  std::vector<uint8_t> op_;
  std::vector<detail::TweenLaneEntry> lane_;
  std::vector<detail::TweenLaneCycle> laneCycles_;
  size_t holes_ = 0;
  std::vector<Tween*> pending_;  // made since the last update started
  std::vector<Tween*> joining_;
  size_t allocated_ = 0;
  bool updating_ = false;
  bool laneEnabled_ = true;
};

}  // namespace platform
