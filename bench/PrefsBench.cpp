#include "platform/prefs/StoredPreferences.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A store of a realistic size, so lookups are not served by a one-entry table.
void Fill(skid::StoredPreferences& prefs) {
    for (int i = 0; i < 256; ++i) prefs.WriteInt("garage.car" + std::to_string(i) + ".paint", i);
}

void BM_PrefsReadInt(benchmark::State& state) {
    skid::StoredPreferences prefs;
    Fill(prefs);
    const std::string_view key = "garage.car42.paint";
    for (auto _ : state) benchmark::DoNotOptimize(prefs.ReadInt(key));
}
BENCHMARK(BM_PrefsReadInt);

// Alternating values make every write a real change; a memory-only store never flushes.
void BM_PrefsWriteInt(benchmark::State& state) {
    skid::StoredPreferences prefs;
    Fill(prefs);
    const std::string_view key = "garage.car42.paint";
    std::int32_t value = 0;
    for (auto _ : state) {
        value ^= 1;
        prefs.WriteInt(key, value);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PrefsWriteInt);

}  // namespace
