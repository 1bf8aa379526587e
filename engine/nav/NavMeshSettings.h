#pragma once
// Build settings of a navmesh: the agent it is made for and the voxel resolution.

namespace engine {

struct NavMeshSettings {
    float agentRadius = 0.5f;    ///< walkable area keeps this distance from walls and edges
    float agentHeight = 2.f;     ///< minimum free height above a walkable surface
    float agentMaxClimb = 0.4f;  ///< highest step the agent walks up or down
    float agentMaxSlope = 45.f;  ///< steepest walkable slope in degrees
    float cellSize = 0.1f;       ///< horizontal voxel size (0.1 m: 20 ms for a 20 m arena, 0.2 m: 5 ms)
    float cellHeight = 0.05f;    ///< vertical voxel size
    float regionMinSize = 1.f;   ///< islands smaller than this many square metres are dropped
    float regionMergeSize = 4.f; ///< regions smaller than this are merged into neighbours (square metres)
    float edgeMaxLength = 12.f;  ///< longest polygon edge along a border
    float edgeMaxError = 1.3f;   ///< how far a simplified border may stray from the voxels, in cells
    float detailSampleDistance = 6.f; ///< height detail sampling distance, in cells
    float detailSampleMaxError = 1.f; ///< height detail error, in cell heights
    int maxAgents = 256;              ///< crowd capacity
};

} // namespace engine
