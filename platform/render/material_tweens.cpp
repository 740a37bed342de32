/*
 * Builds tweens that read and write a material property through getter and setter lambdas. The
 * lambdas hold a raw pointer, and setting the material as target ties the tween to it. Each step
 * goes through the material's setters, so its version rises as the tween runs.
 */
#include "platform/render/material_tweens.h"

#include <string>

#include "platform/render/material.h"
#include "platform/tween/tweens.h"

namespace platform {

Tween* DoColor(Material& material, Color endValue, float duration) {
  return DoColor(material, endValue, Material::kBaseColor, duration);
}

Tween* DoColor(Material& material, Color endValue, std::string_view property, float duration) {
  Material* m = &material;
  // The lambdas outlive this call, so they need their own string; the view's characters may be
  // gone by then.
  std::string name(property);
  return Tweens::To([m, name] { return m->GetColor(name); }, [m, name](Color c) { m->SetColor(name, c); },
                    endValue, duration)
      ->SetTarget(m);
}

Tween* DoFade(Material& material, float endValue, float duration) {
  Material* m = &material;
  // The colour is read again at each step, so red, green and blue changed meanwhile are kept.
  return Tweens::To([m] { return m->color().a; }, [m](float a) { m->SetColor(m->color().WithAlpha(a)); },
                    endValue, duration)
      ->SetTarget(m);
}

Tween* DoFloat(Material& material, float endValue, std::string_view property, float duration) {
  Material* m = &material;
  std::string name(property);
  return Tweens::To([m, name] { return m->GetFloat(name); }, [m, name](float v) { m->SetFloat(name, v); },
                    endValue, duration)
      ->SetTarget(m);
}

}  // namespace platform
