// Feeds arbitrary bytes to the preferences file parser. Whatever parses must format and parse back to
// the same contents, and the formatted text must be valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/prefs/prefs_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  platform::PrefsData data;
  std::string error;
  if (!platform::ParsePrefsText(text, data, error)) {
    if (error.empty() || !data.empty()) std::abort();
    return 0;
  }
  const std::string formatted = platform::FormatPrefsText(data);
  if (!platform::IsValidUtf8(formatted)) std::abort();
  platform::PrefsData again;
  if (!platform::ParsePrefsText(formatted, again, error)) std::abort();
  if (!platform::SamePrefsData(data, again)) std::abort();
  if (platform::FormatPrefsText(again) != formatted) std::abort();
  return 0;
}
