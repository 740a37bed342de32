#include "platform/ui/text.h"

namespace platform {

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Base<Graphic>()
      .Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment);
}

}  // namespace platform
