#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/SceneSingleton.h"
#include "platform/render/RenderTypes.h"
#include "progress/CollectiblesRecords.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

// The single store of what outlives a run: the progress of the slot in play, the configuration
// and the unlocked achievements. It keeps the three records in memory for the rest of the game to
// read and change in place, and writes each to its own object file in the per-user data folder:
//   "/SaveSlot" + slot number + ".mbs"   the slot's SlotData (slot 0: SaveSlot0.mbs)
//   "/Config.mbs"                          ConfigData
//   "/Tmp.mbs"                             AchievementData
// Lives on an object of the permanent root scene. The first instance becomes the single one; a
// second stays alive without being recorded.
//
// A file that cannot be read (damaged, or holding another class) is logged as an error and that
// load changes nothing in memory; a failed write is logged as an error.
class VaroSave : public Component {
public:
    // The records, each written with its members in this order.
    struct WorldMapData {
        static constexpr std::string_view kNrbfClass = "VaroSave+WorldMapData";

        std::optional<std::string> CurrentWaypoint; // scene name of the waypoint stood on
        std::vector<std::string> UnlockedWaypoints;
        std::vector<std::string> CompletWaypoints;   // also holds the marker "END"
        std::vector<std::string> UnlockedWorldBlock; // opened doors

        bool operator==(const WorldMapData&) const = default;
        template <class F>
        static void Describe(F& f) {
            f.Field("CurrentWaypoint", &WorldMapData::CurrentWaypoint)
                .Field("UnlockedWaypoints", &WorldMapData::UnlockedWaypoints)
                .Field("CompletWaypoints", &WorldMapData::CompletWaypoints)
                .Field("UnlockedWorldBlock", &WorldMapData::UnlockedWorldBlock);
        }
    };

    struct CollectiblesSaveData {
        static constexpr std::string_view kNrbfClass = "VaroSave+CollectiblesSaveData";

        std::int32_t NbrEnemiesKill = 0;
        std::int32_t NbrCollectiblesCubes = 0; // cubes left to spend
        std::int32_t NbrCollectiblesClues = 0; // clues left to use
        std::int32_t CollectiblesCluesUsed = 0;
        std::vector<CollectiblesData> CollectiblesGathered; // every pick-up ever collected
        std::vector<ClueData> ClueDiscovered;

        bool operator==(const CollectiblesSaveData&) const = default;
        template <class F>
        static void Describe(F& f) {
            f.Field("NbrEnemiesKill", &CollectiblesSaveData::NbrEnemiesKill)
                .Field("NbrCollectiblesCubes", &CollectiblesSaveData::NbrCollectiblesCubes)
                .Field("NbrCollectiblesClues", &CollectiblesSaveData::NbrCollectiblesClues)
                .Field("CollectiblesCluesUsed", &CollectiblesSaveData::CollectiblesCluesUsed)
                .Field("CollectiblesGathered", &CollectiblesSaveData::CollectiblesGathered)
                .Field("ClueDiscovered", &CollectiblesSaveData::ClueDiscovered);
        }
    };

    struct SlotData {
        static constexpr std::string_view kNrbfClass = "VaroSave+SlotData";

        std::int32_t SlotNbr = 0; // never set: the slot number comes from the file name
        float TimePlayed = 0.0f;  // seconds
        VaroSave::WorldMapData WorldMapData;
        VaroSave::CollectiblesSaveData CollectiblesData;

        bool operator==(const SlotData&) const = default;
        template <class F>
        static void Describe(F& f) {
            f.Field("SlotNbr", &SlotData::SlotNbr)
                .Field("TimePlayed", &SlotData::TimePlayed)
                .Field("WorldMapData", &SlotData::WorldMapData)
                .Field("CollectiblesData", &SlotData::CollectiblesData);
        }
    };

    struct SoundOptionData {
        static constexpr std::string_view kNrbfClass = "VaroSave+SoundOptionData";

        float SoundVolume = 1.0f; // music
        float SFXVolume = 1.0f;

        bool operator==(const SoundOptionData&) const = default;
        template <class F>
        static void Describe(F& f) {
            f.Field("SoundVolume", &SoundOptionData::SoundVolume)
                .Field("SFXVolume", &SoundOptionData::SFXVolume);
        }
    };

    struct GraphicOptionData {
        static constexpr std::string_view kNrbfClass = "VaroSave+GraphicOptionData";

        std::int32_t QualityLevel = 0;
        std::int32_t ResolutionWidth = 0; // 0: take the first available resolution at start-up
        std::int32_t ResolutionHeight = 0;
        bool isFullScreen = false;
        float sensibilityPad = 0.5f;

        bool operator==(const GraphicOptionData&) const = default;
        template <class F>
        static void Describe(F& f) {
            f.Field("QualityLevel", &GraphicOptionData::QualityLevel)
                .Field("ResolutionWidth", &GraphicOptionData::ResolutionWidth)
                .Field("ResolutionHeight", &GraphicOptionData::ResolutionHeight)
                .Field("isFullScreen", &GraphicOptionData::isFullScreen)
                .Field("sensibilityPad", &GraphicOptionData::sensibilityPad);
        }
    };

    struct ConfigData {
        static constexpr std::string_view kNrbfClass = "VaroSave+ConfigData";

        SoundOptionData SoundData;
        GraphicOptionData GraphicData;

        bool operator==(const ConfigData&) const = default;
        template <class F>
        static void Describe(F& f) {
            f.Field("SoundData", &ConfigData::SoundData).Field("GraphicData", &ConfigData::GraphicData);
        }
    };

    struct AchievementData {
        static constexpr std::string_view kNrbfClass = "VaroSave+AchievementData";

        std::vector<std::string> AchievementDone; // identifiers of unlocked achievements

        bool operator==(const AchievementData&) const = default;
        template <class F>
        static void Describe(F& f) {
            f.Field("AchievementDone", &AchievementData::AchievementDone);
        }
    };

    static constexpr std::string_view m_NameSaveSlot = "SaveSlot";
    static constexpr std::string_view m_NameOptionSlot = "Config";
    static constexpr std::string_view m_NameAchievementlot = "Tmp";

    static VaroSave* Single() { return m_Single.Get(); }
    // True while the store exists; says nothing about files.
    static bool IsSaveExist() { return Single() != nullptr; }

    SlotData& GameData() { return m_GameData; }
    ConfigData& OptionsData() { return m_OptionsData; }
    AchievementData& Achievement() { return m_AchievementData; }
    int SaveSlotNbr() const { return m_SaveSlotNbr; }
    // The slot file last loaded or written ("" before either).
    const std::string& SavePath() const { return m_SavePath; }
    bool TimerRunning() const { return timer; }

    // The files, in the data folder.
    static std::string SlotPath(int a_slotNbr);
    static std::string ConfigPath();
    static std::string AchievementPath();

    // A new SlotData for slot `a_nbr` (-1: no slot in play).
    void SetSlotNbr(int a_nbr);
    // Reads the slot's file, if it exists, and makes it the slot in play.
    void LoadSlot(int a_slotNbr);
    // Writes the slot in play to its file; nothing while no slot is in play.
    void SaveSlot();
    void DeleteSave();
    static bool IsSlotFree(int a_slotNbr);

    void SaveConfig();
    void SaveGraphicOption(ConfigData& a_saveData);
    void SaveSoundOption(ConfigData& a_saveData);
    // The player picked the stored resolution (the options page): it is applied at the next
    // start. Until then a zero size read at start-up, filled in memory from the first available
    // resolution, is written back as zero while it stands.
    void ResolutionChosen();
    bool IsResolutionChosen() const { return m_resolutionChosen; }
    // Gives the volumes in memory to the sound system (when the configuration is read).
    void ApplySoundOption();
    void LoadConfig();
    void LoadAchievement();
    void SaveAchievement();

    void SaveWorldMapData(SlotData& a_slotData);
    void SaveCollectiblesData(SlotData& a_slotData);
    void SaveStatisticsData(SlotData& a_slotData);

    // The play-time timer adds each frame's scaled time to the slot in play's TimePlayed.
    void StartTimerPlay();
    void StopTimerPlay();

    // Records a collected cube or clue once, counting it as available.
    void AddCollectibles(const CollectiblesData& a_collectiblesData);
    void AddClue(const ClueData& a_clueData);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDisable() override;
    void OnQuit() override;
    void OnDestroy() override;

private:
    Routine TimerPlay();

    static SceneSingleton<VaroSave> m_Single;

    int m_SaveSlotNbr = -1;
    std::string m_SavePath;
    SlotData m_GameData;
    AchievementData m_AchievementData;
    ConfigData m_OptionsData;
    // Set when the file exists but could not be read: the record as it stood then, which is not
    // written over the file until it changes.
    std::optional<ConfigData> m_configAsUnread;
    std::optional<AchievementData> m_achievementAsUnread;
    bool timer = false;
    bool m_resolutionChosen = false;
    std::optional<Resolution> m_filledResolution; // the size LoadConfig filled in, while unchanged
    RoutineHandle m_timerRoutine;
};

} // namespace varo
