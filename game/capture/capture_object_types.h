#pragma once
// Which list of capture points holds a captured object.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/field_codec.h"

namespace game::capture {

enum class CaptureObjectTypes : int32_t {
  Garbage = 0,
  Useful = 1,
};

// Content name of the `type` fields of CaptureObjectBase and CapturePoint: "type" names the component there.
inline constexpr const char* kTypeField = "captureType";

}  // namespace game::capture

namespace platform {
// Content writes the kind as a number or as its name.
template <>
struct EnumNames<game::capture::CaptureObjectTypes> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names{"Garbage", "Useful"};
    return &names;
  }
};
}  // namespace platform
