#pragma once
// How a replay starts when the runner's defaults do not fit it (a level other than the first, stored
// progress): a file beside the replay, "X.start.json" for "X.jsonl", that the runner reads whenever it plays
// the replay:
//   {"args": ["--scene", "2", "--seed", "7"], "prefs": {"currentLevel": 2, "levelStageIndex": 1}}
// "args" are runner arguments applied before the command line's (which win); only --scene, --level,
// --sandbox, --seed, --dt, --screen and --frames may appear. "prefs" (integers, floats, texts) fill an
// in-memory preferences store the run starts from, so playing a replay never touches the player's saved
// progress.
#include <string>
#include <vector>

#include "app/options.h"

namespace tether::app {

// "<dir>/X.jsonl" -> "<dir>/X.start.json".
std::string ReplayStartPathFor(const std::string& replay);

// When `options` plays a replay that has a start file, re-reads the command line `args` on top of the start
// file's arguments and fills the start fields. True when there is none; false with one line in `error` for
// a start file that cannot be read or holds what it may not.
bool ApplyReplayStart(const std::vector<std::string>& args, Options& options, std::string& error);

}  // namespace tether::app
