#pragma once
// Secrets (app tokens, keys) are shown as asterisks with at most their last four characters, and only when
// enough is hidden that the shown part gives little away.
#include <string>
#include <string_view>

namespace platform {

// "k7pq2vrz5ty8" -> "********5ty8"; eight characters or fewer -> all asterisks; "" -> "".
std::string MaskSecret(std::string_view secret);

}  // namespace platform
