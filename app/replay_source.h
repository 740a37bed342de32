#pragma once
// Turns a parsed replay into input the engine reads frame by frame.
#include <map>
#include <string>
#include <vector>

#include "app/replay.h"

#include "platform/input/scripted_input_source.h"

namespace tether::app {

// Replay frames count Ticks from 0; the input system counts engine frames from 1. Recorded frame deltas go
// to `deltas` by replay frame.
bool BuildInputSource(const std::vector<ReplayEvent>& replay, platform::ScriptedInputSource& source,
                      std::map<FrameCount, float>& deltas, std::string& error);

}  // namespace tether::app
