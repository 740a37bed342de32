#pragma once
// Switches on one child of a scene object chosen by weight (after a chance roll), switching the other listed
// children off; by default it does so before its first frame and then removes itself. Draws from the shared
// random generator, so a seeded level always picks the same children.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/core/type_registry.h"

namespace game::level {

struct Child {
  platform::Ref<platform::GameObject> m_childObj;
  int chanceOfSpawning = 0;  // weight, >= 0

  static void Reflect(platform::StructBuilder<Child>& b);
};

class ChildRandomizer : public platform::Component {
 public:
  // Level data.
  bool activateOnStart = true;
  std::vector<Child> childs;
  int randomActivationChance = 100;  // percent, 0..100: the chance that any child is switched on

  static void Reflect(platform::TypeBuilder<ChildRandomizer>& t);
  void Start() override;

  void ActivateRandomChild();
  // Lists every direct child with weight 0, in sibling order.
  void InitChilds();
  // The index chosen by weight for a draw `a` in [0, total): the first child whose weight is at least what
  // is left of `a`; -1 when there is none. Negative weights count as 0.
  static int ChooseByWeight(const std::vector<Child>& children, int a);
  static int TotalWeight(const std::vector<Child>& children);
};

}  // namespace game::level
