/*
 * Defines the window transitions and the text names of their values. The names stand in value
 * order from index 0, so index 2 names value 2, TransitionBottom; a new transition needs its name
 * at its own index.
 */
#pragma once
// How a window comes on and goes off screen.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/field_codec.h"

namespace toolkit::windows {

enum class TransitionType : int32_t {
  None = 0,
  Fade = 1,
  TransitionBottom = 2,
  TransitionTop = 3,
  TransitionLeft = 4,
  TransitionRight = 5,
};

}  // namespace toolkit::windows

namespace platform {
template <>
struct EnumNames<toolkit::windows::TransitionType> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names = {"None",          "Fade",           "TransitionBottom",
                                                   "TransitionTop", "TransitionLeft", "TransitionRight"};
    return &names;
  }
};
}  // namespace platform
