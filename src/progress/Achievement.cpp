/*
 * Decides when achievements are earned and records them. Conditions are tested in two ways:
 * OnNotify reacts to an event's payload, while CheckDatas looks at the save slot for progress that
 * is already there. Both lead to Unlock, which writes the shared record and announces the
 * identifier.
 */
#include "progress/Achievement.h"

#include "platform/Log.h"
#include "progress/VaroSave.h"

#include <algorithm>
#include <cmath>

namespace varo {

namespace {

// The slot in play, or none without a save store.
const VaroSave::SlotData* Slot() {
    VaroSave* save = VaroSave::Single();
    return save != nullptr ? &save->GameData() : nullptr;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Null when the event carries something other than a string, so callers must test the result
// before reading it.
const std::string* AsName(const Observer::EventData& datas) {
    return std::get_if<std::string>(&datas);
}

} // namespace

// The cast to double avoids an integer division. The result is rounded to the nearest whole
// number, so 72.4 gives 72; under the default rounding mode an exact half goes to the even
// neighbour.
std::int32_t CubePercentage(std::int32_t cubes) {
    return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(cubes) / k_MaxMemoryCube * 100.0));
}

void Achievement::Unlock() {
    if (_isComplet) {
        return;
    }
    Log::Info("Achievement " + _achievement_ID + " is complet");
    if (VaroSave* save = VaroSave::Single()) {
        std::vector<std::string>& done = save->Achievement().AchievementDone;
        // The record is shared by every slot: an identifier is kept once however it was earned.
        if (!Contains(done, _achievement_ID)) {
            done.push_back(_achievement_ID);
        }
        save->SaveAchievement();
    } else {
        // Without a save store the achievement still completes for this object and is still
        // published; only the record is missing.
        Log::Warning("Achievement " + _achievement_ID + " is not recorded: there is no save store");
    }
    // Set before publishing, so a listener that leads back into Unlock returns at once.
    _isComplet = true;
    Observer::AchievementUnlocked().Publish(_achievement_ID);
}

void Achievement_Level_Trigger::OnNotify(const EventData& datas) {
    if (const std::string* name = AsName(datas); name != nullptr && *name == _toMatch) {
        Unlock();
    }
}

void Achievement_Level_Trigger::CheckDatas() {
    if (const VaroSave::SlotData* slot = Slot();
        slot != nullptr && Contains(slot->WorldMapData.CompletWaypoints, _toMatch)) {
        Unlock();
    }
}

void Achievement_OpenDoor::CheckDatas() {
    if (const VaroSave::SlotData* slot = Slot();
        slot != nullptr && Contains(slot->WorldMapData.UnlockedWorldBlock, _toMatch)) {
        Unlock();
    }
}

// The payload is ignored: the event only prompts a new look at the quantity.
void Achivement_Quantity_Trigger::OnNotify(const EventData& /*datas*/) {
    if (GetQuantity() >= _qtTarget) {
        Unlock();
    }
}

void Achivement_Quantity_Trigger::CheckDatas() {
    // The getters answer 0 without a slot, which a target of 0 would meet; the slot check rules
    // that out.
    if (Slot() != nullptr && GetQuantity() >= _qtTarget) {
        Unlock();
    }
}

std::int32_t Achievement_Destroy_Enemies::GetQuantity() const {
    const VaroSave::SlotData* slot = Slot();
    return slot != nullptr ? slot->CollectiblesData.NbrEnemiesKill : 0;
}

std::int32_t Achievement_KeyCube::GetQuantity() const {
    const VaroSave::SlotData* slot = Slot();
    return slot != nullptr ? slot->CollectiblesData.NbrCollectiblesCubes : 0;
}

std::int32_t Achievement_GameComplet::GetQuantity() const {
    const VaroSave::SlotData* slot = Slot();
    return slot != nullptr ? CubePercentage(slot->CollectiblesData.NbrCollectiblesCubes) : 0;
}

void Achievement_Destroy_Enemies_SameTime::OnNotify(const EventData& datas) {
    const float* time = std::get_if<float>(&datas);
    if (time == nullptr) {
        return;
    }
    // Events count together only if their times are exactly equal. With a target of 3, times 1.5,
    // 1.5, 1.5 count 1, 2, 3 and unlock; a following 2.0 starts again at 1.
    if (*time != lastTime) {
        lastTime = *time;
        _qt = 1;
    } else {
        ++_qt;
    }
    if (_qt >= _qtTarget) {
        Unlock();
    }
}

// Name and percentage must both hold at the moment of the event. Cubes collected later count at
// the next matching event or through CheckDatas.
void Achievement_GameCompletAndLevel::OnNotify(const EventData& datas) {
    const std::string* name = AsName(datas);
    const VaroSave::SlotData* slot = Slot();
    if (name != nullptr && *name == _toMatch && slot != nullptr &&
        CubePercentage(slot->CollectiblesData.NbrCollectiblesCubes) >= _achievementPercent) {
        Unlock();
    }
}

void Achievement_GameCompletAndLevel::CheckDatas() {
    const VaroSave::SlotData* slot = Slot();
    if (slot != nullptr && Contains(slot->WorldMapData.UnlockedWorldBlock, _toMatch) &&
        CubePercentage(slot->CollectiblesData.NbrCollectiblesCubes) >= _achievementPercent) {
        Unlock();
    }
}

void Achievement_LevelsFinishAll::OnNotify(const EventData& datas) {
    if (const std::string* name = AsName(datas)) {
        // `_levels` holds what is still to be finished and shrinks as names arrive: {A, B} becomes
        // {B} after A and is empty after B. Unknown or repeated names change nothing.
        std::erase(_levels, *name);
    }
    if (_levels.empty()) {
        Unlock();
    }
}

void Achievement_LevelsFinishAll::CheckDatas() {
    const VaroSave::SlotData* slot = Slot();
    if (slot == nullptr) {
        return;
    }
    // Works on the same list as OnNotify, so progress from the slot and from events adds up.
    std::erase_if(_levels, [slot](const std::string& level) {
        return Contains(slot->WorldMapData.CompletWaypoints, level);
    });
    if (_levels.empty()) {
        Unlock();
    }
}

void Achievement_LevelsFinishOne::OnNotify(const EventData& datas) {
    if (const std::string* name = AsName(datas); name != nullptr && Contains(_levels, *name)) {
        Unlock();
    }
}

// One finished level from the list is enough, so the search ends at the first match.
void Achievement_LevelsFinishOne::CheckDatas() {
    const VaroSave::SlotData* slot = Slot();
    if (slot == nullptr) {
        return;
    }
    for (const std::string& level : _levels) {
        if (Contains(slot->WorldMapData.CompletWaypoints, level)) {
            Unlock();
            return;
        }
    }
}

} // namespace varo
