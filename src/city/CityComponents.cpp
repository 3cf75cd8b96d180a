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

void RegisterCityComponents(ComponentRegistry& registry) {
    RegisterNavComponents(registry);
    registry.Register<CityBuilder>("CityBuilder")
        .Field("blocksX", &CityBuilder::blocksX)
        .Field("blocksZ", &CityBuilder::blocksZ)
        .Field("blockSize", &CityBuilder::blockSize)
        .Field("streetWidth", &CityBuilder::streetWidth)
        .Field("pavementWidth", &CityBuilder::pavementWidth)
        .Field("plazaColumn", &CityBuilder::plazaColumn)
        .Field("plazaRow", &CityBuilder::plazaRow)
        .Field("plazaBlocks", &CityBuilder::plazaBlocks)
        .Field("minHeight", &CityBuilder::minHeight)
        .Field("maxHeight", &CityBuilder::maxHeight)
        .Field("lampSpacing", &CityBuilder::lampSpacing)
        .Field("seed", &CityBuilder::seed)
        .Field("pavementHeight", &CityBuilder::pavementHeight)
        .Field("wallHeight", &CityBuilder::wallHeight)
        .Field("shopWindows", &CityBuilder::shopWindows)
        .Field("shopStreet", &CityBuilder::shopStreet)
        .Field("shopRow", &CityBuilder::shopRow)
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
    registry.Register<AICarControl>("AICarControl")
        .Field("orginal", &AICarControl::orginal)
        .Field("flamedObject", &AICarControl::flamedObject);
    registry.Register<AICharacterControl>("AICharacterControl")
        .Field("orginal", &AICharacterControl::orginal)
        .Field("dieObject", &AICharacterControl::dieObject);
    registry.Register<Destroyer>("Destroyer");
    registry.Register<AIContoller>("AIContoller")
        .Field("maxHumans", &AIContoller::maxHumans)
        .Field("maxCars", &AIContoller::maxCars)
        .Field("carTemplates", &AIContoller::carTemplates)
        .Field("humansTemplates", &AIContoller::humansTemplates)
        .Field("currentHumans", &AIContoller::currentHumans)
        .Field("currentCars", &AIContoller::currentCars);
    registry.Register<CreateAI>("CreateAI")
        .Field("InstantiateTime", &CreateAI::InstantiateTime)
        .Field("carTimer", &CreateAI::carTimer)
        .Field("humanTimer", &CreateAI::humanTimer)
        .Field("createHumans", &CreateAI::createHumans)
        .Field("createCars", &CreateAI::createCars);
    registry.Register<DestroyObject>("DestroyObject");
    registry.Register<FollowPlayer>("FollowPlayer");
}

}  // namespace skid
