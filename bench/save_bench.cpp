// What saving and loading cost the player: a slot holding 1,000 collected pick-ups and the
// configuration, from the records to bytes and back, in memory and through a file (which includes
// the flush to the disk).
#include "persistence/NrbfReader.h"
#include "persistence/NrbfWriter.h"
#include "persistence/ObjectFile.h"
#include "progress/RecordGraph.h"
#include "progress/VaroSave.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>

namespace {

using namespace varo;

// Builds the same slot on each call, with no random values, so the write, read and file runs all
// work on equal data.
VaroSave::SlotData BigSlot() {
    VaroSave::SlotData slot;
    slot.TimePlayed = 36000.25f;
    slot.WorldMapData.CurrentWaypoint = "W03_Waypoint_04";
    for (int i = 0; i < 40; ++i) {
        // The digit after "W0" is i / 10, so i = 27 gives "W02_Waypoint_27".
        slot.WorldMapData.UnlockedWaypoints.push_back("W0" + std::to_string(i / 10) + "_Waypoint_" +
                                                      std::to_string(i));
        slot.WorldMapData.CompletWaypoints.push_back("W0" + std::to_string(i / 10) + "_Waypoint_" +
                                                     std::to_string(i));
    }
    VaroSave::CollectiblesSaveData& collected = slot.CollectiblesData;
    for (int i = 0; i < 1000; ++i) {
        // One entry in ten is a Clue, which makes 100 clues and 900 cubes. The two counters set
        // after the loop hold the same numbers, so change them together.
        const auto type = i % 10 == 0 ? VaroCollectiblesType::Clue : VaroCollectiblesType::Cube;
        // The running index keeps the entries distinct although the level names repeat: i = 137
        // gives "W01_Level12" and "Cube137".
        collected.CollectiblesGathered.push_back(
            {type, "W0" + std::to_string(i % 4) + "_Level" + std::to_string(i % 25),
             "Cube" + std::to_string(i)});
    }
    collected.NbrCollectiblesCubes = 900;
    collected.NbrCollectiblesClues = 100;
    for (int i = 0; i < 50; ++i) {
        collected.ClueDiscovered.push_back(
            {"W01_Level" + std::to_string(i), "Board" + std::to_string(i % 5), "Clue1"});
    }
    return slot;
}

// Times the conversion to a graph together with the encoding to bytes, since both happen inside
// the loop. The record is the same in each iteration, so the last size stands for all of them in
// the throughput and the counter.
template <class R>
void Write(benchmark::State& state, const R& record) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        NrbfResult<std::vector<std::uint8_t>> encoded = NrbfWriter::Write(RecordToGraph(record));
        bytes = encoded.Value().size();
        benchmark::DoNotOptimize(encoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

template <class R>
void Read(benchmark::State& state, const R& record) {
    // Encoded once before the loop, so the timing covers only decoding the bytes and rebuilding
    // the record.
    const std::vector<std::uint8_t> encoded = NrbfWriter::Write(RecordToGraph(record)).Value();
    for (auto _ : state) {
        NrbfResult<R> read = RecordFromGraph<R>(NrbfReader::Read(encoded).Value());
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * encoded.size()));
}

void BM_WriteSlot(benchmark::State& state) {
    // The slot is built as an argument, before the timed loop in Write begins, so its cost is not
    // measured.
    Write(state, BigSlot());
}
void BM_ReadSlot(benchmark::State& state) {
    Read(state, BigSlot());
}
void BM_WriteConfig(benchmark::State& state) {
    Write(state, VaroSave::ConfigData{});
}
void BM_ReadConfig(benchmark::State& state) {
    Read(state, VaroSave::ConfigData{});
}
BENCHMARK(BM_WriteSlot);
BENCHMARK(BM_ReadSlot);
BENCHMARK(BM_WriteConfig);
BENCHMARK(BM_ReadConfig);

// Creates a folder under the system's temporary directory and returns a path inside it, without
// creating the file. The random number makes it unlikely that two runs share a folder. The caller
// removes the parent folder when done.
std::filesystem::path BenchFile(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("varo_save_bench_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    return folder / name;
}

void BM_SaveSlotFile(benchmark::State& state) {
    const std::filesystem::path path = BenchFile("SaveSlot0.mbs");
    const VaroSave::SlotData slot = BigSlot();
    for (auto _ : state) {
        // Each iteration writes to the same path, so from the second one on the file already
        // exists. The graph is rebuilt each time and counts towards the result.
        NrbfResult<void> written = ObjectFile::WriteObjectToFile(path, RecordToGraph(slot));
        benchmark::DoNotOptimize(written);
    }
    // The size is read from the disk, so this must come before the folder is removed.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
    std::filesystem::remove_all(path.parent_path());
}

// Writes the file once before timing, then reads it back in each iteration. Repeated reads may
// come from the operating system's file cache instead of the disk.
void BM_LoadSlotFile(benchmark::State& state) {
    const std::filesystem::path path = BenchFile("SaveSlot0.mbs");
    (void)ObjectFile::WriteObjectToFile(path, RecordToGraph(BigSlot()));
    for (auto _ : state) {
        NrbfResult<VaroSave::SlotData> read =
            RecordFromGraph<VaroSave::SlotData>(ObjectFile::ReadObjectFromFile(path).Value());
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
    std::filesystem::remove_all(path.parent_path());
}

BENCHMARK(BM_SaveSlotFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSlotFile);

} // namespace
