/*
 * Feeds SDL events into the input system's queue, one call per event, converting positions, key
 * codes and finger ids on the way. SetMapping has to follow the window's size and scale, because
 * pointer and touch positions both go through it. The finger table is the state carried between
 * events: a press adds an entry, a lift removes it and losing focus empties it.
 */
#include "platform/render/gl/sdl_input_bridge.h"

#include <SDL.h>

#include "platform/input/input_event.h"
#include "platform/input/input_system.h"

namespace platform {

// A size of zero or less becomes 1. With height 600 and scale 1, MapY sends SDL row 0 to 599.5 and
// row 599 to 0.5, the pixel centres.
void SdlInputBridge::SetMapping(int windowWidth, int windowHeight, float screenPerPointX,
                                float screenPerPointY) {
  windowWidth_ = windowWidth > 0 ? windowWidth : 1;
  windowHeight_ = windowHeight > 0 ? windowHeight : 1;
  sx_ = screenPerPointX;
  sy_ = screenPerPointY;
}

KeyCode SdlInputBridge::MapKey(int k) {
  // SDL's letter keycodes are consecutive, so SDLK_c lands 2 past KeyCode::A. This needs KeyCode
  // to keep its letters, digits and F keys in unbroken runs too.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_PERIOD:
      return KeyCode::Period;
    case SDLK_COMMA:
      return KeyCode::Comma;
    case SDLK_KP_0:
      return KeyCode::Keypad0;
    default:
      // Translate drops keys that end up here.
      return KeyCode::None;
  }
}

// Returns the id already given to this finger. An unknown finger gets a new id only when `create`
// is set, otherwise -1.
int SdlInputBridge::FingerId(long long sdlFinger, bool create) {
  auto it = fingers_.find(sdlFinger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The smallest free id from 1 up, as phones reuse finger ids.
  int id = 1;
  // Tries each id against the whole table: with 1 and 3 in use, 1 is taken and 2 is returned.
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (auto& [k, v] : fingers_) taken |= v == id;
    if (!taken) break;
  }
  fingers_[sdlFinger] = id;
  return id;
}

bool SdlInputBridge::Translate(const SDL_Event& e, InputSystem& input) {
  switch (e.type) {
    case SDL_QUIT:
      input.Enqueue(QuitEvent());
      return true;
    case SDL_MOUSEMOTION: {
      // SDL can also report touches as mouse events; those are skipped here because the finger
      // cases handle them.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Vector2 p{MapX(static_cast<float>(e.motion.x)), MapY(static_cast<float>(e.motion.y))};
      if (input.CursorLocked()) {
        // A locked cursor needs the relative motion as well. Its y is negated because SDL counts
        // downwards.
        input.Enqueue(MouseMotionEvent(
            p, {static_cast<float>(e.motion.xrel) * sx_, -static_cast<float>(e.motion.yrel) * sy_}));
      } else {
        input.Enqueue(MouseMoveEvent(p));
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                   : e.button.button == SDL_BUTTON_RIGHT  ? 1
                   : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                          : -1;
      if (button < 0) break;
      Vector2 p{MapX(static_cast<float>(e.button.x)), MapY(static_cast<float>(e.button.y))};
      input.Enqueue(MouseButtonEvent(button, e.type == SDL_MOUSEBUTTONDOWN, p));
      break;
    }
    case SDL_MOUSEWHEEL:
      input.Enqueue(ScrollEvent({e.wheel.preciseX, e.wheel.preciseY}));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Held keys repeat their down event; only the first press counts.
      if (e.key.repeat) break;
      KeyCode key = MapKey(e.key.keysym.sym);
      if (key != KeyCode::None) input.Enqueue(KeyEvent(key, e.type == SDL_KEYDOWN));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const bool down = e.type == SDL_FINGERDOWN;
      int id = FingerId(static_cast<long long>(e.tfinger.fingerId), down);
      // A motion or lift from a finger with no entry is dropped, for example one still touching
      // after focus loss cleared the table.
      if (id < 0) break;
      // Finger positions are fractions of the window, not pixel indices, so the half taken off
      // here cancels the half MapX and MapY apply. At 0.5 of 800 points, 399.5 goes in and 400 is
      // scaled.
      Vector2 p{MapX(e.tfinger.x * static_cast<float>(windowWidth_) - 0.5f),
                MapY(e.tfinger.y * static_cast<float>(windowHeight_) - 0.5f)};
      TouchPhase phase = down                     ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      input.Enqueue(TouchEvent(id, phase, p));
      // The id is freed after its Ended event is queued, so the next finger down may reuse it.
      if (e.type == SDL_FINGERUP) fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Releases that happen while another window has focus may not arrive, so held input is let
        // go now.
        input.ReleaseAll();
        fingers_.clear();
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace platform
