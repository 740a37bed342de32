/*
 * Answers the preview path by reference, so the fallback is a static that outlives the call.
 */
#include "toolkit/timing/ease_description.h"

namespace toolkit::timing {

const std::string& EaseDescription::PreviewOrDefault() const {
  static const std::string fallback = DefaultEasePreview();
  return easePreview.empty() ? fallback : easePreview;
}

}  // namespace toolkit::timing
