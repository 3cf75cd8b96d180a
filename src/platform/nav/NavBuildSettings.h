#pragma once
// How the navigation mesh is cut from the walkable colliders: the agent it is made for and the
// grid it is sampled on. A finer cell follows edges closer and costs more to build.

namespace skid {

struct NavBuildSettings {
    float agentRadius = 0.5f;  // metres kept clear of walls and obstacles [Limit: 0 to 10]
    float agentHeight = 2.0f;  // metres of headroom an agent needs [Limit: > 0, <= 10]
    float agentClimb = 0.4f;   // highest step an agent walks up, metres [Limit: 0 to 5]
    float agentSlope = 45.0f;  // steepest walkable slope, degrees [Limit: 0 to 90]
    float cellSize = 0.3f;     // grid cell across, metres [Limit: > 0, <= 10]
    float cellHeight = 0.2f;   // grid cell up, metres [Limit: > 0, <= 5]
    int tileSize = 128;        // cells along a tile's side [Limit: 16 to 1024]
};

}  // namespace skid
