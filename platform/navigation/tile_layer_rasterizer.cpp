/*
 * Turns triangles and area volumes into compressed height-field layers, one tile at a time. The
 * constructor does the work that tiles share: grid counts, agent sizes in voxels, a slope class
 * and bounds per triangle, and a flat outline per volume. Rasterize then picks what touches its
 * tile and takes it through Recast's stages, whose order matters, ending with one compressed block
 * per layer. Sources, settings, context and compressor are held by reference and must outlive the
 * object.
 */
#include "platform/navigation/tile_layer_rasterizer.h"

#include <DetourCommon.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform {

static_assert(sizeof(Vector3) == 3 * sizeof(float), "vertices are handed to Recast as float triples");

namespace {
// Recast objects must go back through Recast's own free functions; as deleters these also cover
// the early error returns in Rasterize.
struct FreeHeightfield {
  void operator()(rcHeightfield* h) const { rcFreeHeightField(h); }
};
struct FreeCompact {
  void operator()(rcCompactHeightfield* h) const { rcFreeCompactHeightfield(h); }
};
struct FreeLayers {
  void operator()(rcHeightfieldLayerSet* l) const { rcFreeHeightfieldLayerSet(l); }
};

// Twice the signed area of triangle o, a, b in xz; zero means the points lie in line. In (x, z), o
// (0, 0), a (1, 0), b (1, 1) gives 1.
float Cross2(const Vector3& o, const Vector3& a, const Vector3& b) {
  return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// Convex hull of points in the xz plane (monotone chain).
std::vector<Vector3> HullXZ(std::vector<Vector3> pts) {
  std::sort(pts.begin(), pts.end(),
            [](const Vector3& a, const Vector3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  if (pts.size() < 3) return pts;
  std::vector<Vector3> hull(2 * pts.size());
  size_t k = 0;
  // First half of the outline, with k as the stack height. Popping on zero also removes in-line
  // points and duplicates, and an upright box has each xz corner twice.
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // Second half, walked backwards; t stops it from popping the first half. It ends by pushing the
  // start point again, which the resize drops: an upright box's eight corners leave k at 5 and a
  // hull of 4.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross2(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  hull.resize(k - 1);
  return hull;
}
}  // namespace

TileLayerRasterizer::TileLayerRasterizer(const NavMeshBuildSources& sources,
                                         const NavMeshBuildSettings& settings, const float* bmin,
                                         const float* bmax, rcContext& ctx, dtTileCacheCompressor& compressor)
    : sources_(sources), settings_(settings), ctx_(ctx), compressor_(compressor) {
  dtVcopy(bmin_, bmin);
  dtVcopy(bmax_, bmax);
  const float cs = settings.cellSize, ch = settings.cellHeight;
  int gw = 0, gh = 0;
  rcCalcGridSize(bmin_, bmax_, cs, &gw, &gh);
  const int ts = settings.tileSize;
  // Rounded up so that a partly filled last tile counts: 100 cells at 48 per tile make 3 tiles.
  tilesX_ = (gw + ts - 1) / ts;
  tilesZ_ = (gh + ts - 1) / ts;
  // Voxel sizes round against the agent, height and radius up and climb down. A climb of 0.75 at
  // cell height 0.2 gives 3, a radius of 0.5 at cell size 0.3 gives 2.
  walkableHeight_ = static_cast<int>(std::ceil(settings.agentHeight / ch));
  walkableClimb_ = static_cast<int>(std::floor(settings.agentClimb / ch));
  walkableRadius_ = static_cast<int>(std::ceil(settings.agentRadius / cs));
  // Padding in cells on each side of a tile. It is wider than the radius so that erosion sees
  // walls just across the tile's edge and neighbouring tiles agree along their seam.
  borderSize_ = walkableRadius_ + 3;

  // Walkable by slope, seen from either side: mesh colliders do not agree on a winding.
  const float cosSlope = std::cos(settings.agentMaxSlope * kDeg2Rad);
  const int triCount = sources.TriangleCount();
  triBounds_.resize(triCount);
  triAreas_.resize(triCount);
  for (int i = 0; i < triCount; ++i) {
    const Vector3& a = sources.vertices[sources.indices[3 * i]];
    const Vector3& b = sources.vertices[sources.indices[3 * i + 1]];
    const Vector3& c = sources.vertices[sources.indices[3 * i + 2]];
    Vector3 n = Vector3::Cross(b - a, c - a);
    float len = n.Magnitude();
    // Compares the normal's slope without dividing; zero-area triangles become null. At 45 degrees
    // a normal of (0, 3, 4) fails, as 3 is below 0.707 * 5. Null triangles are still rasterised,
    // since they can block the space above a floor.
    triAreas_[i] = (len > 0 && std::fabs(n.y) >= cosSlope * len) ? RC_WALKABLE_AREA : RC_NULL_AREA;
    triBounds_[i] = {std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}), std::max({a.x, b.x, c.x}),
                     std::max({a.z, b.z, c.z})};
  }

  // Higher area ids win where volumes overlap, and holes win over everything.
  std::vector<NavMeshAreaVolume> ordered = sources.volumes;
  // Later marks overwrite earlier ones, so id 1, the hole, is ranked to sort last: ids 1, 4, 3 are
  // marked as 3, 4, 1.
  auto rank = [](int area) { return area == 1 ? 1 << 20 : area; };
  std::stable_sort(
      ordered.begin(), ordered.end(),
      [&](const NavMeshAreaVolume& x, const NavMeshAreaVolume& y) { return rank(x.area) < rank(y.area); });
  for (const NavMeshAreaVolume& v : ordered) {
    std::vector<Vector3> corners;
    VolumeShape shape{};
    shape.minY = 1e30f;
    shape.maxY = -1e30f;
    for (int i = 0; i < 8; ++i) {
      Vector3 h = v.halfExtents;
      // The three low bits of i choose the signs: i = 5 is +x, -y, +z.
      Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
      Vector3 p = v.center + v.rotation * local;
      corners.push_back(p);
      shape.minY = std::min(shape.minY, p.y);
      shape.maxY = std::max(shape.maxY, p.y);
    }
    // A tilted box is marked as its xz outline, extruded from its lowest to its highest corner, so
    // it covers more than the box itself.
    std::vector<Vector3> hull = HullXZ(corners);
    // A volume without width or depth collapses to a line or point and marks nothing.
    if (hull.size() < 3) continue;
    shape.minX = shape.minZ = 1e30f;
    shape.maxX = shape.maxZ = -1e30f;
    for (const Vector3& p : hull) {
      shape.polygon.insert(shape.polygon.end(), {p.x, p.y, p.z});
      shape.minX = std::min(shape.minX, p.x);
      shape.maxX = std::max(shape.maxX, p.x);
      shape.minZ = std::min(shape.minZ, p.z);
      shape.maxZ = std::max(shape.maxZ, p.z);
    }
    shape.code = RecastAreaCode(v.area);
    volumes_.push_back(std::move(shape));
  }
}

TileLayerRasterizer::~TileLayerRasterizer() = default;

bool TileLayerRasterizer::Rasterize(int tx, int tz, std::vector<TileLayerData>& out, std::string& error) {
  const float cs = settings_.cellSize, ch = settings_.cellHeight;
  const int ts = settings_.tileSize;
  // Border on both sides: a 48-cell tile with a border of 5 is voxelised as 58 by 58.
  const int size = ts + 2 * borderSize_;
  const float tileWorld = static_cast<float>(ts) * cs;
  const float border = static_cast<float>(borderSize_) * cs;
  float tmin[3] = {bmin_[0] + static_cast<float>(tx) * tileWorld - border, bmin_[1],
                   bmin_[2] + static_cast<float>(tz) * tileWorld - border};
  float tmax[3] = {bmin_[0] + static_cast<float>(tx + 1) * tileWorld + border, bmax_[1],
                   bmin_[2] + static_cast<float>(tz + 1) * tileWorld + border};

  std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx_, *solid, size, size, tmin, tmax, cs, ch)) {
    error = "out of memory for a tile height field";
    return false;
  }
  const float* verts = &sources_.vertices[0].x;
  for (size_t i = 0; i < triBounds_.size(); ++i) {
    const TriangleBounds& b = triBounds_[i];
    // Tested against the padded bounds, so that geometry lying only in the border still counts.
    if (b.maxX < tmin[0] || b.minX > tmax[0] || b.maxZ < tmin[2] || b.minZ > tmax[2]) continue;
    const int* t = &sources_.indices[3 * i];
    if (!rcRasterizeTriangle(&ctx_, verts + 3 * t[0], verts + 3 * t[1], verts + 3 * t[2], triAreas_[i],
                             *solid, walkableClimb_)) {
      error = "could not rasterise the geometry";
      return false;
    }
  }
  // The first filter makes low steps next to walkable ground walkable again; the other two then
  // clear ledges and spots with too little headroom, including any it has just restored.
  rcFilterLowHangingWalkableObstacles(&ctx_, walkableClimb_, *solid);
  rcFilterLedgeSpans(&ctx_, walkableHeight_, walkableClimb_, *solid);
  rcFilterWalkableLowHeightSpans(&ctx_, walkableHeight_, *solid);

  std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx_, walkableHeight_, walkableClimb_, *solid, *chf)) {
    error = "could not build the compact height field";
    return false;
  }
  // Nothing reads the solid field any more, so its memory is released before the later stages
  // allocate.
  solid.reset();
  if (!rcErodeWalkableArea(&ctx_, walkableRadius_, *chf)) {
    error = "could not erode the walkable area";
    return false;
  }
  // Marked after erosion, so a hole keeps its own outline instead of growing by the agent radius.
  // Recast skips null spans here, so a volume cannot bring back ground that erosion removed.
  for (const VolumeShape& v : volumes_) {
    if (v.maxX < tmin[0] || v.minX > tmax[0] || v.maxZ < tmin[2] || v.minZ > tmax[2]) continue;
    rcMarkConvexPolyArea(&ctx_, v.polygon.data(), static_cast<int>(v.polygon.size() / 3), v.minY, v.maxY,
                         v.code, *chf);
  }

  std::unique_ptr<rcHeightfieldLayerSet, FreeLayers> layers(rcAllocHeightfieldLayerSet());
  if (!layers || !rcBuildHeightfieldLayers(&ctx_, *chf, borderSize_, walkableHeight_, *layers)) {
    error = "could not build the height field layers";
    return false;
  }
  // Floors above one another, such as a bridge and the ground below, come out as separate layers
  // of the same tile. A tile without walkable ground may add none and still succeed.
  for (int i = 0; i < layers->nlayers; ++i) {
    const rcHeightfieldLayer& layer = layers->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    // Detour names the second horizontal axis y, so the tile's z index goes there.
    header.ty = tz;
    header.tlayer = i;
    dtVcopy(header.bmin, layer.bmin);
    dtVcopy(header.bmax, layer.bmax);
    // The header keeps cell counts in single bytes. Layers come without the border, so tileSize
    // must not exceed 255.
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    TileLayerData d;
    dtStatus status = dtBuildTileCacheLayer(&compressor_, &header, layer.heights, layer.areas, layer.cons,
                                            &d.data, &d.size);
    if (dtStatusFailed(status)) {
      error = "could not compress a tile layer";
      return false;
    }
    // Layers appended before a later failure stay in `out`. TileLayerData frees nothing itself, so
    // the caller owns those blocks even when the result is false.
    out.push_back(d);
  }
  return true;
}

}  // namespace platform
