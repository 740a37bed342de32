#pragma once
// What a layer plays: the state's ids, its normalised time (the whole part counts completed loops) and its
// length and speed.
#include <string_view>

namespace platform {

int AnimatorHash(std::string_view name);

struct AnimatorStateInfo {
  int shortNameHash = 0;
  int fullPathHash = 0;  // "<layer>.<state>"
  int tagHash = 0;
  float normalizedTime = 0;
  float length = 0;  // seconds
  float speed = 1;
  bool loop = false;

  bool IsName(std::string_view name) const {
    int h = AnimatorHash(name);
    return h == shortNameHash || h == fullPathHash;
  }
  bool IsTag(std::string_view tag) const { return AnimatorHash(tag) == tagHash; }
};

}  // namespace platform
