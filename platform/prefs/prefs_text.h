#pragma once
// The preferences file format, kept apart from file handling so it can be tested and fuzzed alone.
//
// {
//   "format": "tether-prefs",
//   "version": 1,
//   "entries": [
//     {"key": "currentLevel", "int": 3},
//     {"key": "volume", "float": 0.75},
//     {"key": "name", "string": "Ann"}
//   ]
// }
//
// Bytes that are not valid UTF-8 cannot live in JSON text, so such keys and strings are written as
// "keyHex" / "stringHex" (two hex digits per byte). Non-finite floats are written as "floatBits" (eight
// hex digits of the IEEE pattern); finite ones as numbers with enough digits to read back bit-identical.
#include <string>
#include <string_view>

#include "platform/prefs/prefs_data.h"

namespace platform {

// Parses a whole file. On failure returns false, leaves `data` empty and says what is wrong in `error`
// (naming the entry and field where there is one). Never throws.
bool ParsePrefsText(std::string_view text, PrefsData& data, std::string& error);

// The file text for `data`; ParsePrefsText of it gives back the same data.
std::string FormatPrefsText(const PrefsData& data);

// Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace platform
