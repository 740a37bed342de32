#pragma once
// The sides through which a room is left; also indexes the generator's room directions.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/field_codec.h"

namespace game::level {

enum class RoomExitType : int32_t { Left = 0, Top = 1, Right = 2 };

inline const char* RoomExitTypeName(RoomExitType e) {
  switch (e) {
    case RoomExitType::Left:
      return "Left";
    case RoomExitType::Top:
      return "Top";
    case RoomExitType::Right:
      return "Right";
  }
  return "Top";
}

}  // namespace game::level

namespace platform {
template <>
struct EnumNames<game::level::RoomExitType> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names{"Left", "Top", "Right"};
    return &names;
  }
};
}  // namespace platform
