#pragma once
// Editor tooling: a standard easing with a preview picture for the ease picker. Nothing reads it in play.
#include <string>

#include "platform/core/asset.h"
#include "platform/core/type_registry.h"
#include "platform/tween/ease.h"

namespace toolkit::timing {

class EaseDescription : public platform::Asset {
 public:
  platform::Ease ease = platform::Ease::OutQuad;
  // Resource path of the preview picture; empty means DefaultEasePreview().
  std::string easePreview;
  std::string easeName;

  static const char* DefaultEasePreview() { return "DefaultEasePreview"; }
  const std::string& PreviewOrDefault() const;

  static void Reflect(platform::TypeBuilder<EaseDescription>& t) {
    t.Field("ease", &EaseDescription::ease)
        .Field("easePreview", &EaseDescription::easePreview)
        .Field("easeName", &EaseDescription::easeName);
  }
};

}  // namespace toolkit::timing
