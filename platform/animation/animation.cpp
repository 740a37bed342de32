/*
 * Plays a single clip on an object's transforms. Play finds a clip and hands it to Start, which
 * sets playing_ and rewinds the time; from then on the animation system calls Advance once a frame
 * while the component is enabled. Advance gathers the events passed, moves the time, writes the
 * pose and sends the events last. Stop only clears playing_, so the object keeps the pose it has.
 */
#include "platform/animation/animation.h"

#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/animation/clip_event_dispatch.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace platform {

void Animation::Reflect(TypeBuilder<Animation>& t) {
  t.Field("clip", &Animation::clip)
      .Field("clips", &Animation::clips)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Field("unscaledTime", &Animation::unscaledTime)
      .Operation("Play", ArgKind::String,
                 [](Animation& a, const CallArgument& arg) {
                   const std::string* name = std::get_if<std::string>(&arg);
                   if (name && !name->empty()) {
                     a.Play(*name);
                   } else {
                     a.Play();
                   }
                 })
      .Operation("Stop", &Animation::Stop);
}

Animation::~Animation() {
  if (system_) system_->Remove(*this);
}

// Disabling leaves playing_ and time_ alone, so a clip interrupted that way carries on from the
// same place, and automatic play applies only when nothing was playing. Cached targets are dropped
// because the children may have changed meanwhile.
void Animation::OnEnable() {
  system_ = &Engine::Get().Service<AnimationSystem>();
  system_->Add(*this);
  targetRefs_.clear();
  boundClip_ = nullptr;
  if (playAutomatically && clip && !playing_) Play();
}

void Animation::OnDisable() {
  if (system_) system_->Remove(*this);
}

// A clip without a path is matched by its asset name. The default clip is tried first, so it wins
// over another clip with the same last part.
AnimationClip* Animation::Find(std::string_view name) const {
  auto matches = [&](const AnimationClip* c) {
    if (!c) return false;
    std::string_view path = c->Path().empty() ? std::string_view(c->Name()) : std::string_view(c->Path());
    if (path == name) return true;
    size_t slash = path.rfind('/');
    return slash != std::string_view::npos && path.substr(slash + 1) == name;
  };
  if (matches(clip)) return clip;
  for (AnimationClip* c : clips)
    if (matches(c)) return c;
  return nullptr;
}

void Animation::Start(AnimationClip* c) {
  c->Prepare();
  playing_ = c;
  time_ = 0;
  fresh_ = true;
}

bool Animation::Play() {
  if (!clip) {
    Log::Warning("Animation on '" + gameObject().Name() + "': no default clip to play");
    return false;
  }
  Start(clip);
  return true;
}

bool Animation::Play(std::string_view clipName) {
  AnimationClip* c = Find(clipName);
  if (!c) {
    Log::Warning("Animation on '" + gameObject().Name() + "': no clip '" + std::string(clipName) + "'");
    return false;
  }
  Start(c);
  return true;
}

void Animation::Stop() {
  playing_ = nullptr;
}

bool Animation::IsPlaying(std::string_view clipName) const {
  return playing_ && Find(clipName) == playing_;
}

// Curve paths are resolved once per bound clip; a child that is not found is kept as null, which
// Sample skips. The returned buffer is overwritten by the next call.
const std::vector<Transform*>& Animation::Targets(const AnimationClip& c) {
  if (boundClip_ != &c || targetRefs_.size() != c.curves.size()) {
    boundClip_ = &c;
    targetRefs_.clear();
    for (const ClipCurve& curve : c.curves)
      targetRefs_.emplace_back(curve.path.empty() ? &transform() : transform().Find(curve.path));
  }
  scratch_.clear();
  for (auto& r : targetRefs_) scratch_.push_back(r.Get());
  return scratch_;
}

void Animation::Advance(float deltaTime) {
  AnimationClip* c = playing_;
  if (!c) return;
  const float len = c->Length();
  const float before = time_;
  const float after = time_ + std::fmax(0.0f, std::isfinite(deltaTime) ? deltaTime : 0.0f);
  std::vector<const ClipEvent*> events;
  auto push = [&](const ClipEvent& e) { events.push_back(&e); };
  if (c->loop) {
    // Splits the step at each loop end: with len 2, going from 1.5 to 4.5 gives the ranges 1.5 to
    // 2, 0 to 2 and 0 to 0.5. Start ran Prepare, which makes len positive. The cap bounds the work
    // when a very long step meets a very short clip.
    const float k0 = std::floor(before / len), k1 = std::floor(after / len);
    const int passes = static_cast<int>(std::fmin(k1 - k0, 16.0f));
    for (int k = 0; k <= passes; ++k) {
      const float a = k == 0 ? before - k0 * len : 0.0f;
      const float b = (k0 + static_cast<float>(k) == k1) ? after - k1 * len : len;
      c->ForEachEvent(a, b, k == 0 ? fresh_ : true, push);
    }
    time_ = after;
    c->Sample(Targets(*c), mathf::Repeat(time_, len), 1);
  } else {
    c->ForEachEvent(std::fmin(before, len), std::fmin(after, len), fresh_, push);
    time_ = std::fmin(after, len);
    c->Sample(Targets(*c), time_, 1);
    if (after >= len) playing_ = nullptr;  // stays on the last pose
  }
  fresh_ = false;
  // A receiver may disable or destroy this component, so that is checked again before each event.
  Ref<Animation> self(this);
  for (const ClipEvent* e : events) {
    if (!self || !IsActiveAndEnabled()) return;
    SendClipEvent(gameObject(), *e, warnedEvents_);
  }
}

}  // namespace platform
