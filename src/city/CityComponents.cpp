#include "city/CityComponents.h"

#include "city/CityBuilder.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/render/Material.h"

namespace skid {

void RegisterCityComponents(ComponentRegistry& registry) {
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
        .Field("buildingMaterials", &CityBuilder::buildingMaterials)
        .Field("litWindow", &CityBuilder::litWindow)
        .Field("darkWindow", &CityBuilder::darkWindow)
        .Field("road", &CityBuilder::road)
        .Field("roadPaint", &CityBuilder::roadPaint)
        .Field("pavement", &CityBuilder::pavement)
        .Field("lampPost", &CityBuilder::lampPost)
        .Field("lampLight", &CityBuilder::lampLight)
        .Field("trunk", &CityBuilder::trunk)
        .Field("foliage", &CityBuilder::foliage)
        .Field("verge", &CityBuilder::verge)
        .Field("wall", &CityBuilder::wall);
}

}  // namespace skid
