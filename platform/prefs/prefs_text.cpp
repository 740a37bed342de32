/*
 * Converts preferences to and from their JSON text. When writing, each pair becomes a small object
 * whose field names depend on the value's type, on whether the bytes are valid UTF-8 and on
 * whether a float is finite. When reading, the header fields are checked first, then each entry is
 * decoded into a separate map that replaces the caller's only once every entry has passed. Both
 * directions must know the same field names, so a change to one needs the matching change in the
 * other.
 */
#include "platform/prefs/prefs_text.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

constexpr std::string_view kFormatName = "tether-prefs";
// Reading demands an exact match, so raising this number makes existing files unreadable unless
// ParsePrefsText also accepts the old one.
constexpr int kVersion = 1;

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The loop variable is unsigned because plain char may be signed: a byte such as 0xE9 would then
  // be negative and c >> 4 would index before the table.
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 0xF]);
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Callers may use `out` only when this returns true: a bad digit leaves the bytes decoded so far
// in it. Empty input succeeds and gives an empty string, so an empty value passes.
bool FromHex(std::string_view hex, std::string& out) {
  if (hex.size() % 2 != 0) return false;
  out.clear();
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

// The double that nlohmann prints most briefly and that still reads back as exactly `f`: the shortest
// float digits when they survive the trip through double, else the float's exact value.
double FloatForText(float f) {
  char buf[64];
  // For 0.1f the shortest digits are "0.1", and the double 0.1 narrows back to the same float, so
  // the file shows 0.1 instead of 0.10000000149011612.
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  // Bits are compared rather than values because -0.0f == 0.0f is true, and a lost sign would go
  // unnoticed.
  if (res.ec == std::errc() && std::from_chars(buf, res.ptr, d).ec == std::errc() &&
      std::bit_cast<std::uint32_t>(static_cast<float>(d)) == std::bit_cast<std::uint32_t>(f))
    return d;
  return static_cast<double>(f);
}

// A key as it can safely appear inside an error message.
std::string DescribeKey(std::string_view key) {
  // Control characters are valid UTF-8 but could break up a log line, so they also force the hex
  // form.
  bool plain = IsValidUtf8(key);
  for (unsigned char c : key)
    if (c < 0x20 || c == 0x7F) plain = false;
  if (plain) return "\"" + std::string(key) + "\"";
  return "keyHex \"" + ToHex(key) + "\"";
}

// Works in two steps: the loop finds the key field and the value field in any order, then the key
// is decoded before the value so that later messages can name it.
bool ParseEntry(const nlohmann::json& entry, size_t index, std::string& key, PrefsValue& value,
                std::string& error) {
  const std::string where = "entry " + std::to_string(index);
  if (!entry.is_object()) {
    error = where + " is not an object";
    return false;
  }
  const nlohmann::json* keyField = nullptr;
  const char* keyName = nullptr;
  const nlohmann::json* valueField = nullptr;
  std::string valueName;
  // A parsed nlohmann object holds each name once, so a second key or value field met here has a
  // different name from the first.
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    const std::string& name = it.key();
    if (name == "key" || name == "keyHex") {
      if (keyField) {
        error = where + " has both \"key\" and \"keyHex\"";
        return false;
      }
      keyField = &it.value();
      keyName = name == "key" ? "key" : "keyHex";
    } else if (name == "int" || name == "float" || name == "floatBits" || name == "string" ||
               name == "stringHex") {
      if (valueField) {
        error = where + " has more than one value (\"" + valueName + "\" and \"" + name + "\")";
        return false;
      }
      valueField = &it.value();
      valueName = name;
    } else {
      // FormatPrefsText writes only the names known here, so an unknown field that was merely
      // skipped would vanish at the next save.
      error = where + " has an unknown field \"" + (IsValidUtf8(name) ? name : ToHex(name)) + "\"";
      return false;
    }
  }
  if (!keyField) {
    error = where + " has no \"key\"";
    return false;
  }
  if (!keyField->is_string()) {
    error = where + ": \"" + keyName + "\" is not a string";
    return false;
  }
  // keyName is a C string, so it is wrapped to compare the text and not the pointers.
  if (std::string_view(keyName) == "key") {
    key = keyField->get<std::string>();
  } else if (!FromHex(keyField->get<std::string>(), key)) {
    error = where + ": \"keyHex\" is not hex digits in pairs";
    return false;
  }
  const std::string at = where + " (" + DescribeKey(key) + ")";
  if (!valueField) {
    error = at + " has no value (\"int\", \"float\" or \"string\")";
    return false;
  }
  const nlohmann::json& v = *valueField;
  if (valueName == "int") {
    bool ok = false;
    // Unsigned is tested first because is_number_integer() is also true for it. Read as int64,
    // 18446744073709551615 would wrap to -1 and pass the range check.
    if (v.is_number_unsigned()) {
      ok = v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    } else if (v.is_number_integer()) {
      auto i = v.get<std::int64_t>();
      ok = i >= INT_MIN && i <= INT_MAX;
    }
    if (!ok) {
      error = at + ": \"int\" is not a whole number in the int range";
      return false;
    }
    value = static_cast<int>(v.get<std::int64_t>());
  } else if (valueName == "float") {
    // Shortest digits of FLT_MAX read as a double lie just above it, yet still round to it.
    constexpr double kRoundsToInfinity = 0x1p128 - 0x1p103;
    // NAN stands for "not a number at all", so the isfinite test below rejects wrong types too.
    double d = v.is_number() ? v.get<double>() : NAN;
    // The limit is halfway between FLT_MAX (2^128 - 2^104) and 2^128; from there on, rounding to
    // float gives infinity.
    if (!std::isfinite(d) || std::fabs(d) >= kRoundsToInfinity) {
      error = at + ": \"float\" is not a finite number in the float range";
      return false;
    }
    // Converting a double beyond FLT_MAX to float is undefined, so values between FLT_MAX and the
    // limit are clamped first.
    if (std::fabs(d) > FLT_MAX) d = d > 0 ? FLT_MAX : -FLT_MAX;
    value = static_cast<float>(d);
  } else if (valueName == "floatBits") {
    std::string bytes;
    // FromHex takes any even length, so the size is checked here. The type test must come first
    // because get_ref throws on a mismatch.
    if (!v.is_string() || v.get_ref<const std::string&>().size() != 8 ||
        !FromHex(v.get_ref<const std::string&>(), bytes)) {
      error = at + ": \"floatBits\" is not eight hex digits";
      return false;
    }
    std::uint32_t bits = 0;
    // The first byte ends up highest: "3f800000" becomes 0x3F800000, which is 1.0f.
    for (unsigned char c : bytes) bits = bits << 8 | c;
    value = std::bit_cast<float>(bits);
  } else if (valueName == "string") {
    if (!v.is_string()) {
      error = at + ": \"string\" is not a string";
      return false;
    }
    value = v.get<std::string>();
  } else {  // stringHex
    std::string bytes;
    if (!v.is_string() || !FromHex(v.get_ref<const std::string&>(), bytes)) {
      error = at + ": \"stringHex\" is not hex digits in pairs";
      return false;
    }
    value = std::move(bytes);
  }
  return true;
}

}  // namespace

// The lead byte gives the length and the top bits, and each continuation byte adds six more: E2 82
// AC runs 0x2, 0x82, 0x20AC. The finished code point is then checked against the range its length
// allows.
bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    std::uint32_t cp;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so starting at 0xC2 leaves two-byte
    // sequences needing no range check below.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text must fail here, before s[i + k] reads past it.
    if (s.size() - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = cp << 6 | (cc & 0x3F);
    }
    if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
    if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
    i += len;
  }
  return true;
}

bool ParsePrefsText(std::string_view text, PrefsData& data, std::string& error) {
  data.clear();
  nlohmann::json root;
  try {
    // Malformed JSON is reported by exception. The later reads test a field's type before fetching
    // it, so only this call needs the try.
    root = nlohmann::json::parse(text.data(), text.data() + text.size());
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
  if (!root.is_object()) {
    error = "the top level is not an object";
    return false;
  }
  auto format = root.find("format");
  if (format == root.end() || !format->is_string() || format->get_ref<const std::string&>() != kFormatName) {
    error = "\"format\" is not \"" + std::string(kFormatName) + "\"";
    return false;
  }
  auto version = root.find("version");
  if (version == root.end() || !version->is_number_integer() || version->get<std::int64_t>() != kVersion) {
    error = "\"version\" is not " + std::to_string(kVersion);
    return false;
  }
  auto entries = root.find("entries");
  if (entries == root.end() || !entries->is_array()) {
    error = "\"entries\" is not a list";
    return false;
  }
  // Filled apart from `data`, so a bad entry after several good ones still leaves the caller's map
  // empty.
  PrefsData parsed;
  for (size_t i = 0; i < entries->size(); ++i) {
    std::string key;
    PrefsValue value;
    if (!ParseEntry((*entries)[i], i, key, value, error)) return false;
    // Keys are compared after decoding, so "key": "A" and "keyHex": "41" count as the same key.
    if (parsed.contains(key)) {
      error = "entry " + std::to_string(i) + " repeats the key " + DescribeKey(key);
      return false;
    }
    parsed.emplace(std::move(key), std::move(value));
  }
  data = std::move(parsed);
  return true;
}

std::string FormatPrefsText(const PrefsData& data) {
  using Json = nlohmann::ordered_json;
  // The ordered JSON type keeps insertion order, so the header comes before the entries and each
  // key before its value.
  Json entries = Json::array();
  for (const auto& [key, value] : data) {
    Json e = Json::object();
    if (IsValidUtf8(key))
      e["key"] = key;
    else
      e["keyHex"] = ToHex(key);
    if (const int* i = std::get_if<int>(&value)) {
      e["int"] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      if (std::isfinite(*f)) {
        e["float"] = FloatForText(*f);
      } else {
        char bits[9];
        auto b = std::bit_cast<std::uint32_t>(*f);
        // Digits are filled from the last to the first as the low four bits are shifted out;
        // positive infinity gives "7f800000", the order ParseEntry expects.
        for (int k = 7; k >= 0; --k, b >>= 4) bits[k] = "0123456789abcdef"[b & 0xF];
        e["floatBits"] = std::string(bits, 8);
      }
    } else {
      const auto& s = std::get<std::string>(value);
      if (IsValidUtf8(s))
        e["string"] = s;
      else
        e["stringHex"] = ToHex(s);
    }
    entries.push_back(std::move(e));
  }
  Json root = Json::object();
  root["format"] = kFormatName;
  root["version"] = kVersion;
  root["entries"] = std::move(entries);
  // Every string was checked above, so "replace" never fires; it only keeps dump() from ever throwing.
  return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace platform
