#pragma once

#include "hero/VaroPower.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

class Scene;
class SceneObject;

// The records of a board paint file, each written with its members in this order.
struct VaroZoneData {
    static constexpr std::string_view kNrbfClass = "VaroZoneData";

    float X = 0.0f; // world x of the zone's centre (its depth is not kept)
    float Y = 0.0f;
    VaroPower Power = VaroPower::None;

    bool operator==(const VaroZoneData&) const = default;
    template <class F>
    static void Describe(F& f) {
        f.Field("X", &VaroZoneData::X).Field("Y", &VaroZoneData::Y).Field("Power", &VaroZoneData::Power);
    }
};

struct PaintData {
    static constexpr std::string_view kNrbfClass = "PaintData";

    std::vector<VaroZoneData> Zones; // in the painted-zone registry's order

    bool operator==(const PaintData&) const = default;
    template <class F>
    static void Describe(F& f) {
        f.Field("Zones", &PaintData::Zones);
    }
};

struct SaveData {
    static constexpr std::string_view kNrbfClass = "SaveData";

    PaintData Paint;
    std::optional<std::string> ActiveBoardName; // the board current when the file was written
    VaroAvailablePowerSetup Powers;             // the counts left then; written, never read back

    bool operator==(const SaveData&) const = default;
    template <class F>
    static void Describe(F& f) {
        f.Field("Paint", &SaveData::Paint)
            .Field("ActiveBoardName", &SaveData::ActiveBoardName)
            .Field("Powers", &SaveData::Powers);
    }
};

// One paint file per level scene and board: which zones stand where. Written by F10 (and the
// first painter's START), read by F11 (and the first painter's paint mode), deleted by the
// restart confirmation. The file is <data folder>/<scene>_<board>.mbs.
class BoardPaintFile {
public:
    // What loading asks of the painter it loads into.
    struct Painter {
        std::function<std::string(VaroPower)> zoneModel;        // the zone template of a power ("" none)
        std::function<VaroAvailablePowerSetup()> initialCounts; // asked after the saved board is up
        SceneObject* folder = nullptr;                          // where new zones go
    };

    // More zones than any board holds: such a file is refused rather than filling the scene.
    static constexpr std::size_t k_MaxZones = 1000;

    // data folder + "/" + scene + "_" + board + ".mbs"; "" (with a warning) when either name holds
    // a path separator, so a name can never point outside the data folder.
    static std::string GetGameSavePath(std::string_view a_sceneName, std::string_view a_boardName);
    // The path for the scene's name and the current board's name (wherever that board lies); ""
    // without a scene name, a current board or a board name.
    static std::string GetGameSavePath(const Scene* a_boardScene);
    // Deletes the scene's paint file for the current board, if there is one.
    static void DeleteGameSave(const Scene* a_boardScene);

    // The paint as it stands: every registered zone, protected ones included.
    static SaveData Capture(const VaroAvailablePowerSetup& a_currentCounts);
    // Writes the current paint of the scene's current board; false when nothing was written.
    static bool SaveGame(const Scene* a_boardScene, const VaroAvailablePowerSetup& a_currentCounts);
    // Replaces the painted zones by the file's, activating the saved board if it is another one,
    // and returns the counts left (the board's counts minus the zones created). A missing or
    // damaged file is logged and changes nothing (no value).
    static std::optional<VaroAvailablePowerSetup> LoadGame(const Scene* a_boardScene,
                                                           const Painter& a_painter);
};

} // namespace varo
