#pragma once
// Encodings for building HTTP requests: standard Base64 (RFC 4648, with padding) and percent-encoding of
// one URL path segment (RFC 3986). Both work on bytes; text is UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string Base64Encode(std::string_view bytes);
// The bytes, or nothing when `text` is not canonical padded Base64 (wrong length, a stray character,
// non-zero padding bits).
std::optional<std::string> Base64Decode(std::string_view text);

// Keeps only the unreserved characters (letters, digits, "-", ".", "_", "~") and writes every other byte as
// %XX (upper-case hex), so the result stays one segment: "/" becomes %2F, "?" %3F, "%" %25, " " %20. A
// segment of only dots ("." or "..") is encoded whole, so it never reads as a step up the path.
std::string PercentEncodePathSegment(std::string_view segment);

}  // namespace platform
