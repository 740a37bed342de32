/*
 * Turns JSON values into typed fields: numbers, strings, vectors, colours, curves, gradients,
 * enums, references and structs. Each reader returns true on success, or reports through the
 * ReadContext and returns false. Composite readers build on ReadFloat, ReadFloats and
 * ReadNamedFloats, collecting into locals and assigning the result at the end, so a failed vector,
 * colour, curve or gradient leaves the field as it was. The detail helpers do the work that does
 * not depend on a field's concrete type.
 */
#include "platform/core/field_codec.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform {

namespace {
using json = nlohmann::json;

const char* KindName(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    case json::value_t::discarded:
      return "nothing";
    // The library has separate signed, unsigned and floating kinds; all three share this text.
    default:
      return "a number";
  }
}

// Always returns false, so a reader can report and leave in one return statement.
bool Fail(ReadContext& ctx, const std::string& expected, const json& j) {
  ctx.Error("expected " + expected + ", found " + KindName(j));
  return false;
}

bool ReadFloat(const json& j, float& out, ReadContext& ctx) {
  if (!j.is_number()) return Fail(ctx, "a number", j);
  // Read as a double so the range is checked before narrowing: 1e39 fits a double but not a float,
  // and is rejected here instead of reaching the cast.
  double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
    ctx.Error("number is out of range");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

// out needs room for maxCount values. Slots past the array's length keep what the caller put
// there, which is how optional trailing values get defaults. A bad element can leave out partly
// written, so callers pass a scratch array.
bool ReadFloats(const json& j, float* out, size_t minCount, size_t maxCount, const char* what,
                ReadContext& ctx, size_t& count) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
    ctx.Error(std::string("expected ") + what);
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadFloat(j[i], out[i], ctx)) return false;
  count = j.size();
  return true;
}

// A missing name keeps the value already in out, and keys outside names are ignored.
bool ReadNamedFloats(const json& j, const char* const* names, float* out, size_t n, ReadContext& ctx) {
  for (size_t i = 0; i < n; ++i) {
    auto it = j.find(names[i]);
    if (it == j.end()) continue;
    if (!ReadFloat(*it, out[i], ctx)) return false;
  }
  return true;
}

// Returns -1 for a character that is not a hex digit; callers must test for it before doing
// arithmetic.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool FieldCodec<bool>::Read(const json& j, bool& out, ReadContext& ctx) {
  if (j.is_boolean()) {
    out = j.get<bool>();
    return true;
  }
  // Integers count as booleans, zero being false and all others true. A number written with a
  // fraction, even 1.0, is refused.
  if (j.is_number_integer()) {
    out = j.get<long long>() != 0;
    return true;
  }
  return Fail(ctx, "a boolean", j);
}

bool FieldCodec<int>::Read(const json& j, int& out, ReadContext& ctx) {
  if (!j.is_number()) return Fail(ctx, "an integer", j);
  // Going through double lets 3.0 pass as 3 while 3.5 fails the floor test. A double holds every
  // 32-bit integer exactly, so the limit comparisons lose nothing.
  double d = j.get<double>();
  if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
      d > std::numeric_limits<int>::max()) {
    ctx.Error("expected an integer in range");
    return false;
  }
  out = static_cast<int>(d);
  return true;
}

bool FieldCodec<unsigned>::Read(const json& j, unsigned& out, ReadContext& ctx) {
  if (!j.is_number()) return Fail(ctx, "an unsigned integer", j);
  double d = j.get<double>();
  // The sign has to be checked before the cast, since converting a negative double such as -1 to
  // unsigned is undefined.
  if (!std::isfinite(d) || d != std::floor(d) || d < 0 || d > std::numeric_limits<unsigned>::max()) {
    ctx.Error("expected an unsigned integer in range");
    return false;
  }
  out = static_cast<unsigned>(d);
  return true;
}

bool FieldCodec<float>::Read(const json& j, float& out, ReadContext& ctx) {
  return ReadFloat(j, out, ctx);
}

bool FieldCodec<double>::Read(const json& j, double& out, ReadContext& ctx) {
  if (!j.is_number()) return Fail(ctx, "a number", j);
  out = j.get<double>();
  if (!std::isfinite(out)) {
    ctx.Error("number is out of range");
    return false;
  }
  return true;
}

bool FieldCodec<std::string>::Read(const json& j, std::string& out, ReadContext& ctx) {
  // Null is accepted and means an empty string, unlike in the numeric readers, where it is an
  // error.
  if (j.is_null()) {
    out.clear();
    return true;
  }
  if (!j.is_string()) return Fail(ctx, "a string", j);
  out = j.get<std::string>();
  return true;
}

bool FieldCodec<Vector2>::Read(const json& j, Vector2& out, ReadContext& ctx) {
  // Starts from the current value so that the object form may name a single axis: {"y": 5} over
  // (1, 2) gives (1, 5). The array form must supply both.
  float v[2] = {out.x, out.y};
  size_t n = 0;
  if (j.is_object()) {
    static const char* const names[] = {"x", "y"};
    if (!ReadNamedFloats(j, names, v, 2, ctx)) return false;
  } else if (!ReadFloats(j, v, 2, 2, "[x, y]", ctx, n)) {
    return false;
  }
  out = {v[0], v[1]};
  return true;
}

bool FieldCodec<Vector3>::Read(const json& j, Vector3& out, ReadContext& ctx) {
  // Seeded from the current value for the same reason as Vector2: {"y": 2} over (1, 5, 3) gives
  // (1, 2, 3).
  float v[3] = {out.x, out.y, out.z};
  size_t n = 0;
  if (j.is_object()) {
    static const char* const names[] = {"x", "y", "z"};
    if (!ReadNamedFloats(j, names, v, 3, ctx)) return false;
  } else if (!ReadFloats(j, v, 3, 3, "[x, y, z]", ctx, n)) {
    return false;
  }
  out = {v[0], v[1], v[2]};
  return true;
}

bool FieldCodec<Vector4>::Read(const json& j, Vector4& out, ReadContext& ctx) {
  float v[4] = {out.x, out.y, out.z, out.w};
  size_t n = 0;
  // Only the four-element array is accepted; there is no object form with named axes here.
  if (!ReadFloats(j, v, 4, 4, "[x, y, z, w]", ctx, n)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool FieldCodec<Quaternion>::Read(const json& j, Quaternion& out, ReadContext& ctx) {
  // Three numbers are Euler degrees; four are the quaternion itself.
  float v[4] = {0, 0, 0, 1};
  size_t n = 0;
  if (!ReadFloats(j, v, 3, 4, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]", ctx, n)) return false;
  // The element count picks the meaning, so [0, 90, 0] goes through Euler, and a four-number value
  // is normalized rather than stored as written.
  out = n == 3 ? Quaternion::Euler(v[0], v[1], v[2]) : Quaternion::Normalize({v[0], v[1], v[2], v[3]});
  return true;
}

bool FieldCodec<Color>::Read(const json& j, Color& out, ReadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // The leading # is optional. After removing it the length must be 6 or 8, which also
    // guarantees that the loop below reads complete pairs.
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) {
      ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
      return false;
    }
    // Alpha starts at 1 and is overwritten only by a fourth pair, so six digits give an opaque
    // colour.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
      int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
      if (hi < 0 || lo < 0) {
        ctx.Error("colour has a non-hex digit");
        return false;
      }
      // Each pair is one byte scaled to 0..1. For "#FF8000", FF gives 255 / 255 = 1, 80 gives 128
      // / 255, about 0.5, and 00 gives 0.
      c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  // The array form takes components as they are, without clamping or dividing by 255; a missing
  // alpha is 1.
  float v[4] = {1, 1, 1, 1};
  size_t n = 0;
  if (!ReadFloats(j, v, 3, 4, "a colour [r, g, b] or [r, g, b, a]", ctx, n)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool FieldCodec<Rect>::Read(const json& j, Rect& out, ReadContext& ctx) {
  float v[4] = {0, 0, 0, 0};
  size_t n = 0;
  // All four numbers are required, so no part of the previous rectangle survives a successful
  // read.
  if (!ReadFloats(j, v, 4, 4, "[x, y, width, height]", ctx, n)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool FieldCodec<AnimationCurve>::Read(const json& j, AnimationCurve& out, ReadContext& ctx) {
  // A curve may be a bare array of keys or an object holding that array under "keys"; both
  // continue on the same path from here.
  const json* keys = &j;
  if (j.is_object()) {
    auto it = j.find("keys");
    if (it == j.end()) {
      ctx.Error("a curve needs \"keys\"");
      return false;
    }
    keys = &*it;
  }
  if (!keys->is_array()) return Fail(ctx, "an array of curve keys", *keys);
  // Keys go into a local curve, so a bad key halfway through leaves out with its old curve.
  AnimationCurve curve;
  for (auto& k : *keys) {
    Keyframe key{};
    if (k.is_array()) {
      float v[4] = {0, 0, 0, 0};
      size_t n = 0;
      // Time and value are required in the array form, and omitted tangents are 0: [0.5, 2]
      // becomes time 0.5, value 2 and two flat tangents.
      if (!ReadFloats(k, v, 2, 4, "a key [time, value, inTangent, outTangent]", ctx, n)) return false;
      key = {v[0], v[1], v[2], v[3]};
    } else if (k.is_object()) {
      static const char* const names[] = {"time", "value", "inTangent", "outTangent"};
      float v[4] = {0, 0, 0, 0};
      // In the object form any of the four names may be absent and then counts as 0.
      if (!ReadNamedFloats(k, names, v, 4, ctx)) return false;
      key = {v[0], v[1], v[2], v[3]};
    } else {
      return Fail(ctx, "a curve key", k);
    }
    curve.AddKey(key);
  }
  out = curve;
  return true;
}

bool FieldCodec<Gradient>::Read(const json& j, Gradient& out, ReadContext& ctx) {
  if (!j.is_object()) return Fail(ctx, "a gradient object", j);
  std::vector<GradientColorKey> colors;
  std::vector<GradientAlphaKey> alphas;
  if (auto it = j.find("colorKeys"); it != j.end()) {
    if (!it->is_array()) return Fail(ctx, "an array of colour keys", *it);
    for (auto& k : *it) {
      GradientColorKey key{Color::White(), 0};
      // A colour key must have a colour, while its time may be left out and defaults to 0.
      if (!k.is_object() || !k.contains("color")) return Fail(ctx, "{\"color\": .., \"time\": ..}", k);
      if (!FieldCodec<Color>::Read(k["color"], key.color, ctx)) return false;
      if (k.contains("time") && !ReadFloat(k["time"], key.time, ctx)) return false;
      colors.push_back(key);
    }
  }
  if (auto it = j.find("alphaKeys"); it != j.end()) {
    if (!it->is_array()) return Fail(ctx, "an array of alpha keys", *it);
    for (auto& k : *it) {
      // Both parts of an alpha key are optional, so an empty object means alpha 1 at time 0.
      GradientAlphaKey key{1, 0};
      if (!k.is_object()) return Fail(ctx, "{\"alpha\": .., \"time\": ..}", k);
      if (k.contains("alpha") && !ReadFloat(k["alpha"], key.alpha, ctx)) return false;
      if (k.contains("time") && !ReadFloat(k["time"], key.time, ctx)) return false;
      alphas.push_back(key);
    }
  }
  Gradient g;
  // A missing or empty list is replaced by two constant keys at times 0 and 1, so content that
  // sets only alpha gets white, and content that sets only colours is opaque.
  if (colors.empty()) colors = {{Color::White(), 0}, {Color::White(), 1}};
  if (alphas.empty()) alphas = {{1, 0}, {1, 1}};
  g.SetKeys(colors, alphas);
  // Only the exact text "Fixed" changes the mode; otherwise the gradient keeps the mode it was
  // constructed with.
  if (auto it = j.find("mode"); it != j.end() && it->is_string() && it->get<std::string>() == "Fixed")
    g.mode = GradientMode::Fixed;
  out = g;
  return true;
}

namespace detail {

// A name is turned into its index in names, so the list must follow the enum's numeric values from
// 0 without gaps. Matching is case-sensitive. Without names, text is not accepted and any int
// passes.
bool ReadEnumValue(const json& j, int& out, const std::vector<std::string>* names, ReadContext& ctx) {
  if (j.is_string() && names) {
    std::string s = j.get<std::string>();
    for (size_t i = 0; i < names->size(); ++i)
      if ((*names)[i] == s) {
        out = static_cast<int>(i);
        return true;
      }
    std::string list;
    for (auto& n : *names) list += (list.empty() ? "" : ", ") + n;
    ctx.Error("unknown value \"" + s + "\" (expected one of: " + list + ")");
    return false;
  }
  int v = 0;
  if (!FieldCodec<int>::Read(j, v, ctx)) return false;
  // With three names, 0 to 2 are accepted and 3 is refused.
  if (names && (v < 0 || v >= static_cast<int>(names->size()))) {
    ctx.Error("value " + std::to_string(v) + " is out of range");
    return false;
  }
  out = v;
  return true;
}

// Reduces the reference forms to one text. Null and an empty string set isNull; for a JSON null,
// out is not written, so callers must check isNull before using it.
bool ReadReferenceText(const json& j, std::string& out, bool& isNull, ReadContext& ctx) {
  isNull = false;
  if (j.is_null()) {
    isNull = true;
    return true;
  }
  if (j.is_string()) {
    out = j.get<std::string>();
    if (out.empty()) isNull = true;
    return true;
  }
  if (j.is_object()) {
    // An id takes precedence over a ref when both are present. The # prefix marks the text as an
    // id rather than a path: {"id": "door"} becomes "#door".
    if (auto it = j.find("id"); it != j.end() && it->is_string()) {
      out.assign(1, '#');
      out.append(it->get_ref<const std::string&>());
      return true;
    }
    if (auto it = j.find("ref"); it != j.end() && it->is_string()) {
      out = it->get<std::string>();
      return true;
    }
  }
  return Fail(ctx, "a reference (a path, {\"ref\": path} or {\"id\": id})", j);
}

// Accepts only a string or null, with an empty string also counting as null. After a JSON null,
// out still holds its earlier contents.
bool ReadAssetPath(const json& j, std::string& out, bool& isNull, ReadContext& ctx) {
  isNull = false;
  if (j.is_null()) {
    isNull = true;
    return true;
  }
  if (j.is_string()) {
    out = j.get<std::string>();
    isNull = out.empty();
    return true;
  }
  return Fail(ctx, "an asset path", j);
}

bool ArraySize(const json& j, size_t& size, ReadContext& ctx) {
  if (!j.is_array()) return Fail(ctx, "an array", j);
  size = j.size();
  return true;
}

// The index must be below the size reported by ArraySize, because indexing a const array is not
// bounds-checked. The result refers into j and lives only as long as j does.
const json& ArrayItem(const json& j, size_t index) {
  return j[index];
}

// Walks the keys present in the JSON, so a struct field that is absent never reaches the callback
// and raises no error here. The callback sets known when it recognises the key and returns whether
// the value could be read. Fields handled before a failure are not rolled back.
bool ReadStructFields(const json& j, ReadContext& ctx,
                      const std::function<bool(const std::string&, const json&, bool& known)>& field) {
  if (!j.is_object()) return Fail(ctx, "an object", j);
  std::string outer = ctx.field;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Extends the path for nested errors, for example "stats" and key "hp" give "stats.hp". Each
    // exit puts outer back, or later errors would carry a stale path.
    ctx.field = outer + "." + it.key();
    bool known = false;
    bool ok = field(it.key(), it.value(), known);
    // Tested before ok, so an unrecognised key is reported here whatever the callback returned,
    // while a failed known field gets no second message.
    if (!known) {
      ctx.Error("unknown field");
      ctx.field = outer;
      return false;
    }
    if (!ok) {
      ctx.field = outer;
      return false;
    }
  }
  ctx.field = outer;
  return true;
}

}  // namespace detail
}  // namespace platform
