#pragma once
// A password held in memory only: shown as asterisks (Fake), never logged, never read from or written to
// content or saved data (it has no field reader on purpose), and handed over as plain text only where it is
// sent.
#include <string>
#include <utility>

namespace toolkit::web {

class PasswordString {
 public:
  PasswordString() = default;
  explicit PasswordString(std::string value) : _value(std::move(value)) {}

  const std::string& Value() const { return _value; }
  void Value(std::string value) { _value = std::move(value); }
  // One asterisk per character (UTF-8 code point) of the password; empty for an empty one.
  std::string Fake() const;

  // For sending.
  operator const std::string&() const { return _value; }  // NOLINT(google-explicit-constructor)

 private:
  std::string _value;
};

}  // namespace toolkit::web
