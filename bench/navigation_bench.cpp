// Navigation through our layer against raw Recast/Detour in the same binary: building a 60 x 60 level with
// 50 boxes, switching one obstacle, and one crowd update of 50 and 200 agents.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_data.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation_system.h"

namespace {
using namespace platform;

// Fixed generator: the same level on every run.
struct Lcg {
  uint32_t s = 12345;
  float Next(float lo, float hi) {
    s = s * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  }
};

NavMeshBuildSources Level() {
  NavMeshBuildSources src;
  src.AddBox({0, -0.25f, 0}, {30, 0.25f, 30});
  Lcg rng;
  for (int i = 0; i < 50; ++i) {
    Vector3 c{rng.Next(-27, 27), 0, rng.Next(-27, 27)};
    Vector3 h{rng.Next(0.5f, 2.0f), rng.Next(0.5f, 1.5f), rng.Next(0.5f, 2.0f)};
    src.AddBox({c.x, h.y, c.z}, h, Quaternion::Euler(0, rng.Next(0, 90), 0));
  }
  return src;
}

void BM_NavBuild_Ours(benchmark::State& state) {
  NavMeshBuildSources src = Level();
  NavMeshBuildSettings settings;
  std::string error;
  for (auto _ : state) {
    auto data = NavMeshData::Build(src, settings, error);
    benchmark::DoNotOptimize(data.get());
    if (!data) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_NavBuild_Ours)->Unit(benchmark::kMillisecond);

// The plain single-mesh Recast pipeline with the same cell size and agent.
void BM_NavBuild_RawRecast(benchmark::State& state) {
  NavMeshBuildSources src = Level();
  const float* verts = &src.vertices[0].x;
  const int nv = static_cast<int>(src.vertices.size()), nt = src.TriangleCount();
  rcContext ctx(false);
  for (auto _ : state) {
    rcConfig cfg{};
    cfg.cs = 0.3f;
    cfg.ch = 0.2f;
    cfg.walkableSlopeAngle = 45;
    cfg.walkableHeight = 10;
    cfg.walkableClimb = 3;
    cfg.walkableRadius = 2;
    cfg.maxEdgeLen = 40;
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 64;
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 1.8f;
    cfg.detailSampleMaxError = 0.2f;
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    std::vector<unsigned char> areas(nt, 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, src.indices.data(), nt, areas.data());
    rcRasterizeTriangles(&ctx, verts, nv, src.indices.data(), areas.data(), nt, *solid, cfg.walkableClimb);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    rcFreeHeightField(solid);
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.walkableHeight = 2;
    p.walkableRadius = 0.5f;
    p.walkableClimb = 0.75f;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* navData = nullptr;
    int navDataSize = 0;
    dtCreateNavMeshData(&p, &navData, &navDataSize);
    dtNavMesh* mesh = dtAllocNavMesh();
    mesh->init(navData, navDataSize, DT_TILE_FREE_DATA);
    benchmark::DoNotOptimize(mesh);
    dtFreeNavMesh(mesh);
    rcFreePolyMeshDetail(dmesh);
    rcFreePolyMesh(pmesh);
    rcFreeContourSet(cset);
    rcFreeCompactHeightfield(chf);
  }
}
BENCHMARK(BM_NavBuild_RawRecast)->Unit(benchmark::kMillisecond);

// One obstacle switched off and on again through the component, each followed by the tile rebuild a query
// or the next frame would do.
void BM_ObstacleSwitch(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  auto* level = GameObject::Create("Level");
  auto* surface = level->AddComponent<NavMeshSurface>();
  surface->buildOnLoad = false;
  surface->BuildNavMesh(Level());
  auto* go = GameObject::Create("Crate");
  go->transform().SetPosition({0, 0.5f, 0});
  auto* obstacle = go->AddComponent<NavMeshObstacle>();
  auto& system = engine.Service<NavigationSystem>();
  system.Prepare();
  bool on = true;
  for (auto _ : state) {
    on = !on;
    obstacle->SetEnabled(on);
    system.Prepare();
  }
}
BENCHMARK(BM_ObstacleSwitch)->Unit(benchmark::kMicrosecond);

struct CrowdScene {
  Engine engine;
  std::vector<NavMeshAgent*> agents;
  Lcg rng;
  explicit CrowdScene(int n) {
    Log::SetEcho(false);
    auto* level = GameObject::Create("Level");
    auto* surface = level->AddComponent<NavMeshSurface>();
    surface->buildOnLoad = false;
    surface->BuildNavMesh(Level());
    for (int i = 0; i < n; ++i) {
      auto* go = GameObject::Create("Agent");
      go->transform().SetPosition(RandomPoint());
      agents.push_back(go->AddComponent<NavMeshAgent>());
    }
    engine.Tick(1.0f / 60.0f);
    for (NavMeshAgent* a : agents) a->SetDestination(RandomPoint());
    for (int i = 0; i < 30; ++i) engine.Tick(1.0f / 60.0f);  // paths planned, everyone moving
  }
  Vector3 RandomPoint() {
    NavMeshHit hit;
    for (;;) {
      Vector3 p{rng.Next(-28, 28), 0, rng.Next(-28, 28)};
      if (NavMesh::SamplePosition(p, hit, 1.0f, NavMesh::AllAreas)) return hit.position;
    }
  }
  void Retarget() {
    for (NavMeshAgent* a : agents)
      if (a->RemainingDistance() < 1.0f) a->SetDestination(RandomPoint());
  }
};

void BM_CrowdUpdate_Ours(benchmark::State& state) {
  CrowdScene scene(static_cast<int>(state.range(0)));
  auto& system = scene.engine.Service<NavigationSystem>();
  int frame = 0;
  for (auto _ : state) {
    system.OnPhase(FramePhase::Navigation);
    if (++frame % 30 == 0) {
      state.PauseTiming();
      scene.Retarget();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_CrowdUpdate_Ours)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// dtCrowd as its samples configure it (high-quality avoidance, radius * 12 look-ahead), on our mesh.
void BM_CrowdUpdate_RawDetour(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string error;
  auto data = NavMeshData::Build(Level(), NavMeshBuildSettings{}, error);
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(n, 0.6f, &data->Mesh());
  dtObstacleAvoidanceParams p{};
  p.velBias = 0.5f;
  p.weightDesVel = 2.0f;
  p.weightCurVel = 0.75f;
  p.weightSide = 0.75f;
  p.weightToi = 2.5f;
  p.horizTime = 2.5f;
  p.gridSize = 33;
  p.adaptiveDivs = 7;
  p.adaptiveRings = 3;
  p.adaptiveDepth = 3;
  crowd->setObstacleAvoidanceParams(3, &p);
  dtNavMeshQuery& q = data->Query();
  const dtQueryFilter* filter = crowd->getFilter(0);
  const float ext[3] = {1, 2, 1};
  Lcg rng;
  auto randomPoint = [&](float* out, dtPolyRef& ref) {
    for (;;) {
      float pt[3] = {rng.Next(-28, 28), 0, rng.Next(-28, 28)};
      if (dtStatusSucceed(q.findNearestPoly(pt, ext, filter, &ref, out)) && ref) return;
    }
  };
  for (int i = 0; i < n; ++i) {
    dtCrowdAgentParams ap{};
    ap.radius = 0.5f;
    ap.height = 2.0f;
    ap.maxAcceleration = 8.0f;
    ap.maxSpeed = 3.5f;
    ap.collisionQueryRange = ap.radius * 12.0f;
    ap.pathOptimizationRange = ap.radius * 30.0f;
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                     DT_CROWD_OBSTACLE_AVOIDANCE;
    ap.obstacleAvoidanceType = 3;
    ap.separationWeight = 2.0f;
    float pos[3];
    dtPolyRef ref;
    randomPoint(pos, ref);
    int idx = crowd->addAgent(pos, &ap);
    float target[3];
    randomPoint(target, ref);
    crowd->requestMoveTarget(idx, ref, target);
  }
  for (int i = 0; i < 30; ++i) crowd->update(1.0f / 60.0f, nullptr);
  int frame = 0;
  for (auto _ : state) {
    crowd->update(1.0f / 60.0f, nullptr);
    if (++frame % 30 == 0) {
      state.PauseTiming();
      for (int i = 0; i < n; ++i) {
        const dtCrowdAgent* a = crowd->getAgent(i);
        if (dtVdist2D(a->npos, a->targetPos) < 1.0f) {
          float target[3];
          dtPolyRef ref;
          randomPoint(target, ref);
          crowd->requestMoveTarget(i, ref, target);
        }
      }
      state.ResumeTiming();
    }
  }
  dtFreeCrowd(crowd);
}
BENCHMARK(BM_CrowdUpdate_RawDetour)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
