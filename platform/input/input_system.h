#pragma once
// Builds each frame's input state from the events queued since the last frame. Runs in FramePhase::Input:
//   1. touches that ended or were cancelled last frame are removed; the others start as Stationary;
//   2. every InputSource is polled (it may enqueue events for this very frame);
//   3. the queued events are applied in order.
// A touch never shows two phases in one frame: an end (or a new start) for a finger that began (or ended)
// this frame waits for the next frame, together with that finger's later events, so a quick tap reads
// Began in one frame and Ended in the next. Buttons and keys have separate flags, so a press and a release
// in the same frame both read true.
#include <array>
#include <cstdint>
#include <vector>

#include <functional>

#include "platform/core/engine_service.h"
#include "platform/input/input_event.h"
#include "platform/input/input_source.h"
#include "platform/input/key_code.h"
#include "platform/input/screen.h"
#include "platform/input/touch.h"

namespace platform {

class Engine;

class InputSystem final : public EngineService {
 public:
  static constexpr int kMouseButtons = 3;
  // The finger id the left mouse button drives when mouse-as-touch is on.
  static constexpr int kMouseFingerId = 0;

  explicit InputSystem(Engine& engine);
  void OnPhase(FramePhase phase) override;

  // Feeding.
  void Enqueue(const InputEvent& event);
  // Sees every event as it is queued (input recording).
  void SetObserver(std::function<void(const InputEvent&)> observer) { observer_ = std::move(observer); }
  size_t QueuedCount() const { return queue_.size(); }
  // Sources are not owned; remove one before it dies.
  void AddSource(InputSource* source);
  void RemoveSource(InputSource* source);
  // The left mouse button also acts as touch kMouseFingerId: began on press, moved / stationary while held,
  // ended on release. Turning it off while held cancels that touch.
  void SetMouseAsTouch(bool on);
  bool MouseAsTouch() const { return mouseAsTouch_; }
  // Cancels every touch and releases every button and key from the next frame on (focus loss, pause).
  void ReleaseAll();
  // Reads one frame now; the engine calls this at the start of each frame.
  void ReadFrame(uint64_t frame);

  // This frame's state.
  const std::vector<Touch>& Touches() const { return touches_; }
  const Touch* FindTouch(int fingerId) const;
  bool MouseButton(int button) const { return ValidButton(button) && mouseHeld_[button]; }
  bool MouseButtonDown(int button) const { return ValidButton(button) && mousePressed_[button]; }
  bool MouseButtonUp(int button) const { return ValidButton(button) && mouseReleased_[button]; }
  Vector2 MousePosition() const { return mousePosition_; }
  Vector2 MouseDelta() const { return mouseDelta_; }
  Vector2 ScrollDelta() const { return scrollDelta_; }
  bool Key(KeyCode key) const { return ValidKey(key) && keyHeld_[Index(key)]; }
  bool KeyDown(KeyCode key) const { return ValidKey(key) && keyPressed_[Index(key)]; }
  bool KeyUp(KeyCode key) const { return ValidKey(key) && keyReleased_[Index(key)]; }
  // Stays set once a quit event arrived or game code asked to quit (Application::Quit), until cleared.
  bool QuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }
  void ClearQuitRequest() { quitRequested_ = false; }
  // Game code asks for a locked cursor; the desktop layer applies it.
  bool CursorLocked() const { return cursorLocked_; }
  void SetCursorLocked(bool locked) { cursorLocked_ = locked; }

  ScreenState& ScreenData() { return screen_; }

 private:
  std::function<void(const InputEvent&)> observer_;
  static bool ValidButton(int b) { return b >= 0 && b < kMouseButtons; }
  static bool ValidKey(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }
  static size_t Index(KeyCode k) { return static_cast<size_t>(k); }

  void BeginFrame();
  void ApplyQueued();
  // False when the event has to wait for the next frame.
  bool ApplyTouch(const InputEvent& e);
  void ApplyMouseButton(const InputEvent& e, std::vector<InputEvent>& touchEvents);
  void MoveMouse(Vector2 position, const Vector2* relative);
  Touch* Find(int fingerId);

  Engine& engine_;
  std::vector<InputEvent> queue_;
  std::vector<InputSource*> sources_;
  bool mouseAsTouch_ = false;

  std::vector<Touch> touches_;
  std::vector<Vector2> touchStart_;  // per touch: position at the start of the frame
  std::array<bool, kMouseButtons> mouseHeld_{}, mousePressed_{}, mouseReleased_{};
  Vector2 mousePosition_, mouseDelta_, scrollDelta_;
  std::array<bool, kKeyCodeCount> keyHeld_{}, keyPressed_{}, keyReleased_{};
  bool quitRequested_ = false;
  bool cursorLocked_ = false;
  ScreenState screen_;
};

}  // namespace platform
