/*
 * Saves the painted zones of the current board to a file and rebuilds them from it. Saving runs
 * from GetGameSavePath through Capture to a record graph written by ObjectFile. Loading takes the
 * reverse way, and ReadSaveData decodes and checks the whole file before LoadGame touches the
 * scene. The path and the captured paint both depend on which board is current at the time of the
 * call.
 */
#include "boards/BoardPaintFile.h"

#include "boards/PaintedZones.h"
#include "boards/VaroBoard.h"
#include "hero/VaroPowerZone.h"
#include "persistence/ObjectFile.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "progress/RecordGraph.h"

#include <filesystem>
#include <system_error>

namespace varo {

namespace {

// The error_code overload does not throw on a failed query; the file then counts as absent.
bool FileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// A zero character is refused as well, since it would end the name early wherever the path is
// passed on as a C string. "cave/1" is refused, "cave_1" passes.
bool HoldsSeparator(std::string_view name) {
    return name.find_first_of("/\\") != std::string_view::npos || name.find('\0') != std::string_view::npos;
}

// The decoded file, or nothing (logged as an error) when it cannot be read.
std::optional<SaveData> ReadSaveData(const std::string& path) {
    NrbfResult<NrbfValue> graph = ObjectFile::ReadObjectFromFile(path);
    if (!graph) {
        Log::Error("[BoardPaintFile LoadGame] " + graph.Error().Text());
        return std::nullopt;
    }
    NrbfResult<SaveData> save = RecordFromGraph<SaveData>(graph.Value());
    if (!save) {
        Log::Error("[BoardPaintFile LoadGame] " + path + ": " + save.Error().message);
        return std::nullopt;
    }
    // Exactly 1000 zones still load; 1001 refuse the whole file instead of loading a part of it.
    if (save.Value().Paint.Zones.size() > BoardPaintFile::k_MaxZones) {
        Log::Error("[BoardPaintFile LoadGame] " + path + ": " +
                   std::to_string(save.Value().Paint.Zones.size()) + " zones, more than the " +
                   std::to_string(BoardPaintFile::k_MaxZones) + " a board can hold");
        return std::nullopt;
    }
    return std::move(save.Value());
}

} // namespace

std::string BoardPaintFile::GetGameSavePath(std::string_view a_sceneName, std::string_view a_boardName) {
    if (HoldsSeparator(a_sceneName) || HoldsSeparator(a_boardName)) {
        Log::Warning("[BoardPaintFile] no paint file for scene \"" + std::string(a_sceneName) +
                     "\", board \"" + std::string(a_boardName) + "\": a name holds a path separator");
        // The empty string is the signal for "no file": the callers test for it and give up before
        // touching the disk.
        return {};
    }
    return ObjectFile::PathInDataFolder(std::string(a_sceneName) + "_" + std::string(a_boardName));
}

std::string BoardPaintFile::GetGameSavePath(const Scene* a_boardScene) {
    if (a_boardScene == nullptr || a_boardScene->Name().empty()) {
        return {};
    }
    // The board's name is half of the file name, so the same scene leads to another file once
    // another board is current.
    const VaroBoard* board = VaroBoard::GetCurrent();
    if (board == nullptr || board->BoardName().empty()) {
        return {};
    }
    return GetGameSavePath(a_boardScene->Name(), board->BoardName());
}

void BoardPaintFile::DeleteGameSave(const Scene* a_boardScene) {
    const std::string path = GetGameSavePath(a_boardScene);
    if (path.empty() || !FileExists(path)) {
        return;
    }
    Log::Info("Deleted save " + path + ".");
    std::error_code error;
    // The condition tests the error, not the result of remove, so a file that vanished since the
    // check above is not logged as a failure.
    if (std::filesystem::remove(path, error); error) {
        Log::Error("[BoardPaintFile DeleteGameSave] cannot delete " + path + ": " + error.message());
    }
}

SaveData BoardPaintFile::Capture(const VaroAvailablePowerSetup& a_currentCounts) {
    SaveData save;
    if (const VaroBoard* board = VaroBoard::GetCurrent()) {
        save.ActiveBoardName = board->BoardName();
    }
    save.Powers = a_currentCounts;
    // The registry may still hold references to zones that have died; those are skipped, so the
    // file lists live zones only.
    for (const Ref<VaroPowerZone>& ref : VaroPowerZone::Painted()) {
        if (const VaroPowerZone* zone = ref.Get()) {
            const Vec3 at = zone->GetTransform().Position();
            save.Paint.Zones.push_back({at.x, at.y, zone->Power});
        }
    }
    return save;
}

bool BoardPaintFile::SaveGame(const Scene* a_boardScene, const VaroAvailablePowerSetup& a_currentCounts) {
    const std::string path = GetGameSavePath(a_boardScene);
    if (path.empty()) {
        return false;
    }
    Log::Info("Saving to " + path);
    std::error_code ignored;
    // A failure here is ignored because the write that follows then fails too and reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    NrbfResult<void> written = ObjectFile::WriteObjectToFile(path, RecordToGraph(Capture(a_currentCounts)));
    if (!written) {
        Log::Error("[BoardPaintFile SaveGame] " + written.Error().Text());
        return false;
    }
    // Only once the bytes are on the disk: a failed write is never reported as saved.
    Log::Info("Game saved to " + path + ".");
    return true;
}

// The order matters: read the file, clear the old zones, bring up the saved board, ask for the
// initial counts, then create the zones and charge each one. A missing path, a missing file or a
// failed read returns before the first change to the scene.
std::optional<VaroAvailablePowerSetup> BoardPaintFile::LoadGame(const Scene* a_boardScene,
                                                                const Painter& a_painter) {
    const std::string path = GetGameSavePath(a_boardScene);
    if (path.empty()) {
        return std::nullopt;
    }
    if (!FileExists(path)) {
        Log::Warning("Can't load game, can't find file " + path);
        return std::nullopt;
    }
    // Read whole before anything changes: a damaged file must not cost the zones painted now.
    std::optional<SaveData> save = ReadSaveData(path);
    if (!save) {
        return std::nullopt;
    }
    Log::Info("Loaded from " + path);
    PaintedZones::DestroyAll();
    // If the file names no board, or no object with that name carries one, the current board stays
    // and the zones are created all the same.
    if (save->ActiveBoardName && !save->ActiveBoardName->empty()) {
        if (Engine* engine = Engine::CurrentOrNull()) {
            SceneObject* object = engine->Scenes().FindObject(*save->ActiveBoardName);
            VaroBoard* board = object != nullptr ? object->GetComponent<VaroBoard>() : nullptr;
            if (board != nullptr && board != VaroBoard::GetCurrent()) {
                board->ActivateBoard(true);
            }
        }
    }
    // Asked for only now, because activating a board above can change which counts apply. Without
    // a callback the counts start from a default setup.
    VaroAvailablePowerSetup counts =
        a_painter.initialCounts ? a_painter.initialCounts() : VaroAvailablePowerSetup{};
    for (const VaroZoneData& entry : save->Paint.Zones) {
        const std::string model = a_painter.zoneModel ? a_painter.zoneModel(entry.Power) : std::string();
        // A power without a template is left out and costs nothing, and the remaining zones still
        // load.
        if (model.empty()) {
            continue;
        }
        if (VaroPowerZone* zone =
                PaintedZones::Create(model, {entry.X, entry.Y, 0.0f}, Quat(), a_painter.folder)) {
            // Charged only when the zone was really created, and by the power the new zone
            // carries, not the one in the file. Starting from 3, two created zones of one power
            // leave 1.
            counts.ModifyPower(zone->Power, -1);
        }
    }
    Log::Info("reseting powers");
    Log::Info("Game loaded from " + path + ".");
    return counts;
}

} // namespace varo
