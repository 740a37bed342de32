#pragma once
// Owns, pools and updates every tween of an engine, in FramePhase::Tweens: game-time tweens advance by the
// frame's game delta, independent ones by its real delta. Tweens made since the last update join at the
// start of the next one (never inside the call that made them); tweens made inside tween callbacks wait for
// the update after. Tweens are not tied to scenes: they live across scene loads.
#include <memory>
#include <vector>

#include "platform/core/engine_service.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"

namespace platform {

class Engine;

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

 private:
  friend class Tween;
  friend class Sequence;
  friend class TweenHandle;

  void Adopt(Tween* tween);
  void Recycle(Tween* tween);
  std::vector<Tween*> Matching(const Object* target) const;

  Engine& engine_;
  std::shared_ptr<const int> token_;  // handles hold a weak copy: expired once the manager is gone
  // Tweens sit densely (one cache line each) with their rarely read data in a parallel block.
  struct TweenChunk;
  struct SequenceChunk;
  std::vector<std::unique_ptr<TweenChunk>> tweenChunks_;
  std::vector<std::unique_ptr<SequenceChunk>> sequenceChunks_;
  std::vector<Tween*> freeTweens_;
  std::vector<Sequence*> freeSequences_;
  std::vector<Tween*> active_;   // in creation order; null = taken into a sequence
  std::vector<Tween*> pending_;  // made since the last update started
  std::vector<Tween*> joining_;
  size_t allocated_ = 0;
  bool updating_ = false;
  bool holes_ = false;
};

}  // namespace platform
