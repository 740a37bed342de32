/*
 * Picks one listed child in two steps, a percentage roll and then a weighted draw, and makes it
 * active. Start does this once if activateOnStart is set; ActivateRandomChild is also registered
 * as an operation of its own. TotalWeight gives the range of the draw and ChooseByWeight turns the
 * drawn number into an index, so both must clamp negative weights to 0 in the same way.
 */
#include "game/level/child_randomizer.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"

namespace game::level {

void Child::Reflect(platform::StructBuilder<Child>& b) {
  b.Field("m_childObj", &Child::m_childObj).Field("chanceOfSpawning", &Child::chanceOfSpawning);
}

void ChildRandomizer::Reflect(platform::TypeBuilder<ChildRandomizer>& t) {
  t.Field("activateOnStart", &ChildRandomizer::activateOnStart)
      .Field("childs", &ChildRandomizer::childs)
      .Field("randomActivationChance", &ChildRandomizer::randomActivationChance)
      .Operation("ActivateRandomChild", &ChildRandomizer::ActivateRandomChild)
      .Operation("InitChilds", &ChildRandomizer::InitChilds);
}

void ChildRandomizer::Start() {
  // With activateOnStart off the component stays, so ActivateRandomChild can still be called on it
  // later.
  if (!activateOnStart) return;
  ActivateRandomChild();
  platform::Destroy(this);
}

int ChildRandomizer::TotalWeight(const std::vector<Child>& children) {
  int total = 0;
  for (const Child& c : children) total += std::max(c.chanceOfSpawning, 0);
  return total;
}

int ChildRandomizer::ChooseByWeight(const std::vector<Child>& children, int a) {
  for (size_t i = 0; i < children.size(); ++i) {
    const int w = std::max(children[i].chanceOfSpawning, 0);
    if (w >= a) return static_cast<int>(i);
    // Weights 2 and 3 with a = 4: 2 is less than 4, so a becomes 2, and then 3 >= 2 returns index
    // 1.
    a -= w;
  }
  return -1;
}

void ChildRandomizer::ActivateRandomChild() {
  // The whole list goes off before the roll, so a failed roll leaves no listed child on.
  for (const Child& c : childs)
    if (platform::GameObject* go = c.m_childObj.Get()) go->SetActive(false);
  for (const Child& c : childs)
    if (c.chanceOfSpawning < 0)
      platform::Log::Error("ChildRandomizer on '" + gameObject().Name() +
                           "': field childs: chanceOfSpawning is " + std::to_string(c.chanceOfSpawning) +
                           ", not a weight >= 0; counted as 0");
  const int r = platform::Random::Range(0, 101);
  if (r > randomActivationChance) return;
  const int total = TotalWeight(childs);
  // Weights that add up to 0 take no draw: a stays 0 and the first child is chosen. An empty list
  // gives -1 below.
  const int a = total > 0 ? platform::Random::Range(0, total) : 0;
  const int chosen = ChooseByWeight(childs, a);
  if (chosen < 0) return;
  if (platform::GameObject* go = childs[static_cast<size_t>(chosen)].m_childObj.Get()) go->SetActive(true);
}

void ChildRandomizer::InitChilds() {
  // The list is rebuilt from nothing, so weights entered earlier are lost.
  childs.clear();
  for (platform::Transform* child : transform().Children())
    childs.push_back({platform::Ref<platform::GameObject>(&child->gameObject()), 0});
}

}  // namespace game::level
