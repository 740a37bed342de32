/*
 * Turns queued events into one steady input state per frame. Callers and polled sources both feed
 * queue_, and ReadFrame clears the one-frame flags and deltas before it polls and applies. Held
 * buttons and keys last until an event changes them. Touch events that can't take effect yet
 * return to queue_ for the next frame. The touch deltas rely on touches_ and touchStart_ sharing
 * their indices.
 */
#include "platform/input/input_system.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace platform {

namespace {
bool IsEnd(TouchPhase p) {
  return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}
}  // namespace

InputSystem::InputSystem(Engine& engine) : engine_(engine) {
  engine.Subscribe(this, FramePhase::Input);
}

void InputSystem::OnPhase(FramePhase phase) {
  if (phase == FramePhase::Input) ReadFrame(engine_.TimeData().frameCount);
}

void InputSystem::Enqueue(const InputEvent& event) {
  if (observer_) observer_(event);
  queue_.push_back(event);
}

void InputSystem::AddSource(InputSource* source) {
  if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void InputSystem::RemoveSource(InputSource* source) {
  std::erase(sources_, source);
}

void InputSystem::SetMouseAsTouch(bool on) {
  if (mouseAsTouch_ == on) return;
  mouseAsTouch_ = on;
  // With the flag now off, the later button release makes no Ended event, so without this Canceled
  // the finger would stay in touches_.
  if (!on && mouseHeld_[0]) Enqueue(TouchEvent(kMouseFingerId, TouchPhase::Canceled, mousePosition_));
}

void InputSystem::ReleaseAll() {
  for (const Touch& t : touches_)
    if (!IsEnd(t.phase)) Enqueue(TouchEvent(t.fingerId, TouchPhase::Canceled, t.position));
  // With mouse-as-touch on, the Canceled queued above comes first, so ApplyTouch drops the Ended
  // that the left button's release produces.
  for (int b = 0; b < kMouseButtons; ++b)
    if (mouseHeld_[b]) Enqueue(MouseButtonEvent(b, false, mousePosition_));
  for (int k = 1; k < kKeyCodeCount; ++k)
    if (keyHeld_[k]) Enqueue(KeyEvent(static_cast<KeyCode>(k), false));
}

void InputSystem::ReadFrame(uint64_t frame) {
  BeginFrame();
  // A source may add or remove sources while polled; walk a copy.
  std::vector<InputSource*> sources = sources_;
  // A source removed by an earlier Poll is skipped, as it may already be destroyed; one added
  // during the walk is first polled next frame.
  for (InputSource* s : sources)
    if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->Poll(frame, *this);
  ApplyQueued();
}

const Touch* InputSystem::FindTouch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

Touch* InputSystem::Find(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void InputSystem::BeginFrame() {
  std::erase_if(touches_, [](const Touch& t) { return IsEnd(t.phase); });
  // Rebuilt after the erase and in the same order, so touchStart_[i] belongs to touches_[i]; until
  // the next frame touches are only appended.
  touchStart_.clear();
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2::Zero();
    touchStart_.push_back(t.position);
  }
  mousePressed_.fill(false);
  mouseReleased_.fill(false);
  keyPressed_.fill(false);
  keyReleased_.fill(false);
  mouseDelta_ = scrollDelta_ = Vector2::Zero();
}

void InputSystem::ApplyQueued() {
  std::vector<InputEvent> events;
  events.swap(queue_);
  std::vector<InputEvent> carry;    // waits for the next frame
  std::vector<int> blockedFingers;  // a finger with a carried event carries all its later ones
  std::vector<InputEvent> touchEvents;

  // Keeps each finger's events in order. Began, Ended, Began for finger 3 in one frame applies the
  // first Began and carries the rest; the next frame applies Ended and carries the second Began,
  // which starts a new touch in the third.
  auto touch = [&](const InputEvent& e) {
    const bool blocked =
        std::find(blockedFingers.begin(), blockedFingers.end(), e.id) != blockedFingers.end();
    if (blocked || !ApplyTouch(e)) {
      carry.push_back(e);
      if (!blocked) blockedFingers.push_back(e.id);
    }
  };

  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEventKind::Touch:
        touch(e);
        break;
      case InputEventKind::MouseButton:
        touchEvents.clear();
        ApplyMouseButton(e, touchEvents);
        // Only the derived touch event can be carried, so the button flags and mouse movement are
        // not applied a second time next frame.
        for (const InputEvent& t : touchEvents) touch(t);
        break;
      case InputEventKind::MouseMove:
        MoveMouse(e.position, e.hasDelta ? &e.delta : nullptr);
        if (mouseAsTouch_ && mouseHeld_[0]) touch(TouchEvent(kMouseFingerId, TouchPhase::Moved, e.position));
        break;
      case InputEventKind::Scroll:
        scrollDelta_ += e.delta;
        break;
      case InputEventKind::Key:
        if (!ValidKey(e.key)) break;
        // Only a change of the held state counts, so repeated downs from a held key don't set
        // keyPressed_ again.
        if (e.down && !keyHeld_[Index(e.key)]) {
          keyHeld_[Index(e.key)] = true;
          keyPressed_[Index(e.key)] = true;
        } else if (!e.down && keyHeld_[Index(e.key)]) {
          keyHeld_[Index(e.key)] = false;
          keyReleased_[Index(e.key)] = true;
        }
        break;
      case InputEventKind::Quit:
        quitRequested_ = true;
        break;
    }
  }

  for (size_t i = 0; i < touches_.size(); ++i) {
    Touch& t = touches_[i];
    if (t.phase == TouchPhase::Began) {
      t.deltaPosition = Vector2::Zero();
      continue;
    }
    // Touches that began this frame sit after the ones that were already down.
    const Vector2 start = i < touchStart_.size() ? touchStart_[i] : t.position;
    // Net movement over the frame: going from x 10 to 14 and back to 10 gives zero and leaves the
    // touch Stationary. An ended touch gets its delta too but keeps its phase.
    t.deltaPosition = t.position - start;
    if (t.phase == TouchPhase::Stationary && t.deltaPosition != Vector2::Zero()) t.phase = TouchPhase::Moved;
  }

  // Events queued while applying (none today) stay behind the carried ones.
  carry.insert(carry.end(), queue_.begin(), queue_.end());
  queue_.swap(carry);
}

bool InputSystem::ApplyTouch(const InputEvent& e) {
  Touch* t = Find(e.id);
  if (!t) {
    if (IsEnd(e.phase)) return true;  // an end for a finger we never saw down
    // A move for an unknown finger means its start was missed (e.g. before focus): start it now.
    Touch fresh;
    fresh.fingerId = e.id;
    fresh.position = e.position;
    fresh.phase = TouchPhase::Began;
    touches_.push_back(fresh);
    return true;
  }
  if (IsEnd(t->phase)) return e.phase != TouchPhase::Began;  // a new start waits; stale events drop
  switch (e.phase) {
    case TouchPhase::Began:  // a second start without an end: keep the touch, follow the finger
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      t->position = e.position;
      return true;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (t->phase == TouchPhase::Began) return false;  // began this frame: end it next frame
      t->phase = e.phase;
      t->position = e.position;
      return true;
  }
  return true;
}

void InputSystem::ApplyMouseButton(const InputEvent& e, std::vector<InputEvent>& touchEvents) {
  // Comes before the button check, so an event with an id outside 0 to 2 still moves the mouse.
  MoveMouse(e.position, nullptr);
  if (!ValidButton(e.id)) return;
  const int b = e.id;
  if (e.down && !mouseHeld_[b]) {
    mouseHeld_[b] = true;
    mousePressed_[b] = true;
    if (b == 0 && mouseAsTouch_)
      touchEvents.push_back(TouchEvent(kMouseFingerId, TouchPhase::Began, e.position));
  } else if (!e.down && mouseHeld_[b]) {
    mouseHeld_[b] = false;
    mouseReleased_[b] = true;
    if (b == 0 && mouseAsTouch_)
      touchEvents.push_back(TouchEvent(kMouseFingerId, TouchPhase::Ended, e.position));
  }
}

void InputSystem::MoveMouse(Vector2 position, const Vector2* relative) {
  // Deltas add up over the frame: absolute positions 100, 104, 101 give 4 - 3 = 1.
  mouseDelta_ += relative ? *relative : position - mousePosition_;
  mousePosition_ = position;
}

}  // namespace platform
