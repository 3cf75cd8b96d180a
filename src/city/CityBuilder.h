#pragma once
// Builds the city under its own object when the scene loads, from the layout settings it
// carries (block size and counts, street width, plaza, heights, seed) and the materials it is
// given: the ground, every block's pavement, buildings with lit windows, lamps and trees, the
// road markings, the plaza's barriers, drift circles and lamps, the boundary wall and the shop windows.
//
// Tags: the ground "Road" (drift points count there), pavements "Pavement", buildings, lamps,
// trees, benches, barriers and the boundary "Wall" (striking them wipes the running drift). Light
// furniture (bins, signs, bollards, cones) is copied from templates as bodies of its own that a
// car knocks over.
//
// Navigation areas: 0 the junctions (the ground left bare), 1 the stretches of street between
// them, 2 pavements (the yards behind the buildings are walked by nobody), 3 zebra crossings,
// 4 the plaza. A wanderer's draw looks on area 0 alone: a
// traffic car heads for a junction, a pedestrian for the pavement or crossing nearest one. Every
// other static collider is an obstacle the agents go round.

#include <functional>
#include <memory>
#include <vector>

#include "city/CityLayout.h"
#include "platform/core/Component.h"

namespace skid {

class Material;
class Mesh;
class ObjectTemplate;
class SceneObject;

class CityBuilder : public Component, public CitySettings {
public:
    float pavementHeight = 0.15f;  // m the kerb stands above the road [Limit: 0 to 0.5]
    float wallHeight = 3;          // m of the boundary wall [Limit: > 0]
    // Shop windows, placed in order on the ground floors beside street number shopStreet (a street
    // running south to north), from block row shopRow northward, west side first.
    std::vector<std::shared_ptr<const ObjectTemplate>> shopWindows;
    int shopStreet = 4;  // [Limit: 0 to kMostBlocks]
    int shopRow = 0;     // [Limit: 0 to kMostBlocks]
    // Light furniture, each list taken in turn: by the kerb beside every other lamp, on the
    // blocks' corners, at the ends of the plaza's barriers.
    std::vector<std::shared_ptr<const ObjectTemplate>> kerbsideProps, cornerProps, plazaProps;

    std::vector<std::shared_ptr<Material>> buildingMaterials;  // one per colour, with its windows' look
    std::shared_ptr<Material> road, roadPaint, pavement, lampPost, lampLight, trunk, foliage, verge,
        wall;

    // A city built again from the same settings while the last one stands (the reload on entry)
    // shares its layout and meshes, already on the graphics device, instead of making them anew.
    void Preload() override;
    void Awake() override;

    // The layout built; empty before the scene loads.
    const CityLayout* layout() const { return layout_.get(); }

private:
    // The next mesh of this build: the standing city's, or made by `make`.
    std::shared_ptr<Mesh> MeshFor(const std::function<std::shared_ptr<Mesh>()>& make);
    void BuildGround(SceneObject& city);
    void BuildBlock(SceneObject& city, const CityBlock& block, int index);
    void BuildBoundary(SceneObject& city);
    void BuildBarriers(SceneObject& city);
    void BuildPlazaLamps(SceneObject& city);
    void BuildStreetAreas(SceneObject& city);
    void PlaceShopWindows(SceneObject& city);
    void PlaceProps(SceneObject& city);

    std::shared_ptr<const CityLayout> layout_;
    // While it builds: its meshes in the order made, and the standing city's when that matches.
    std::vector<std::shared_ptr<Mesh>> meshes_, standing_;
};

}  // namespace skid
