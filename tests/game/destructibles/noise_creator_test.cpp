/*
 * Checks the two jobs of a noise source: telling listeners where a noise was made, and moving
 * through the states plain, to be checked and checked. The two don't touch each other, as making a
 * noise leaves both flags false.
 */
#include "game/destructibles/noise_creator.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/engine_fixture.h"

namespace game::destructibles {
namespace {

TEST(NoiseCreator, AnnouncesItsWorldPositionOncePerCall) {
  tether::testing::EngineFixture fx;
  platform::GameObject* parent = platform::GameObject::Create("Room");
  parent->transform().SetPosition(platform::Vector3(10, 0, 0));
  platform::GameObject* go = platform::GameObject::Create("Barrel", &parent->transform());
  go->transform().SetLocalPosition(platform::Vector3(1, 2, 3));
  auto* noise = go->AddComponent<NoiseCreator>();
  INoiseCreator& creator = *noise;

  creator.CreateNoise();  // nobody hears it: nothing happens, nothing changes
  EXPECT_FALSE(creator.IsNeedToCheck());
  EXPECT_FALSE(creator.IsChecked());

  std::vector<platform::Vector3> heard;
  creator.OnNoiseCreated().Add([&](platform::Vector3 p) { heard.push_back(p); });
  creator.CreateNoise();
  creator.CreateNoise();
  // Three calls but two positions: the noise made before the listener was added is not replayed.
  ASSERT_EQ(heard.size(), 2u);
  // The parent's x of 10 plus the local 1 gives 11, so a local position would fail here.
  EXPECT_EQ(heard[0], platform::Vector3(11, 2, 3));
}

TEST(NoiseCreator, GoesFromPlainToCheckableToChecked) {
  tether::testing::EngineFixture fx;
  auto* noise = platform::GameObject::Create("Enemy")->AddComponent<NoiseCreator>();
  noise->MakeCheckable();
  EXPECT_TRUE(noise->IsNeedToCheck());
  EXPECT_FALSE(noise->IsChecked());
  noise->Check();
  EXPECT_FALSE(noise->IsNeedToCheck());
  EXPECT_TRUE(noise->IsChecked());
}

}  // namespace
}  // namespace game::destructibles
