// Arbitrary bytes as a stored replay fingerprint: the reader reports errors, never crashes, and what it
// accepts writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/fingerprint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tether::app::Fingerprint print;
  std::string error;
  if (!tether::app::ParseFingerprint(std::string(reinterpret_cast<const char*>(data), size), "fuzz", print, error))
    return 0;
  const std::string text = tether::app::FingerprintToJson(print);
  tether::app::Fingerprint again;
  if (!tether::app::ParseFingerprint(text, "again", again, error)) __builtin_trap();
  if (tether::app::FingerprintToJson(again) != text) __builtin_trap();
  return 0;
}
