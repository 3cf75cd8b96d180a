// The six car bodies made from their descriptions in the game's asset file, against holding as
// many triangles: what generating them costs on top of storing them.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderAssets.h"

namespace skid {
namespace {

namespace fs = std::filesystem;

// The asset file's six bodies alone, in a file of their own.
const fs::path& BodiesFile() {
    static const fs::path file = [] {
        std::ifstream in("assets/config/render_assets.json");
        const nlohmann::json all = nlohmann::json::parse(in);
        nlohmann::json bodies = {{"meshes", nlohmann::json::array()}};
        for (const auto& mesh : all["meshes"])
            if (mesh.contains("carBody")) bodies["meshes"].push_back(mesh);
        const fs::path path = fs::temp_directory_path() / "skidline-bench-car-bodies.json";
        std::ofstream(path) << bodies.dump();
        return path;
    }();
    return file;
}

std::vector<std::shared_ptr<Mesh>> Bodies(AssetCatalog& catalog, benchmark::State& state) {
    std::string error;
    if (!RenderAssets::Load(BodiesFile(), catalog, error)) state.SkipWithError(error.c_str());
    std::vector<std::shared_ptr<Mesh>> out;
    for (const char* name : {"carBody", "hatchBody", "muscleBody", "taxiBody", "vanBody", "pickupBody"})
        if (auto mesh = catalog.Get<Mesh>(name)) out.push_back(mesh);
    if (out.size() != 6) state.SkipWithError("the asset file lacks one of the six bodies");
    return out;
}

void GenerateSixBodies(benchmark::State& state) {
    for (auto _ : state) {
        AssetCatalog catalog;
        benchmark::DoNotOptimize(Bodies(catalog, state));
    }
}
BENCHMARK(GenerateSixBodies)->Unit(benchmark::kMillisecond);

// Baseline: the same triangles copied into six meshes.
void StoreSixBodies(benchmark::State& state) {
    AssetCatalog catalog;
    const auto made = Bodies(catalog, state);
    for (auto _ : state)
        for (const auto& body : made) {
            Mesh copy(body->name());
            benchmark::DoNotOptimize(copy.Set(body->vertices(), body->indices(), body->subMeshes()));
        }
}
BENCHMARK(StoreSixBodies)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skid

// Made once per load of the render assets, so every scene start pays it: well under a frame's
// worth of a loading screen.
SKID_RATIO("GenerateSixBodies", "StoreSixBodies", 100);
SKID_WITHIN("GenerateSixBodies", 40e6);
