/*
 * Masks a secret without changing its length: nine characters is the shortest input that shows its
 * last four, behind five asterisks.
 */
#include "platform/services/mask_secret.h"

namespace platform {

std::string MaskSecret(std::string_view secret) {
  constexpr size_t kShown = 4;
  constexpr size_t kMinHidden = 5;
  if (secret.size() < kShown + kMinHidden) return std::string(secret.size(), '*');
  std::string masked(secret.size() - kShown, '*');
  masked.append(secret.substr(secret.size() - kShown));
  return masked;
}

}  // namespace platform
