/*
 * Tests how decals are placed on a surface, how their number is capped and when they have a mesh
 * to draw. Spawn records each decal in the current RenderState, whose limit decides how many stay;
 * the oldest leave the list first, and their objects are destroyed when the frame ends. Tests
 * therefore step the context before checking which objects survived.
 */
#include "platform/render/decal_renderer.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/render_state.h"
#include "platform/render/render_types.h"
#include "tests/support/scene_test_context.h"

namespace platform {
namespace {

class DecalRendererTest : public ::testing::Test {
 protected:
  DecalRendererTest() : ctx({RegisterRenderTypes}) {}
  tether::testing::SceneTestContext ctx;
};

TEST_F(DecalRendererTest, SpawnLaysTheQuadOnTheSurfaceFacingItsNormal) {
  Material splat;
  // Down is the exact opposite of up, where the turn from one to the other has no unique axis.
  const Vector3 normals[] = {Vector3::Up(), Vector3::Right(), Vector3(0, 1, 1).Normalized(), Vector3::Down()};
  for (Vector3 n : normals) {
    DecalRenderer* d = DecalRenderer::Spawn(&splat, {1, 2, 3}, n, {2, 1}, 30);
    ASSERT_NE(d, nullptr);
    const Transform& t = d->transform();
    EXPECT_LT(Vector3::Distance(t.Up(), n), 1e-4f);
    // Just above the surface, not on it.
    const float lift = Vector3::Dot(t.Position() - Vector3(1, 2, 3), n);
    EXPECT_GT(lift, 0.0f);
    EXPECT_LT(lift, 0.02f);
    EXPECT_EQ(d->SharedMaterial(), &splat);
    EXPECT_FALSE(d->castShadows);
  }
  // A position that is not a number yields no decal at all.
  EXPECT_EQ(DecalRenderer::Spawn(&splat, {std::nanf(""), 0, 0}, Vector3::Up(), {1, 1}), nullptr);
  // A zero normal falls back to up rather than a broken rotation.
  DecalRenderer* flat = DecalRenderer::Spawn(&splat, {}, Vector3(), {1, 1});
  ASSERT_NE(flat, nullptr);
  EXPECT_LT(Vector3::Distance(flat->transform().Up(), Vector3::Up()), 1e-4f);
}

TEST_F(DecalRendererTest, TheOldestGoFirstOnceTheCapIsReached) {
  RenderState& state = *RenderState::Current();
  state.decalLimit = 3;
  // A Ref reads as empty once its object is destroyed, so it can be checked after the step, where
  // a raw pointer would dangle.
  std::vector<Ref<DecalRenderer>> made;
  for (int i = 0; i < 5; ++i)
    made.emplace_back(DecalRenderer::Spawn(nullptr, {static_cast<float>(i), 0, 0}, Vector3::Up(), {1, 1}));
  // The list shrinks at once, before the surplus objects are gone.
  EXPECT_EQ(state.decals.size(), 3u);
  ctx.Step();  // destruction is deferred to the end of the frame
  EXPECT_FALSE(made[0].Get());
  EXPECT_FALSE(made[1].Get());
  for (int i = 2; i < 5; ++i) EXPECT_TRUE(made[static_cast<size_t>(i)].Get()) << i;
  EXPECT_LT(made[2]->Sequence(), made[4]->Sequence());

  // A decal destroyed by other means frees its place.
  DestroyImmediate(&made[3]->gameObject());
  EXPECT_EQ(state.decals.size(), 2u);
  made.emplace_back(DecalRenderer::Spawn(nullptr, {}, Vector3::Up(), {1, 1}));
  ctx.Step();
  // Decals 2 and 4 were left, so the new one took the third place and pushed nothing out.
  EXPECT_TRUE(made[2].Get());
  EXPECT_EQ(state.decals.size(), 3u);

  // Lowering the cap applies to the next decal; zero keeps none.
  state.decalLimit = 0;
  Ref<DecalRenderer> last(DecalRenderer::Spawn(nullptr, {}, Vector3::Up(), {1, 1}));
  ctx.Step();
  EXPECT_TRUE(state.decals.empty());
  EXPECT_FALSE(last.Get());
}

TEST_F(DecalRendererTest, ASizeOfNothingDrawsNothing) {
  DecalRenderer* d = DecalRenderer::Spawn(nullptr, {}, Vector3::Up(), {0, 1});
  EXPECT_EQ(d->DrawnMesh(), nullptr);
  // The size is looked at again on a later DrawnMesh call, so changing the field is enough.
  d->size = {std::nanf(""), 1};
  EXPECT_EQ(d->DrawnMesh(), nullptr);
  d->size = {1, 2};
  ASSERT_NE(d->DrawnMesh(), nullptr);
  EXPECT_EQ(d->DrawnMesh()->VertexCount(), 4);
}

}  // namespace
}  // namespace platform
