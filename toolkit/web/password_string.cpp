#include "toolkit/web/password_string.h"

namespace toolkit::web {

std::string PasswordString::Fake() const {
  size_t characters = 0;
  for (char c : _value)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;  // continuation bytes are not counted
  return std::string(characters, '*');
}

}  // namespace toolkit::web
