/*
 * Builds a tiled navigation mesh from triangles and keeps it current as obstacles come and go.
 * Build clamps the settings, and Init checks the geometry, rasterises each tile into layers,
 * stores them in a Detour tile cache and generates mesh tiles from them. Obstacle calls only queue
 * requests and set a dirty flag; UpdateObstacles applies them and raises the revision. Queries go
 * through one cached filter, which follows the area table's version. The crowd is created on first
 * use and borrows the mesh.
 */
#include "platform/navigation/nav_mesh_data.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/log.h"
#include "platform/navigation/nav_mesh_areas.h"
#include "platform/navigation/nav_mesh_crowd.h"
#include "platform/navigation/tile_layer_rasterizer.h"

namespace platform {

// The header exposes both kinds of reference as uint32_t, and the obstacle calls hand a uint32_t
// pointer straight to Detour, so the sizes must agree.
static_assert(sizeof(dtPolyRef) == sizeof(NavMeshData::PolyRef), "Detour must use 32-bit polygon refs");
static_assert(sizeof(dtObstacleRef) == sizeof(NavMeshData::ObstacleHandle));

namespace {
constexpr int kLayersPerTile = 4;  // room for stacked floors before a tile's layers are dropped
// 4096 tiles with 4 layers each make 16384 = 2^14 mesh tiles, which matches the 14-bit cap on tile
// bits in Init.
constexpr int kMaxTiles = 1 << 12;
constexpr int kQueryNodes = 2048;

// Layers are small and built once; compressing them would only cost time.
struct PassThroughCompressor : dtTileCacheCompressor {
  // Data is stored unchanged, so the worst case is the input size itself.
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, bufferSize);
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, compressedSize);
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// Scratch memory for rebuilding one tile, reset before each; oversized requests fall back to the heap.
struct LinearAllocator : dtTileCacheAlloc {
  std::vector<unsigned char> buffer = std::vector<unsigned char>(256 * 1024);
  size_t top = 0;
  std::vector<void*> overflow;
  // Frees heap blocks left from the last tile; the vector releases only its own buffer.
  ~LinearAllocator() override { reset(); }
  void reset() override {
    top = 0;
    for (void* p : overflow) dtFree(p);
    overflow.clear();
  }
  void* alloc(const size_t size) override {
    // Rounds up to a multiple of 16 so that each block starts at an aligned offset: a request for
    // 20 bytes advances `top` by 32.
    const size_t aligned = (size + 15) & ~size_t(15);
    if (top + aligned <= buffer.size()) {
      void* p = buffer.data() + top;
      top += aligned;
      return p;
    }
    void* p = dtAlloc(size, DT_ALLOC_TEMP);
    // Remembered because free() does nothing; reset() is what returns these blocks to the heap.
    if (p) overflow.push_back(p);
    return p;
  }
  void free(void*) override {}  // everything goes at the next reset
};

// Turns voxel area codes into area ids and the matching flag bit that query filters test.
struct AreaMeshProcess : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      int area = AreaFromRecastCode(polyAreas[i]);
      // A code outside the table is treated as walkable, which also keeps the shift below within
      // the 16 flag bits.
      if (area < 0 || area >= NavMeshAreas::kMaxAreas) area = NavMeshAreas::kWalkable;
      polyAreas[i] = static_cast<unsigned char>(area);
      // The flag follows from the area id: area 2 gets flag 4, the same bit that
      // NavMeshAreas::Mask uses.
      polyFlags[i] = static_cast<unsigned short>(1u << area);
    }
  }
};

struct LogContext : rcContext {
  // Logging is on and timers are off; doLog then passes on errors and drops progress messages and
  // warnings.
  LogContext() : rcContext(true) { enableTimer(false); }
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) Log::Error("Recast: " + std::string(msg, static_cast<size_t>(len)));
  }
};

// NaN and infinities take the default rather than a limit, since clamping cannot give NaN a
// meaningful value.
float ClampSetting(float v, float lo, float hi, float fallback) {
  if (!std::isfinite(v)) return fallback;
  return mathf::Clamp(v, lo, hi);
}

NavMeshBuildSettings Sanitized(const NavMeshBuildSettings& s) {
  NavMeshBuildSettings d;
  NavMeshBuildSettings r;
  r.cellSize = ClampSetting(s.cellSize, 0.05f, 2.0f, d.cellSize);
  r.cellHeight = ClampSetting(s.cellHeight, 0.02f, 2.0f, d.cellHeight);
  r.agentRadius = ClampSetting(s.agentRadius, 0.0f, 10.0f, d.agentRadius);
  // Depends on the cell height clamped above: an agent is at least three cells tall, 0.6 units at
  // a cell height of 0.2. The climb limit below depends in turn on this result, so the order of
  // these lines matters.
  r.agentHeight = ClampSetting(s.agentHeight, 3.0f * r.cellHeight, 100.0f, d.agentHeight);
  r.agentMaxSlope = ClampSetting(s.agentMaxSlope, 0.0f, 89.0f, d.agentMaxSlope);
  r.agentClimb = ClampSetting(s.agentClimb, 0.0f, r.agentHeight, d.agentClimb);
  // The layer format stores tile sides (with borders) in a byte.
  const int border = static_cast<int>(std::ceil(r.agentRadius / r.cellSize)) + 3;
  // With the default radius 0.5 and cell size 0.3 the border is 2 + 3 = 5 cells, so a tile may
  // have up to 245 cells per side.
  r.tileSize = mathf::Clamp(s.tileSize, 16, 255 - 2 * border);
  r.maxObstacles = mathf::Clamp(s.maxObstacles, 1, 4096);
  return r;
}

// Smallest power of two that is not below `v`: 120 gives 128, and 0 or 1 gives 1.
unsigned NextPow2(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1;
  return p;
}
// Rounds down: 128 gives 7 and 1 gives 0. After NextPow2 the result is exact.
int Log2(unsigned v) {
  int r = 0;
  while ((1u << (r + 1)) <= v) ++r;
  return r;
}
}  // namespace

// Helpers that the tile cache holds by raw pointer. They live as long as the NavMeshData, because
// the cache calls them again on every obstacle rebuild. As a member they are destroyed after the
// destructor body, and so after the cache is freed.
struct NavMeshData::TileCacheParts {
  PassThroughCompressor compressor;
  LinearAllocator allocator;
  AreaMeshProcess process;
  LogContext ctx;
};

NavMeshData::NavMeshData() = default;

NavMeshData::~NavMeshData() {
  crowd_.reset();  // refers to the mesh
  // The query points at the mesh, so the mesh goes last. After a failed Init some of these are
  // still null, which Detour's free functions accept.
  dtFreeNavMeshQuery(query_);
  dtFreeTileCache(tileCache_);
  dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMeshData> NavMeshData::Build(const NavMeshBuildSources& sources,
                                                const NavMeshBuildSettings& settings, std::string& error) {
  // The constructor is private, so std::make_unique cannot be used here.
  std::unique_ptr<NavMeshData> data(new NavMeshData());
  data->settings_ = Sanitized(settings);
  // On failure the unique_ptr destroys the half-built object, which releases whatever Init had
  // allocated.
  if (!data->Init(sources, error)) return nullptr;
  return data;
}

bool NavMeshData::Init(const NavMeshBuildSources& sources, std::string& error) {
  // Empty() looks at indices only. The range check below then also proves that there is at least
  // one vertex, which taking the address of vertices[0] further down relies on.
  if (sources.Empty()) {
    error = "no geometry to build from";
    return false;
  }
  const int vertexCount = static_cast<int>(sources.vertices.size());
  for (int i : sources.indices)
    if (i < 0 || i >= vertexCount) {
      error = "a triangle index is out of range";
      return false;
    }
  // Done before the bounds are computed, since a NaN or infinite vertex would spoil the tile grid
  // derived from them.
  for (const Vector3& v : sources.vertices)
    if (!v.IsFinite()) {
      error = "a vertex is not a finite number";
      return false;
    }

  const NavMeshBuildSettings& s = settings_;
  float bmin[3], bmax[3];
  // Reads the vertex array as a flat run of floats, so Vector3 must stay three tightly packed
  // floats.
  rcCalcBounds(&sources.vertices[0].x, vertexCount, bmin, bmax);
  // Two cells of padding below and above, 0.4 units at the default cell height, give even a
  // perfectly flat level some vertical extent.
  bmin[1] -= 2 * s.cellHeight;
  bmax[1] += 2 * s.cellHeight;
  boundsMin_ = {bmin[0], bmin[1], bmin[2]};
  boundsMax_ = {bmax[0], bmax[1], bmax[2]};

  parts_ = std::make_unique<TileCacheParts>();
  TileLayerRasterizer rasterizer(sources, s, bmin, bmax, parts_->ctx, parts_->compressor);
  const int tiles = rasterizer.TilesX() * rasterizer.TilesZ();
  if (tiles <= 0 || tiles > kMaxTiles) {
    error = "the level is too large for the cell size (" + std::to_string(tiles) + " tiles)";
    return false;
  }

  dtTileCacheParams tcp{};
  dtVcopy(tcp.orig, bmin);
  tcp.cs = s.cellSize;
  tcp.ch = s.cellHeight;
  tcp.width = s.tileSize;
  tcp.height = s.tileSize;
  tcp.walkableHeight = s.agentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = s.agentClimb;
  tcp.maxSimplificationError = 1.3f;
  // One slot per possible layer. When the slots run out, addTile fails and the loop below drops
  // the layer with a warning.
  tcp.maxTiles = tiles * kLayersPerTile;
  tcp.maxObstacles = s.maxObstacles;
  tileCache_ = dtAllocTileCache();
  if (!tileCache_ ||
      dtStatusFailed(tileCache_->init(&tcp, &parts_->allocator, &parts_->compressor, &parts_->process))) {
    error = "could not create the tile cache";
    return false;
  }

  // Detour packs salt, tile and polygon numbers into a 32-bit reference and wants at least 10 bits
  // of salt, which leaves 22 to share. With 30 tiles there are 120 layers, rounded up to 128: 7
  // tile bits and 15 polygon bits, or 32768 polygons per tile. At the 14-bit cap 8 bits remain, or
  // 256 polygons per tile.
  const int tileBits = std::min(Log2(NextPow2(static_cast<unsigned>(tiles * kLayersPerTile))), 14);
  dtNavMeshParams np{};
  dtVcopy(np.orig, bmin);
  // Must equal the tile cache's tile size in world units, 48 * 0.3 = 14.4 by default. Together
  // with the shared origin this makes both grids line up.
  np.tileWidth = static_cast<float>(s.tileSize) * s.cellSize;
  np.tileHeight = np.tileWidth;
  np.maxTiles = 1 << tileBits;
  np.maxPolys = 1 << (22 - tileBits);
  mesh_ = dtAllocNavMesh();
  if (!mesh_ || dtStatusFailed(mesh_->init(&np))) {
    error = "could not create the navigation mesh";
    return false;
  }
  query_ = dtAllocNavMeshQuery();
  if (!query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
    error = "could not create the navigation query";
    return false;
  }

  std::vector<TileLayerData> layers;
  bool warnedFull = false;
  for (int tz = 0; tz < rasterizer.TilesZ(); ++tz)
    for (int tx = 0; tx < rasterizer.TilesX(); ++tx) {
      layers.clear();
      bool ok = rasterizer.Rasterize(tx, tz, layers, error);
      // Runs even when Rasterize failed: layers it produced before the failure are given a failed
      // status and so freed below.
      for (TileLayerData& l : layers) {
        dtStatus st =
            ok ? tileCache_->addTile(l.data, l.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr) : DT_FAILURE;
        // DT_COMPRESSEDTILE_FREE_DATA hands the buffer to the cache only when addTile succeeds.
        // After a failure it still belongs to this loop and must be freed here.
        if (dtStatusFailed(st)) {
          dtFree(l.data);
          if (ok && !warnedFull) {
            Log::Warning("navigation build: too many stacked floors in one tile; some were left out");
            warnedFull = true;
          }
        }
      }
      if (!ok) return false;
    }
  for (int tz = 0; tz < rasterizer.TilesZ(); ++tz)
    for (int tx = 0; tx < rasterizer.TilesX(); ++tx) tileCache_->buildNavMeshTilesAt(tx, tz, mesh_);
  // Individual tiles may end up empty; the build fails only when the whole mesh has no polygon.
  if (PolygonCount() == 0) {
    error = "nothing is walkable for this agent";
    return false;
  }
  return true;
}

// Counts slots that hold a header, as unused slots have none. Each layer becomes its own mesh
// tile, so stacked floors count separately.
int NavMeshData::TileCount() const {
  const dtNavMesh& m = *mesh_;
  int n = 0;
  for (int i = 0; i < m.getMaxTiles(); ++i)
    if (const dtMeshTile* t = m.getTile(i); t && t->header) ++n;
  return n;
}

int NavMeshData::PolygonCount() const {
  const dtNavMesh& m = *mesh_;
  int n = 0;
  for (int i = 0; i < m.getMaxTiles(); ++i)
    if (const dtMeshTile* t = m.getTile(i); t && t->header) n += t->header->polyCount;
  return n;
}

NavMeshCrowd& NavMeshData::Crowd() {
  if (!crowd_) crowd_ = std::make_unique<NavMeshCrowd>(*this);
  return *crowd_;
}

const dtQueryFilter& NavMeshData::Filter(int areaMask) {
  if (!filter_) filter_ = std::make_unique<dtQueryFilter>();
  // Setting 16 costs on every query is avoided while mask and version are unchanged.
  // filterVersion_ starts at 0 and the table's version at 1, so the first call fills the filter
  // even for mask 0.
  if (filterMask_ != areaMask || filterVersion_ != NavMeshAreas::Version()) {
    filter_->setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    filter_->setExcludeFlags(0);
    for (int a = 0; a < NavMeshAreas::kMaxAreas; ++a) filter_->setAreaCost(a, NavMeshAreas::Cost(a));
    filterMask_ = areaMask;
    filterVersion_ = NavMeshAreas::Version();
  }
  return *filter_;
}

bool NavMeshData::FindNearest(Vector3 point, Vector3 halfExtents, int areaMask, PolyRef& ref,
                              Vector3& nearest) {
  ref = 0;
  if (!point.IsFinite() || !halfExtents.IsFinite()) return false;
  float out[3];
  dtPolyRef r = 0;
  // Detour reports success with a zero reference when the box holds no matching polygon, so both
  // are tested. On failure `ref` is 0 and `nearest` keeps its old value.
  if (dtStatusFailed(query_->findNearestPoly(&point.x, &halfExtents.x, &Filter(areaMask), &r, out)) || !r)
    return false;
  ref = r;
  nearest = {out[0], out[1], out[2]};
  return true;
}

int NavMeshData::AreaOf(PolyRef ref) const {
  unsigned char area = 0;
  // Detour checks the reference first, so one from a tile that has since been rebuilt fails and
  // yields -1.
  if (dtStatusFailed(mesh_->getPolyArea(ref, &area))) return -1;
  return area;
}

// Takes the add call as a function because it may have to run twice. There is a single retry; if
// that fails too, the error is logged and the handle is 0.
NavMeshData::ObstacleHandle NavMeshData::AddObstacleRetrying(const std::function<unsigned(uint32_t*)>& add) {
  dtObstacleRef ref = 0;
  dtStatus st = add(&ref);
  if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {  // the request queue is full: apply it and try again
    UpdateObstacles();
    st = add(&ref);
  }
  if (dtStatusFailed(st)) {
    Log::Error("navigation: no room for another obstacle (at most " + std::to_string(settings_.maxObstacles) +
               ")");
    return 0;
  }
  obstaclesDirty_ = true;
  return ref;
}

NavMeshData::ObstacleHandle NavMeshData::AddBoxObstacle(Vector3 center, Vector3 halfExtents,
                                                        float yawDegrees) {
  // Reaches down by the agent height: nobody stands under something lower than that.
  const float r = settings_.agentRadius;
  // With centre y 1, half height 0.5 and agent height 2, the box spans -1.5 to 1.5. It is passed
  // on with centre 0 and half height 1.5, so its top stays where the caller put it.
  const float minY = center.y - std::fabs(halfExtents.y) - settings_.agentHeight;
  const float maxY = center.y + std::fabs(halfExtents.y);
  float c[3] = {center.x, 0.5f * (minY + maxY), center.z};
  float h[3] = {std::fabs(halfExtents.x) + r, 0.5f * (maxY - minY), std::fabs(halfExtents.z) + r};
  const float yaw = yawDegrees * kDeg2Rad;
  return AddObstacleRetrying([&](uint32_t* ref) { return tileCache_->addBoxObstacle(c, h, yaw, ref); });
}

NavMeshData::ObstacleHandle NavMeshData::AddCylinderObstacle(Vector3 bottomCenter, float radius,
                                                             float height) {
  // The base drops by the agent height and the height grows by the same amount, which leaves the
  // top in place: base 0 and height 1 become -2 to 1 for an agent of height 2.
  float p[3] = {bottomCenter.x, bottomCenter.y - settings_.agentHeight, bottomCenter.z};
  const float rr = std::fabs(radius) + settings_.agentRadius;
  const float hh = std::fabs(height) + settings_.agentHeight;
  return AddObstacleRetrying([&](uint32_t* ref) { return tileCache_->addObstacle(p, rr, hh, ref); });
}

void NavMeshData::RemoveObstacle(ObstacleHandle handle) {
  if (!handle) return;
  dtStatus st = tileCache_->removeObstacle(handle);
  // As when adding, a full request queue is drained once and the removal is tried again.
  if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
    UpdateObstacles();
    st = tileCache_->removeObstacle(handle);
  }
  // The removal is only queued at this point; the hole closes when UpdateObstacles runs.
  if (dtStatusSucceed(st)) obstaclesDirty_ = true;
}

bool NavMeshData::UpdateObstacles() {
  if (!obstaclesDirty_) return false;
  obstaclesDirty_ = false;
  // Each call rebuilds one touched tile; the bound only guards against a tile cache that never settles.
  bool upToDate = false;
  // Stops when the cache reports that it is up to date, when an update fails, or after 4096
  // rounds. The time step is 0 because the cache's work here does not depend on it.
  for (int i = 0; i < 4096 && !upToDate; ++i)
    if (dtStatusFailed(tileCache_->update(0, mesh_, &upToDate))) break;
  // Raised whenever changes were pending, even if an obstacle lay outside every tile, so callers
  // may replan once without need.
  ++revision_;
  return true;
}

}  // namespace platform
