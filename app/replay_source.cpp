/*
 * Splits parsed replay events into two outputs: input goes to the scripted source at its engine
 * frame, and recorded frame times go to a map. It stops at the first key name the platform does
 * not know, leaving what was already added in both.
 */
#include "app/replay_source.h"

#include "platform/input/input_event.h"
#include "platform/input/key_code.h"

namespace tether::app {

// Replay frames count Ticks from 0; the input system counts engine frames from 1.
bool BuildInputSource(const std::vector<ReplayEvent>& replay, platform::ScriptedInputSource& source,
                      std::map<FrameCount, float>& deltas, std::string& error) {
  using K = ReplayEvent::Kind;
  for (const ReplayEvent& e : replay) {
    // Replay frame 30 is scheduled at engine frame 31.
    uint64_t frame = static_cast<uint64_t>(e.frame) + 1;
    platform::Vector2 p{e.x, e.y};
    switch (e.kind) {
      case K::Touch: {
        // The last branch takes whatever is left, which after ParseReplay can only be "cancelled".
        platform::TouchPhase phase = e.phase == "began"        ? platform::TouchPhase::Began
                                     : e.phase == "moved"      ? platform::TouchPhase::Moved
                                     : e.phase == "stationary" ? platform::TouchPhase::Stationary
                                     : e.phase == "ended"      ? platform::TouchPhase::Ended
                                                               : platform::TouchPhase::Canceled;
        source.At(frame, platform::TouchEvent(e.id, phase, p));
        break;
      }
      case K::MouseButton:
        source.At(frame, platform::MouseButtonEvent(e.id, e.down, p));
        break;
      case K::MouseMove:
        source.At(frame, platform::MouseMoveEvent(p));
        break;
      case K::Scroll:
        source.At(frame, platform::ScrollEvent(p));
        break;
      case K::Quit:
        source.At(frame, platform::QuitEvent());
        break;
      case K::FrameDelta:
        // Keyed by the replay frame, without the added 1, as DeltaFor looks it up. A second delta
        // for the same frame replaces the first.
        deltas[e.frame] = e.dt;
        break;
      case K::Key: {
        platform::KeyCode key = platform::KeyCodeFromName(e.key);
        if (key == platform::KeyCode::None) {
          error = "input: unknown key '" + e.key + "' at frame " + std::to_string(e.frame);
          return false;
        }
        source.At(frame, platform::KeyEvent(key, e.down));
        break;
      }
    }
  }
  return true;
}

}  // namespace tether::app
