#pragma once
// Recast's half of the tile-cache build: voxelises the sources around one tile and returns its compressed
// height-field layers, ready for dtTileCache::addTile. Internal to the navigation module.
#include <string>
#include <vector>

#include "platform/navigation/nav_mesh_build_settings.h"
#include "platform/navigation/nav_mesh_build_sources.h"

struct dtTileCacheCompressor;
class rcContext;

namespace platform {

// Area codes in the voxel data: 0 is a hole, 63 is plain walkable ground, an area id `a` > 0 is stored as
// a + 1 so that it never collides with either.
inline unsigned char RecastAreaCode(int area) {
  if (area == 1) return 0;  // "Not Walkable" punches a hole
  return area <= 0 ? 63 : static_cast<unsigned char>(area + 1);
}
inline int AreaFromRecastCode(unsigned char code) {
  return code == 63 ? 0 : code - 1;
}

struct TileLayerData {
  unsigned char* data = nullptr;  // allocated with dtAlloc; ownership passes to the tile cache
  int size = 0;
};

class TileLayerRasterizer {
 public:
  TileLayerRasterizer(const NavMeshBuildSources& sources, const NavMeshBuildSettings& settings,
                      const float* bmin, const float* bmax, rcContext& ctx,
                      dtTileCacheCompressor& compressor);
  ~TileLayerRasterizer();
  TileLayerRasterizer(const TileLayerRasterizer&) = delete;
  TileLayerRasterizer& operator=(const TileLayerRasterizer&) = delete;

  int TilesX() const { return tilesX_; }
  int TilesZ() const { return tilesZ_; }
  // Appends the tile's layers to `out`; false with `error` set on a Recast failure.
  bool Rasterize(int tx, int tz, std::vector<TileLayerData>& out, std::string& error);

 private:
  struct TriangleBounds {
    float minX, minZ, maxX, maxZ;
  };
  struct VolumeShape {
    std::vector<float> polygon;  // x, y, z per vertex; a convex outline in the xz plane
    float minY, maxY;
    float minX, minZ, maxX, maxZ;
    unsigned char code;
  };

  const NavMeshBuildSources& sources_;
  const NavMeshBuildSettings& settings_;
  rcContext& ctx_;
  dtTileCacheCompressor& compressor_;
  float bmin_[3], bmax_[3];
  int tilesX_ = 0, tilesZ_ = 0;
  int walkableHeight_, walkableClimb_, walkableRadius_, borderSize_;
  std::vector<TriangleBounds> triBounds_;
  std::vector<unsigned char> triAreas_;
  std::vector<VolumeShape> volumes_;
};

}  // namespace platform
