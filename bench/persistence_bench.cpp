// Cost of writing and reading a save-slot shaped graph: a record holding a list of 1,000 records,
// each a few strings, integers and booleans. bench/codec_reference.cs builds the same graph for
// the standard formatter; scripts/bench-codec compares the two.
#include "persistence/NrbfReader.h"
#include "persistence/NrbfWriter.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using namespace varo;

NrbfValue SaveSlotGraph(int entries) {
    NrbfList gathered = NrbfList::OfObjects("VaroCollectibles+CollectiblesData");
    for (int i = 0; i < entries; ++i) {
        auto entry = NrbfObject::Make("VaroCollectibles+CollectiblesData");
        entry->AddEnum("Type", "VaroCollectibles+VaroCollectiblesType", i % 2)
            .AddString("LevelName", "W0" + std::to_string(i % 9) + "_Level" + std::to_string(i % 7))
            .AddString("CubeName", "Cube" + std::to_string(i))
            .AddInt32("Order", i)
            .AddBoolean("Locked", i % 3 == 0);
        gathered.Add(entry);
    }
    auto collectibles = NrbfObject::Make("VaroSave+CollectiblesSaveData");
    collectibles->AddInt32("NbrEnemiesKill", 12)
        .AddInt32("NbrCollectiblesCubes", entries / 2)
        .AddInt32("NbrCollectiblesClues", entries / 2)
        .AddInt32("CollectiblesCluesUsed", 0)
        .Add("CollectiblesGathered", std::move(gathered));
    auto slot = NrbfObject::Make("VaroSave+SlotData");
    slot->AddInt32("SlotNbr", 0).AddSingle("TimePlayed", 3600.5f).Add("CollectiblesData", collectibles);
    return slot;
}

void BM_WriteSaveSlot(benchmark::State& state) {
    const NrbfValue graph = SaveSlotGraph(1000);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto encoded = NrbfWriter::Write(graph);
        bytes = encoded.Value().size();
        benchmark::DoNotOptimize(encoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteSaveSlot);

// Reading alone: the clock stops before the graph is freed (BM_ReadAndFreeSaveSlot counts both).
void ReadEach(benchmark::State& state, const std::vector<std::uint8_t>& encoded, bool timeFree) {
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            auto graph = NrbfReader::Read(encoded);
            benchmark::DoNotOptimize(graph);
            if (!timeFree) {
                state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            }
        }
        if (timeFree) {
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * encoded.size()));
}

// The graph that was written is gone before the reads start, as when the game loads a file.
std::vector<std::uint8_t> SaveSlotStream() {
    return NrbfWriter::Write(SaveSlotGraph(1000)).Value();
}

void BM_ReadSaveSlot(benchmark::State& state) {
    const std::vector<std::uint8_t> encoded = SaveSlotStream();
    ReadEach(state, encoded, false);
}
BENCHMARK(BM_ReadSaveSlot)->UseManualTime();

void BM_ReadAndFreeSaveSlot(benchmark::State& state) {
    const std::vector<std::uint8_t> encoded = SaveSlotStream();
    ReadEach(state, encoded, true);
}
BENCHMARK(BM_ReadAndFreeSaveSlot)->UseManualTime();

// The same graph as the standard formatter writes it, from the file VARO_CODEC_STANDARD_STREAM names.
void BM_ReadStandardSaveSlot(benchmark::State& state) {
    const char* path = std::getenv("VARO_CODEC_STANDARD_STREAM");
    if (!path) {
        state.SkipWithError("VARO_CODEC_STANDARD_STREAM names no stream (scripts/bench-codec sets it)");
        return;
    }
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> encoded{std::istreambuf_iterator<char>(file), {}};
    if (!NrbfReader::Read(encoded).Ok()) {
        state.SkipWithError("the standard stream does not read");
        return;
    }
    ReadEach(state, encoded, false);
}
BENCHMARK(BM_ReadStandardSaveSlot)->UseManualTime();

} // namespace
