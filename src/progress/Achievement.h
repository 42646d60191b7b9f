#pragma once

#include "progress/Observer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varo {

// One achievement: it watches one trigger, decides from the event's data and the slot in play
// whether it is earned, and records its identifier in the save store when it is.
class Achievement {
public:
    using Trigger = Observer::AchievementTrigger;
    using EventData = Observer::EventData;

    Achievement(std::string a_id, Trigger a_trigger)
        : _achievement_ID(std::move(a_id)), _trigger(a_trigger) {}
    virtual ~Achievement() = default;

    Trigger trigger() const { return _trigger; }
    const std::string& achievement_ID() const { return _achievement_ID; }
    bool isComplet() const { return _isComplet; }

    // An event of its trigger arrived.
    virtual void OnNotify(const EventData& /*datas*/) {}
    // Decides from the slot alone, when registered.
    virtual void CheckDatas() {}

protected:
    // Records the identifier and writes the achievement file at once; once per run.
    void Unlock();

private:
    std::string _achievement_ID;
    Trigger _trigger;
    bool _isComplet = false;
};

// Earned by a named level (or door): its finish reported, or already in the slot.
class Achievement_Level_Trigger : public Achievement {
public:
    Achievement_Level_Trigger(std::string a_id, Trigger a_trigger, std::string a_toMatch)
        : Achievement(std::move(a_id), a_trigger), _toMatch(std::move(a_toMatch)) {}
    void OnNotify(const EventData& datas) override;
    void CheckDatas() override;

protected:
    std::string _toMatch;
};

class Achievement_LevelFinish : public Achievement_Level_Trigger {
public:
    Achievement_LevelFinish(std::string a_id, std::string a_level)
        : Achievement_Level_Trigger(std::move(a_id), Trigger::LevelFinish, std::move(a_level)) {}
};

class Achievement_OpenDoor : public Achievement_Level_Trigger {
public:
    Achievement_OpenDoor(std::string a_id, std::string a_door)
        : Achievement_Level_Trigger(std::move(a_id), Trigger::OpenDoor, std::move(a_door)) {}
    // The slot's opened doors.
    void CheckDatas() override;
};

// Earned once a count of the slot reaches a target.
class Achivement_Quantity_Trigger : public Achievement {
public:
    Achivement_Quantity_Trigger(std::string a_id, Trigger a_trigger, std::int32_t a_target)
        : Achievement(std::move(a_id), a_trigger), _qtTarget(a_target) {}
    void OnNotify(const EventData& datas) override;
    void CheckDatas() override;

protected:
    virtual std::int32_t GetQuantity() const = 0;
    std::int32_t _qtTarget;
};

class Achievement_Destroy_Enemies : public Achivement_Quantity_Trigger {
public:
    Achievement_Destroy_Enemies(std::string a_id, std::int32_t a_target)
        : Achivement_Quantity_Trigger(std::move(a_id), Trigger::ennemyKill, a_target) {}

protected:
    std::int32_t GetQuantity() const override;
};

// Counts the spendable cubes: buying a door lowers it.
class Achievement_KeyCube : public Achivement_Quantity_Trigger {
public:
    Achievement_KeyCube(std::string a_id, std::int32_t a_target)
        : Achivement_Quantity_Trigger(std::move(a_id), Trigger::LevelFinish, a_target) {}

protected:
    std::int32_t GetQuantity() const override;
};

class Achievement_GameComplet : public Achivement_Quantity_Trigger {
public:
    Achievement_GameComplet(std::string a_id, std::int32_t a_percent)
        : Achivement_Quantity_Trigger(std::move(a_id), Trigger::LevelFinish, a_percent) {}

protected:
    std::int32_t GetQuantity() const override;
};

// Kills reported with the same game time (one frame) in a row.
class Achievement_Destroy_Enemies_SameTime : public Achievement {
public:
    Achievement_Destroy_Enemies_SameTime(std::string a_id, std::int32_t a_target)
        : Achievement(std::move(a_id), Trigger::ennemyKill), _qtTarget(a_target) {}
    void OnNotify(const EventData& datas) override;

private:
    float lastTime = 0.0f;
    std::int32_t _qt = 0;
    std::int32_t _qtTarget;
};

// A named scene finished while the cube percentage is at least a target. At registration it
// looks for the name among the slot's opened doors, where the demo world keeps "Ending".
class Achievement_GameCompletAndLevel : public Achievement {
public:
    Achievement_GameCompletAndLevel(std::string a_id, std::int32_t a_percent, std::string a_level)
        : Achievement(std::move(a_id), Trigger::LevelFinish), _toMatch(std::move(a_level)),
          _achievementPercent(a_percent) {}
    void OnNotify(const EventData& datas) override;
    void CheckDatas() override;

private:
    std::string _toMatch;
    std::int32_t _achievementPercent;
};

// Every level of a list finished; progress is kept for the run.
class Achievement_LevelsFinishAll : public Achievement {
public:
    Achievement_LevelsFinishAll(std::string a_id, std::vector<std::string> a_levels)
        : Achievement(std::move(a_id), Trigger::LevelFinish), _levels(std::move(a_levels)) {}
    void OnNotify(const EventData& datas) override;
    void CheckDatas() override;
    const std::vector<std::string>& LevelsLeft() const { return _levels; }

private:
    std::vector<std::string> _levels;
};

// Any level of a list finished.
class Achievement_LevelsFinishOne : public Achievement {
public:
    Achievement_LevelsFinishOne(std::string a_id, std::vector<std::string> a_levels)
        : Achievement(std::move(a_id), Trigger::LevelFinish), _levels(std::move(a_levels)) {}
    void OnNotify(const EventData& datas) override;
    void CheckDatas() override;

private:
    std::vector<std::string> _levels;
};

class Achievement_Death : public Achievement {
public:
    explicit Achievement_Death(std::string a_id) : Achievement(std::move(a_id), Trigger::PlayerDeath) {}
    void OnNotify(const EventData& /*datas*/) override { Unlock(); }
};

// The memory cubes of the whole game, the denominator of the completion percentage.
inline constexpr std::int32_t k_MaxMemoryCube = 105;
// The slot's spendable cubes as a percentage of every cube, rounded half to even.
std::int32_t CubePercentage(std::int32_t cubes);

} // namespace varo
