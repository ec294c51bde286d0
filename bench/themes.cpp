// Start-up cost of the colour themes: reading themes.json, drawing every floor texture and the small
// textures of the theme pictures, beside the whole game scene it is part of.
#include <benchmark/benchmark.h>

#include "content/FloorTextures.h"
#include "content/GameScene.h"
#include "content/PlayArea.h"
#include "content/ThemeCatalogue.h"
#include "content/ThemeContent.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"

namespace {

void BM_FloorTextures(benchmark::State& state) {
    const ThemeCatalogueResult loaded = ThemeCatalogue::Load();
    if (!loaded) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    for (auto _ : state)
        for (const ThemeEntry& theme : loaded.catalogue->themes)
            benchmark::DoNotOptimize(content::MakeFloorTexture(theme.floorTexture));
    state.counters["themes"] = static_cast<double>(loaded.catalogue->themes.size());
}
BENCHMARK(BM_FloorTextures)->Unit(benchmark::kMillisecond);

void BM_BuildThemes(benchmark::State& state) {
    Engine engine;
    World& world = engine.world();
    world.BeginBuild();
    const content::PlayArea area = content::BuildPlayArea(world);
    world.EndBuild();
    for (auto _ : state) benchmark::DoNotOptimize(content::BuildThemes(world, area));
}
BENCHMARK(BM_BuildThemes)->Unit(benchmark::kMillisecond);

void BM_BuildGameScene(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine;
        engine.world().BeginBuild();
        content::BuildGameScene(engine.world());
        engine.world().EndBuild();
    }
}
BENCHMARK(BM_BuildGameScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
