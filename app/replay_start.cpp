/*
 * Finds the start file beside a replay, checks it, and merges it into the parsed options. The
 * file's JSON is read in one pass that collects arguments and preferences into locals; the
 * arguments then go through ParseOptions together with the command line's. The caller's options
 * are replaced only after that has succeeded, so a refused file leaves them as they were.
 */
#include "app/replay_start.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/file_read.h"

namespace tether::app {

namespace {
constexpr std::size_t kMaxStartBytes = std::size_t{1} << 20;
}  // namespace

std::string ReplayStartPathFor(const std::string& replay) {
  const std::string ext = ".jsonl";
  // The strict > keeps a bare ".jsonl" whole, giving ".jsonl.start.json"; "run.txt" likewise
  // becomes "run.txt.start.json".
  const bool has =
      replay.size() > ext.size() && replay.compare(replay.size() - ext.size(), ext.size(), ext) == 0;
  return (has ? replay.substr(0, replay.size() - ext.size()) : replay) + ".start.json";
}

bool ApplyReplayStart(const std::vector<std::string>& args, Options& options, std::string& error) {
  if (options.inputFile.empty()) return true;
  const std::string path = ReplayStartPathFor(options.inputFile);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return true;
  std::string text, reason;
  if (platform::ReadRegularFile(path, kMaxStartBytes, text, reason) != platform::FileReadStatus::Ok) {
    error = path + ": " + reason;
    return false;
  }
  using json = nlohmann::json;
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // test turns into an error.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = path + R"(: expected {"args": [...], "prefs": {...}})";
    return false;
  }
  std::vector<std::string> startArgs;
  platform::PrefsData prefs;
  static const std::set<std::string> allowed = {"--scene", "--level",  "--sandbox", "--seed",
                                                "--dt",    "--screen", "--frames"};
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == "comment") continue;
    if (it.key() == "args") {
      if (!it->is_array()) {
        error = path + ": field 'args': a list of runner arguments expected";
        return false;
      }
      for (const json& a : *it) {
        if (!a.is_string()) {
          error = path + ": field 'args': every argument must be text";
          return false;
        }
        const std::string s = a.get<std::string>();
        // Only texts starting with "--" are checked, so the "2" of "--scene 2" passes, while
        // "--seed=7" is refused because the whole text must be in the set.
        if (s.rfind("--", 0) == 0 && !allowed.count(s)) {
          error = path + ": field 'args': ";
          error +=
              s + " cannot be set here (only --scene, --level, --sandbox, --seed, --dt, --screen, --frames)";
          return false;
        }
        startArgs.push_back(s);
      }
    } else if (it.key() == "prefs") {
      if (!it->is_object()) {
        error = path + ": field 'prefs': an object of keys and values expected";
        return false;
      }
      for (auto p = it->begin(); p != it->end(); ++p) {
        // 2147483648 is an integer beyond this range and does not count as a float either, so it
        // ends in the error branch.
        if (p->is_number_integer() && p->get<long long>() >= INT32_MIN && p->get<long long>() <= INT32_MAX) {
          prefs[p.key()] = p->get<int>();
        } else if (p->is_number_float()) {
          prefs[p.key()] = p->get<float>();
        } else if (p->is_string()) {
          prefs[p.key()] = p->get<std::string>();
        } else {
          error = path + ": field 'prefs', key '" + p.key() + "': an integer, a number or a text expected";
          return false;
        }
      }
    } else {
      error = path + ": unknown field '" + it.key() + "' (args, prefs)";
      return false;
    }
  }
  std::vector<std::string> all = startArgs;
  all.insert(all.end(), args.begin(), args.end());
  std::string why;
  std::optional<Options> merged = ParseOptions(all, why);
  if (!merged) {
    error = path + ": field 'args': " + why;
    return false;
  }
  // This overwrites the whole struct, so the start fields must be filled after it.
  options = *merged;
  options.startArgs = std::move(startArgs);
  // Set even when the file has no "prefs", so RunState still picks the in-memory store.
  options.startPrefs = std::move(prefs);
  // Objects keep their keys sorted, so {"b":1,"a":2} gives the same text as {"a":2,"b":1}.
  options.startPrefsJson = doc.contains("prefs") ? doc["prefs"].dump() : "";
  return true;
}

}  // namespace tether::app
