// Navigation through our layer against raw Recast/Detour in the same binary: building a 60 x 60 level with
// 50 boxes, switching one obstacle, and one crowd update of 50 and 200 agents. Each raw baseline does the
// same work as our layer (what is matched is stated above each); target: ours <= 1.10x its raw baseline.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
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
  int polygons = 0;
  for (auto _ : state) {
    auto data = NavMeshData::Build(src, settings, error);
    benchmark::DoNotOptimize(data.get());
    if (!data) {
      state.SkipWithError(error.c_str());
      break;
    }
    polygons = data->PolygonCount();
  }
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavBuild_Ours)->Unit(benchmark::kMillisecond);

// The tile-cache pipeline written directly against Recast and Detour, as our layer runs it: the default
// settings (0.3 / 0.2 cells, 48-cell tiles with a border of the agent radius + 3 cells, agent 0.5 x 2 with
// a 0.75 climb and 45 degree slope), triangles walkable by slope from either side and culled to each tile's
// bounds, the same filters and erosion, height-field layers stored uncompressed, a 256 KiB linear scratch
// allocator, polygons flagged by area, every tile's layers added and built. It yields the same polygons.
struct RawPassThrough : dtTileCacheCompressor {
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed, const int,
                    int* compressedSize) override {
    std::memcpy(compressed, buffer, bufferSize);
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int, int* bufferSize) override {
    std::memcpy(buffer, compressed, compressedSize);
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};
struct RawLinearAlloc : dtTileCacheAlloc {
  std::vector<unsigned char> buffer = std::vector<unsigned char>(256 * 1024);
  size_t top = 0;
  std::vector<void*> overflow;
  ~RawLinearAlloc() override { reset(); }
  void reset() override {
    top = 0;
    for (void* p : overflow) dtFree(p);
    overflow.clear();
  }
  void* alloc(const size_t size) override {
    const size_t aligned = (size + 15) & ~size_t(15);
    if (top + aligned <= buffer.size()) {
      void* p = buffer.data() + top;
      top += aligned;
      return p;
    }
    void* p = dtAlloc(size, DT_ALLOC_TEMP);
    if (p) overflow.push_back(p);
    return p;
  }
  void free(void*) override {}
};
struct RawFlags : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      polyAreas[i] = 0;
      polyFlags[i] = 1;
    }
  }
};

struct RawTileCache {
  RawPassThrough compressor;
  RawLinearAlloc allocator;
  RawFlags process;
  rcContext ctx{false};
  dtTileCache* cache = nullptr;
  dtNavMesh* mesh = nullptr;
  int polygons = 0;

  explicit RawTileCache(const NavMeshBuildSources& src) {
    const float cs = 0.3f, ch = 0.2f, radius = 0.5f, height = 2.0f, climb = 0.75f;
    const int ts = 48;
    const int walkableHeight = static_cast<int>(std::ceil(height / ch));
    const int walkableClimb = static_cast<int>(std::floor(climb / ch));
    const int walkableRadius = static_cast<int>(std::ceil(radius / cs));
    const int borderSize = walkableRadius + 3;
    const float* verts = &src.vertices[0].x;
    const int nv = static_cast<int>(src.vertices.size()), nt = src.TriangleCount();
    float bmin[3], bmax[3];
    rcCalcBounds(verts, nv, bmin, bmax);
    bmin[1] -= 2 * ch;
    bmax[1] += 2 * ch;
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cs, &gw, &gh);
    const int tilesX = (gw + ts - 1) / ts, tilesZ = (gh + ts - 1) / ts;

    const float cosSlope = std::cos(45.0f * kDeg2Rad);
    std::vector<unsigned char> areas(nt);
    std::vector<float> bounds(4 * nt);
    for (int i = 0; i < nt; ++i) {
      const Vector3& a = src.vertices[src.indices[3 * i]];
      const Vector3& b = src.vertices[src.indices[3 * i + 1]];
      const Vector3& c = src.vertices[src.indices[3 * i + 2]];
      Vector3 n = Vector3::Cross(b - a, c - a);
      float len = n.Magnitude();
      areas[i] = (len > 0 && std::fabs(n.y) >= cosSlope * len) ? 63 : RC_NULL_AREA;
      bounds[4 * i] = std::min({a.x, b.x, c.x});
      bounds[4 * i + 1] = std::min({a.z, b.z, c.z});
      bounds[4 * i + 2] = std::max({a.x, b.x, c.x});
      bounds[4 * i + 3] = std::max({a.z, b.z, c.z});
    }

    dtTileCacheParams tcp{};
    dtVcopy(tcp.orig, bmin);
    tcp.cs = cs;
    tcp.ch = ch;
    tcp.width = ts;
    tcp.height = ts;
    tcp.walkableHeight = height;
    tcp.walkableRadius = radius;
    tcp.walkableClimb = climb;
    tcp.maxSimplificationError = 1.3f;
    tcp.maxTiles = tilesX * tilesZ * 4;
    tcp.maxObstacles = 256;
    cache = dtAllocTileCache();
    cache->init(&tcp, &allocator, &compressor, &process);
    int tileBits = 0;
    while ((1 << (tileBits + 1)) <= tilesX * tilesZ * 4) ++tileBits;
    if ((1 << tileBits) < tilesX * tilesZ * 4) ++tileBits;
    tileBits = std::min(tileBits, 14);
    dtNavMeshParams np{};
    dtVcopy(np.orig, bmin);
    np.tileWidth = ts * cs;
    np.tileHeight = ts * cs;
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << (22 - tileBits);
    mesh = dtAllocNavMesh();
    mesh->init(&np);

    const int size = ts + 2 * borderSize;
    const float tileWorld = ts * cs, border = borderSize * cs;
    for (int tz = 0; tz < tilesZ; ++tz)
      for (int tx = 0; tx < tilesX; ++tx) {
        float tmin[3] = {bmin[0] + tx * tileWorld - border, bmin[1], bmin[2] + tz * tileWorld - border};
        float tmax[3] = {bmin[0] + (tx + 1) * tileWorld + border, bmax[1],
                         bmin[2] + (tz + 1) * tileWorld + border};
        rcHeightfield* solid = rcAllocHeightfield();
        rcCreateHeightfield(&ctx, *solid, size, size, tmin, tmax, cs, ch);
        for (int i = 0; i < nt; ++i) {
          if (bounds[4 * i + 2] < tmin[0] || bounds[4 * i] > tmax[0] || bounds[4 * i + 3] < tmin[2] ||
              bounds[4 * i + 1] > tmax[2])
            continue;
          const int* t = &src.indices[3 * i];
          rcRasterizeTriangle(&ctx, verts + 3 * t[0], verts + 3 * t[1], verts + 3 * t[2], areas[i], *solid,
                              walkableClimb);
        }
        rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf);
        rcFreeHeightField(solid);
        rcErodeWalkableArea(&ctx, walkableRadius, *chf);
        rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
        rcBuildHeightfieldLayers(&ctx, *chf, borderSize, walkableHeight, *lset);
        rcFreeCompactHeightfield(chf);
        for (int i = 0; i < lset->nlayers; ++i) {
          const rcHeightfieldLayer& layer = lset->layers[i];
          dtTileCacheLayerHeader header{};
          header.magic = DT_TILECACHE_MAGIC;
          header.version = DT_TILECACHE_VERSION;
          header.tx = tx;
          header.ty = tz;
          header.tlayer = i;
          dtVcopy(header.bmin, layer.bmin);
          dtVcopy(header.bmax, layer.bmax);
          header.width = static_cast<unsigned char>(layer.width);
          header.height = static_cast<unsigned char>(layer.height);
          header.minx = static_cast<unsigned char>(layer.minx);
          header.maxx = static_cast<unsigned char>(layer.maxx);
          header.miny = static_cast<unsigned char>(layer.miny);
          header.maxy = static_cast<unsigned char>(layer.maxy);
          header.hmin = static_cast<unsigned short>(layer.hmin);
          header.hmax = static_cast<unsigned short>(layer.hmax);
          unsigned char* data = nullptr;
          int dataSize = 0;
          dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons, &data,
                                &dataSize);
          if (dtStatusFailed(cache->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
            dtFree(data);
        }
        rcFreeHeightfieldLayerSet(lset);
      }
    for (int tz = 0; tz < tilesZ; ++tz)
      for (int tx = 0; tx < tilesX; ++tx) cache->buildNavMeshTilesAt(tx, tz, mesh);
    const dtNavMesh& m = *mesh;
    for (int i = 0; i < m.getMaxTiles(); ++i)
      if (const dtMeshTile* t = m.getTile(i); t && t->header) polygons += t->header->polyCount;
  }
  ~RawTileCache() {
    dtFreeTileCache(cache);
    dtFreeNavMesh(mesh);
  }
};

void BM_NavBuild_RawRecast(benchmark::State& state) {
  NavMeshBuildSources src = Level();
  int polygons = 0;
  for (auto _ : state) {
    RawTileCache raw(src);
    benchmark::DoNotOptimize(raw.mesh);
    polygons = raw.polygons;
  }
  state.counters["polygons"] = polygons;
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

// The same switch on a raw tile cache of the same level: the box our obstacle carves (a unit crate at
// (0, 0.5, 0), widened by the agent radius and reaching down by the agent height) removed and added again,
// each followed by the tile cache updates until it is up to date.
void BM_ObstacleSwitch_Raw(benchmark::State& state) {
  RawTileCache raw(Level());
  const float center[3] = {0, -0.5f, 0}, half[3] = {1.0f, 1.5f, 1.0f};
  dtObstacleRef ref = 0;
  auto settle = [&] {
    bool upToDate = false;
    for (int i = 0; i < 4096 && !upToDate; ++i)
      if (dtStatusFailed(raw.cache->update(0, raw.mesh, &upToDate))) break;
  };
  raw.cache->addBoxObstacle(center, half, 0, &ref);
  settle();
  bool on = true;
  for (auto _ : state) {
    on = !on;
    if (on) {
      raw.cache->addBoxObstacle(center, half, 0, &ref);
    } else {
      raw.cache->removeObstacle(ref);
    }
    settle();
  }
}
BENCHMARK(BM_ObstacleSwitch_Raw)->Unit(benchmark::kMicrosecond);

// Start and goal points shared by both crowd benchmarks: floor points found the way NavMesh::SamplePosition
// finds them (nearest polygon within 1 m of a random point at y = 0).
std::vector<Vector3> CrowdPoints(NavMeshData& data, int count) {
  Lcg rng;
  std::vector<Vector3> out;
  dtNavMeshQuery& q = data.Query();
  dtQueryFilter filter;
  const float ext[3] = {1, 1, 1};
  while (static_cast<int>(out.size()) < count) {
    float pt[3] = {rng.Next(-28, 28), 0, rng.Next(-28, 28)};
    float nearest[3];
    dtPolyRef ref = 0;
    if (dtStatusSucceed(q.findNearestPoly(pt, ext, &filter, &ref, nearest)) && ref &&
        dtVdist(pt, nearest) <= 1.0f)
      out.push_back({nearest[0], nearest[1], nearest[2]});
  }
  return out;
}
constexpr int kCrowdPoints = 4096;

struct CrowdScene {
  Engine engine;
  std::vector<NavMeshAgent*> agents;
  std::vector<Vector3> points;
  size_t next = 0;
  explicit CrowdScene(int n) {
    Log::SetEcho(false);
    auto* level = GameObject::Create("Level");
    auto* surface = level->AddComponent<NavMeshSurface>();
    surface->buildOnLoad = false;
    surface->BuildNavMesh(Level());
    points = CrowdPoints(*surface->Data(), kCrowdPoints);
    for (int i = 0; i < n; ++i) {
      auto* go = GameObject::Create("Agent");
      go->transform().SetPosition(NextPoint());
      agents.push_back(go->AddComponent<NavMeshAgent>());
    }
    engine.Tick(1.0f / 60.0f);
    for (NavMeshAgent* a : agents) a->SetDestination(NextPoint());
    for (int i = 0; i < 30; ++i) engine.Tick(1.0f / 60.0f);  // paths planned, everyone moving
  }
  Vector3 NextPoint() { return points[next++ % points.size()]; }
  void Retarget() {
    for (NavMeshAgent* a : agents)
      if (a->RemainingDistance() < 1.0f) a->SetDestination(NextPoint());
  }
  int Moving() const {
    int m = 0;
    for (NavMeshAgent* a : agents) m += a->Velocity().Magnitude() > 0.1f;
    return m;
  }
};

void BM_CrowdUpdate_Ours(benchmark::State& state) {
  CrowdScene scene(static_cast<int>(state.range(0)));
  auto& system = scene.engine.Service<NavigationSystem>();
  int frame = 0;
  double moving = 0;
  for (auto _ : state) {
    system.OnPhase(FramePhase::Navigation);
    if (++frame % 30 == 0) {
      state.PauseTiming();
      moving += scene.Moving();
      scene.Retarget();
      state.ResumeTiming();
    }
  }
  state.counters["moving"] = frame >= 30 ? moving / (frame / 30) : 0;
}
BENCHMARK(BM_CrowdUpdate_Ours)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// dtCrowd configured as our agents configure it, on the same mesh with the same start and goal points:
// crowd capacity grown from 64 by doubling, largest radius 1, the low-quality avoidance preset (5 divisions,
// 2 rings, depth 1), agents 0.5 x 2, speed 3.5, acceleration 8, query range 2.5 m (5 radii), path
// optimisation 15 m, no separation, turns anticipated, visibility and topology optimised; a new goal once
// within 1 m of the end of the planned path. Our layer also brakes each agent on arrival and moves its
// object; the "moving" counter shows how many agents move in each.
void BM_CrowdUpdate_RawDetour(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string error;
  auto data = NavMeshData::Build(Level(), NavMeshBuildSettings{}, error);
  std::vector<Vector3> points = CrowdPoints(*data, kCrowdPoints);
  size_t next = 0;
  int capacity = 64;
  while (capacity < n) capacity *= 2;
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(capacity, 1.0f, &data->Mesh());
  dtObstacleAvoidanceParams p{};
  p.velBias = 0.5f;
  p.weightDesVel = 2.0f;
  p.weightCurVel = 0.75f;
  p.weightSide = 0.75f;
  p.weightToi = 2.5f;
  p.horizTime = 2.5f;
  p.gridSize = 33;
  p.adaptiveDivs = 5;
  p.adaptiveRings = 2;
  p.adaptiveDepth = 1;
  crowd->setObstacleAvoidanceParams(1, &p);
  dtNavMeshQuery& q = data->Query();
  const dtQueryFilter* filter = crowd->getFilter(0);
  const float ext[3] = {1, 1, 1};
  auto target = [&](int idx) {
    Vector3 t = points[next++ % points.size()];
    dtPolyRef ref = 0;
    float nearest[3];
    q.findNearestPoly(&t.x, ext, filter, &ref, nearest);
    crowd->requestMoveTarget(idx, ref, nearest);
  };
  for (int i = 0; i < n; ++i) {
    dtCrowdAgentParams ap{};
    ap.radius = 0.5f;
    ap.height = 2.0f;
    ap.maxAcceleration = 8.0f;
    ap.maxSpeed = 3.5f;
    ap.collisionQueryRange = ap.radius * 5.0f;
    ap.pathOptimizationRange = ap.radius * 30.0f;
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                     DT_CROWD_OBSTACLE_AVOIDANCE;
    ap.obstacleAvoidanceType = 1;
    ap.separationWeight = 0;
    Vector3 start = points[next++ % points.size()];
    crowd->addAgent(&start.x, &ap);
  }
  crowd->update(1.0f / 60.0f, nullptr);
  for (int i = 0; i < n; ++i) target(i);
  for (int i = 0; i < 30; ++i) crowd->update(1.0f / 60.0f, nullptr);
  int frame = 0;
  double moving = 0;
  for (auto _ : state) {
    crowd->update(1.0f / 60.0f, nullptr);
    if (++frame % 30 == 0) {
      state.PauseTiming();
      for (int i = 0; i < n; ++i) {
        const dtCrowdAgent* a = crowd->getAgent(i);
        moving += dtVlen(a->vel) > 0.1f;
        // As NavMeshAgent::RemainingDistance measures it: to the end of the planned (possibly partial) path.
        if (dtVdist2D(a->npos, a->corridor.getTarget()) < 1.0f) target(i);
      }
      state.ResumeTiming();
    }
  }
  state.counters["moving"] = frame >= 30 ? moving / (frame / 30) : 0;
  dtFreeCrowd(crowd);
}
BENCHMARK(BM_CrowdUpdate_RawDetour)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
