#pragma once
// Delivers clip events: calls the event's named operation on every component of the animated object that
// registered one (a text operation gets the event's text key, a number operation its number).
#include <set>
#include <string>

#include "platform/animation/animation_clip.h"

namespace platform {

class GameObject;

// Returns how many components received it. Logs once per function name in `warned` when nobody did.
int SendClipEvent(GameObject& target, const ClipEvent& event, std::set<std::string>& warned);

}  // namespace platform
