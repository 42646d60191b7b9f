#include "progress/VaroSave.h"

#include "persistence/ObjectFile.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/files/DataFolder.h"
#include "platform/render/Display.h"
#include "progress/RecordGraph.h"
#include "progress/ResolutionStart.h"
#include "progress/SoundVolumes.h"

#include <system_error>

namespace varo {

SceneSingleton<VaroSave> VaroSave::m_Single;

VARO_REGISTER_COMPONENT(VaroSave) {
    type.Operation("SetSlotNbr", &VaroSave::SetSlotNbr)
        .Operation("LoadSlot", &VaroSave::LoadSlot)
        .Operation("SaveSlot", &VaroSave::SaveSlot)
        .Operation("DeleteSave", &VaroSave::DeleteSave)
        .Operation("SaveConfig", &VaroSave::SaveConfig)
        .Operation("SaveAchievement", &VaroSave::SaveAchievement)
        .Operation("StartTimerPlay", &VaroSave::StartTimerPlay)
        .Operation("StopTimerPlay", &VaroSave::StopTimerPlay);
}

namespace {

bool FileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// Reads one record file into `out`; on any failure logs it and leaves `out` as it was.
template <class R>
bool ReadRecordFile(const std::string& path, std::string_view step, R& out) {
    const std::string prefix = "[VaroSave " + std::string(step) + "] ";
    NrbfResult<NrbfValue> graph = ObjectFile::ReadObjectFromFile(path);
    if (!graph) {
        Log::Error(prefix + graph.Error().Text());
        return false;
    }
    NrbfResult<R> record = RecordFromGraph<R>(graph.Value());
    if (!record) {
        Log::Error(prefix + path + ": " + record.Error().message);
        return false;
    }
    out = std::move(record.Value());
    return true;
}

template <class R>
bool WriteRecordFile(const std::string& path, std::string_view step, const R& record) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    NrbfResult<void> written = ObjectFile::WriteObjectToFile(path, RecordToGraph(record));
    if (!written) {
        Log::Error("[VaroSave " + std::string(step) + "] " + written.Error().Text());
        return false;
    }
    return true;
}

// A record whose file exists but could not be read is held back: writing the record in memory
// (empty or default) over it would erase what the player had. It is written again once it
// changes, since the player then means the new values.
template <class R>
bool HeldBack(std::optional<R>& asUnread, const R& now, const std::string& path, std::string_view step) {
    if (!asUnread) {
        return false;
    }
    if (*asUnread == now) {
        Log::Info("[VaroSave " + std::string(step) + "] " + path +
                  " could not be read: it is kept as it is until its values change");
        return true;
    }
    asUnread.reset();
    return false;
}

} // namespace

std::string VaroSave::SlotPath(int a_slotNbr) {
    return ObjectFile::PathInDataFolder(std::string(m_NameSaveSlot) + std::to_string(a_slotNbr));
}

std::string VaroSave::ConfigPath() {
    return ObjectFile::PathInDataFolder(m_NameOptionSlot);
}

std::string VaroSave::AchievementPath() {
    return ObjectFile::PathInDataFolder(m_NameAchievementlot);
}

void VaroSave::OnCreate() {
    // A second one stays alive without being recorded.
    m_Single.Claim(*this);
    m_GameData = SlotData{};
    m_OptionsData = ConfigData{};
}

void VaroSave::OnFirstFrame() {
    // A write stopped by a crash leaves its temporary file beside a whole target.
    if (const std::filesystem::path folder = DataFolder::Path(); !folder.empty()) {
        ObjectFile::RemoveStaleTemporaries(folder);
    }
    LoadConfig();
    // Loaded even when the configuration could not be read: skipping it would leave the record
    // empty, and the write at quit would then erase every unlocked achievement.
    LoadAchievement();
}

void VaroSave::OnDisable() {
    // The engine stops the routines of a disabled component; a later start must run again.
    timer = false;
}

void VaroSave::OnQuit() {
    SaveSlot();
    SaveConfig();
    SaveAchievement();
}

void VaroSave::OnDestroy() {
    m_Single.Release(*this);
}

void VaroSave::SetSlotNbr(int a_nbr) {
    m_GameData = SlotData{};
    m_SaveSlotNbr = a_nbr;
}

void VaroSave::LoadSlot(int a_slotNbr) {
    const std::string path = SlotPath(a_slotNbr);
    if (!FileExists(path)) {
        return;
    }
    // Read before anything changes: a damaged file must not become the slot in play, or the next
    // save would overwrite it with whatever the store held.
    SlotData loaded;
    if (!ReadRecordFile(path, "LoadSlot", loaded)) {
        return;
    }
    m_SavePath = path;
    m_SaveSlotNbr = a_slotNbr;
    m_GameData = std::move(loaded);
}

void VaroSave::SaveSlot() {
    if (m_SaveSlotNbr < 0) {
        return;
    }
    m_SavePath = SlotPath(m_SaveSlotNbr);
    WriteRecordFile(m_SavePath, "SaveSlot", m_GameData);
}

void VaroSave::DeleteSave() {
    const std::string path = SlotPath(m_SaveSlotNbr);
    std::error_code error;
    if (std::filesystem::remove(path, error); error) {
        Log::Error("[VaroSave DeleteSave] cannot delete " + path + ": " + error.message());
    }
}

bool VaroSave::IsSlotFree(int a_slotNbr) {
    return !FileExists(SlotPath(a_slotNbr));
}

void VaroSave::SaveConfig() {
    ConfigData config;
    SaveGraphicOption(config);
    SaveSoundOption(config);
    if (HeldBack(m_configAsUnread, config, ConfigPath(), "SaveConfig")) {
        return;
    }
    WriteRecordFile(ConfigPath(), "SaveConfig", config);
}

void VaroSave::SaveGraphicOption(ConfigData& a_saveData) {
    a_saveData.GraphicData = m_OptionsData.GraphicData;
    // A size filled in at start-up stands for "none chosen yet": stored as such, it is not
    // applied at the next start as though the player had picked it.
    const GraphicOptionData& graphics = m_OptionsData.GraphicData;
    if (m_filledResolution && !m_resolutionChosen && graphics.ResolutionWidth == m_filledResolution->width &&
        graphics.ResolutionHeight == m_filledResolution->height) {
        a_saveData.GraphicData.ResolutionWidth = 0;
        a_saveData.GraphicData.ResolutionHeight = 0;
    }
}

void VaroSave::ResolutionChosen() {
    m_resolutionChosen = true;
    m_filledResolution.reset();
}

void VaroSave::SaveSoundOption(ConfigData& a_saveData) {
    // The volumes the music manager plays at. Until there is one, those are the volumes in memory,
    // which the manager would have been given when the configuration was loaded.
    if (const SoundVolumes* volumes = SoundVolumes::Current()) {
        m_OptionsData.SoundData.SoundVolume = volumes->MusicVolume();
        m_OptionsData.SoundData.SFXVolume = volumes->SFXVolume();
    }
    a_saveData.SoundData = m_OptionsData.SoundData;
}

void VaroSave::ApplySoundOption() {
    if (SoundVolumes* volumes = SoundVolumes::Current()) {
        volumes->ChangeVolume(m_OptionsData.SoundData.SoundVolume, m_OptionsData.SoundData.SFXVolume);
    }
}

void VaroSave::LoadConfig() {
    const std::string path = ConfigPath();
    if (!FileExists(path)) {
        Log::Info("[VaroSave LoadConfig] Can't load game, can't find file " + path);
        ResolutionStart::Init();
        m_OptionsData.SoundData.SFXVolume = 1.0f;
        m_OptionsData.SoundData.SoundVolume = 1.0f;
        ApplySoundOption();
        ResolutionStart::SetResolutionIndex();
        return;
    }
    ConfigData loaded;
    if (!ReadRecordFile(path, "LoadConfig", loaded)) {
        ConfigData unchanged;
        SaveGraphicOption(unchanged);
        SaveSoundOption(unchanged);
        m_configAsUnread = unchanged;
        return;
    }
    m_configAsUnread.reset();
    m_OptionsData = std::move(loaded);
    ApplySoundOption();
    ResolutionStart::Init();
    GraphicOptionData& graphics = m_OptionsData.GraphicData;
    m_resolutionChosen = graphics.ResolutionWidth > 0 && graphics.ResolutionHeight > 0;
    m_filledResolution.reset();
    if (m_resolutionChosen) {
        Display::SetResolution(graphics.ResolutionWidth, graphics.ResolutionHeight, graphics.isFullScreen);
    } else {
        if (const std::vector<Resolution>& list = ResolutionStart::Resolutions(); !list.empty()) {
            graphics.ResolutionWidth = list.front().width;
            graphics.ResolutionHeight = list.front().height;
            m_filledResolution = list.front();
        }
        if (graphics.isFullScreen != Display::FullScreen()) {
            Display::SetFullScreen(graphics.isFullScreen);
        }
    }
    Display::SetVSyncCount(0);
    Display::SetTargetFrameRate(30);
    ResolutionStart::SetResolutionIndex();
}

void VaroSave::LoadAchievement() {
    const std::string path = AchievementPath();
    if (!FileExists(path)) {
        return;
    }
    AchievementData loaded;
    if (ReadRecordFile(path, "LoadAchievement", loaded)) {
        m_AchievementData = std::move(loaded);
        m_achievementAsUnread.reset();
    } else {
        m_achievementAsUnread = m_AchievementData;
    }
}

void VaroSave::SaveAchievement() {
    if (HeldBack(m_achievementAsUnread, m_AchievementData, AchievementPath(), "SaveAchievement")) {
        return;
    }
    WriteRecordFile(AchievementPath(), "SaveAchievement", m_AchievementData);
}

void VaroSave::SaveWorldMapData(SlotData& a_slotData) {
    a_slotData.WorldMapData = m_GameData.WorldMapData;
}

void VaroSave::SaveCollectiblesData(SlotData& a_slotData) {
    a_slotData.CollectiblesData = m_GameData.CollectiblesData;
}

void VaroSave::SaveStatisticsData(SlotData& /*a_slotData*/) {}

void VaroSave::StartTimerPlay() {
    if (timer) {
        return;
    }
    timer = true;
    // A timer stopped earlier in this frame has not seen the stop yet: end it, so only one counts.
    StopRoutine(m_timerRoutine);
    m_timerRoutine = StartRoutine(TimerPlay());
}

void VaroSave::StopTimerPlay() {
    timer = false;
}

Routine VaroSave::TimerPlay() {
    while (timer) {
        m_GameData.TimePlayed += Time::Get().deltaTime;
        co_await NextFrame{};
    }
}

void VaroSave::AddCollectibles(const CollectiblesData& a_collectiblesData) {
    std::vector<CollectiblesData>& gathered = m_GameData.CollectiblesData.CollectiblesGathered;
    for (const CollectiblesData& entry : gathered) {
        if (entry.Equals(a_collectiblesData)) {
            return;
        }
    }
    if (a_collectiblesData.Type == VaroCollectiblesType::Clue) {
        ++m_GameData.CollectiblesData.NbrCollectiblesClues;
    } else if (a_collectiblesData.Type == VaroCollectiblesType::Cube) {
        ++m_GameData.CollectiblesData.NbrCollectiblesCubes;
    }
    gathered.push_back(a_collectiblesData);
}

void VaroSave::AddClue(const ClueData& a_clueData) {
    m_GameData.CollectiblesData.ClueDiscovered.push_back(a_clueData);
}

} // namespace varo
