#pragma once
// How a navigation mesh is voxelised, and for which agent. Lengths in world units, angles in degrees.
namespace platform {

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxSlope = 45.0f;
  float agentClimb = 0.75f;  // step height
  float cellSize = 0.3f;
  float cellHeight = 0.2f;
  int tileSize = 48;  // cells per tile side; obstacles rebuild only the tiles they touch
  int maxObstacles = 256;
};

}  // namespace platform
