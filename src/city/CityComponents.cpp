/*
 * Ties the city's component types to the strings they are known by in a ComponentRegistry, and
 * their tunable members to field names, with a numeric range where one applies. A single function
 * does it all, in one chained statement per component, and keeps no state outside the registry
 * passed in. The quoted strings stand apart from the C++ identifiers, so renaming a class or
 * member leaves its registered name as it was. Members left out, such as AIContoller's running
 * totals, are set by code alone.
 */
#include "city/CityComponents.h"

#include "city/AICarControl.h"
#include "city/AICharacterControl.h"
#include "city/AIContoller.h"
#include "city/CityBuilder.h"
#include "city/CreateAI.h"
#include "city/DestroyObject.h"
#include "city/Destroyer.h"
#include "city/FollowPlayer.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/nav/NavComponents.h"
#include "platform/render/Material.h"

namespace skid {

// A new city component needs its own Register call here, and each member to be set by name needs a
// Field.
void RegisterCityComponents(ComponentRegistry& registry) {
    // The navigation components come with this call, so a caller has no need to register them
    // separately.
    RegisterNavComponents(registry);
    // The fields up to seed are inherited from CitySettings, and CityLayout bounds most of them
    // again when it builds: a pavementWidth of 100 on a blockSize of 60 becomes 60 / 4 = 15.
    // pavementHeight and wallHeight get no such second clamp. colours has no field because Preload
    // derives it from the number of buildingMaterials, with a minimum of 1.
    registry.Register<CityBuilder>("CityBuilder")
        .Field("blocksX", &CityBuilder::blocksX, Limit::Between(1, CitySettings::kMostBlocks))
        .Field("blocksZ", &CityBuilder::blocksZ, Limit::Between(1, CitySettings::kMostBlocks))
        .Field("blockSize", &CityBuilder::blockSize, Limit::Between(20, 400))
        .Field("streetWidth", &CityBuilder::streetWidth, Limit::Between(6, 60))
        .Field("pavementWidth", &CityBuilder::pavementWidth, Limit::Between(1, 100))
        // A plaza wholly outside the grid is none.
        .Field("plazaColumn", &CityBuilder::plazaColumn, Limit::Between(-CitySettings::kMostBlocks, CitySettings::kMostBlocks))
        .Field("plazaRow", &CityBuilder::plazaRow, Limit::Between(-CitySettings::kMostBlocks, CitySettings::kMostBlocks))
        .Field("plazaBlocks", &CityBuilder::plazaBlocks, Limit::Between(0, CitySettings::kMostBlocks))
        .Field("minHeight", &CityBuilder::minHeight, Limit::Between(3, 1000))
        .Field("maxHeight", &CityBuilder::maxHeight, Limit::Between(3, 1000))
        .Field("lampSpacing", &CityBuilder::lampSpacing, Limit::Between(5, 1000))
        .Field("seed", &CityBuilder::seed)
        .Field("pavementHeight", &CityBuilder::pavementHeight, Limit::Between(0, 0.5))
        .Field("wallHeight", &CityBuilder::wallHeight, Limit::Above(0, 100))
        .Field("shopWindows", &CityBuilder::shopWindows)
        .Field("shopStreet", &CityBuilder::shopStreet, Limit::Between(0, CitySettings::kMostBlocks))
        .Field("shopRow", &CityBuilder::shopRow, Limit::Between(0, CitySettings::kMostBlocks))
        .Field("kerbsideProps", &CityBuilder::kerbsideProps)
        .Field("cornerProps", &CityBuilder::cornerProps)
        .Field("plazaProps", &CityBuilder::plazaProps)
        .Field("buildingMaterials", &CityBuilder::buildingMaterials)
        .Field("road", &CityBuilder::road)
        .Field("roadPaint", &CityBuilder::roadPaint)
        .Field("pavement", &CityBuilder::pavement)
        .Field("lampPost", &CityBuilder::lampPost)
        .Field("lampLight", &CityBuilder::lampLight)
        .Field("trunk", &CityBuilder::trunk)
        .Field("foliage", &CityBuilder::foliage)
        .Field("verge", &CityBuilder::verge)
        .Field("wall", &CityBuilder::wall);
    // The key is spelled "orginal" here and for AICharacterControl, matching the members; data
    // naming the field must use that spelling.
    registry.Register<AICarControl>("AICarControl")
        .Field("orginal", &AICarControl::orginal)
        .Field("flamedObject", &AICarControl::flamedObject);
    registry.Register<AICharacterControl>("AICharacterControl")
        .Field("orginal", &AICharacterControl::orginal)
        .Field("dieObject", &AICharacterControl::dieObject);
    registry.Register<Destroyer>("Destroyer");
    // Limits and counts share the ceiling kMostInPlay, 64. The counts can be given too, so a scene
    // may start with places already held. manager is not a field: Awake sets it.
    registry.Register<AIContoller>("AIContoller")
        .Field("maxHumans", &AIContoller::maxHumans, Limit::Between(0, AIContoller::kMostInPlay))
        .Field("maxCars", &AIContoller::maxCars, Limit::Between(0, AIContoller::kMostInPlay))
        .Field("carTemplates", &AIContoller::carTemplates)
        .Field("humansTemplates", &AIContoller::humansTemplates)
        .Field("currentHumans", &AIContoller::currentHumans, Limit::Between(0, AIContoller::kMostInPlay))
        .Field("currentCars", &AIContoller::currentCars, Limit::Between(0, AIContoller::kMostInPlay));
    registry.Register<CreateAI>("CreateAI")
        .Field("InstantiateTime", &CreateAI::InstantiateTime)
        .Field("carTimer", &CreateAI::carTimer)
        .Field("humanTimer", &CreateAI::humanTimer)
        .Field("createHumans", &CreateAI::createHumans)
        .Field("createCars", &CreateAI::createCars);
    registry.Register<DestroyObject>("DestroyObject");
    // Neither distance may be negative, but zero is accepted and there is no upper bound.
    registry.Register<FollowPlayer>("FollowPlayer")
        .Field("lead", &FollowPlayer::lead, Limit::AtLeast(0))
        .Field("farthest", &FollowPlayer::farthest, Limit::AtLeast(0));
}

}  // namespace skid
