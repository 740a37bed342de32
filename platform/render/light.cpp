/*
 * Registers the light's colour, intensity and shadow settings under the names content uses.
 */
#include "platform/render/light.h"

namespace platform {

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength);
}

}  // namespace platform
