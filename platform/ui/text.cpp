/*
 * Holds the label's logic that needs no layout: formatting a number into the text and deciding
 * whether the outline and shadow have anything to draw.
 */
#include "platform/ui/text.h"

#include <cmath>

#include "platform/ui/number_format.h"

namespace platform {

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Base<Graphic>()
      .Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("outlineColor", &Text::outlineColor)
      .Field("outlineWidth", &Text::outlineWidth)
      .Field("shadowColor", &Text::shadowColor)
      .Field("shadowOffset", &Text::shadowOffset)
      .Field("numberFormat", &Text::numberFormat);
}

void Text::SetNumber(double value) {
  text = FormatText(numberFormat, value);
}

bool Text::HasOutline() const {
  // A NaN or infinite width from content counts as no outline, as does a fully transparent colour.
  return std::isfinite(outlineWidth) && outlineWidth > 0.0f && outlineColor.a > 0.0f;
}

bool Text::HasShadow() const {
  // Both offsets must be finite before the length test, since an infinite one would pass it.
  return std::isfinite(shadowOffset.x) && std::isfinite(shadowOffset.y) &&
         shadowOffset.SqrMagnitude() > 0.0f && shadowColor.a > 0.0f;
}

}  // namespace platform
