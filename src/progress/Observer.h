#pragma once

#include "platform/Notice.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace varo {

class Achievement;

// The hub that game events are reported to for the achievements. Each registered achievement
// waits in the list of the one trigger it watches until it is earned; an event goes to the
// achievements of its trigger, in order of registration, and those it earned leave the list.
// One per run, made on first use; a new engine starts with a new one.
class Observer {
public:
    enum class AchievementTrigger : std::int32_t {
        ennemyKill = 0,  // data: the game time of the kill in seconds
        LevelFinish = 1, // data: the finished scene's name
        PlayerDeath = 2, // data: none
        OpenDoor = 3,    // data: the door's scene name
    };
    static constexpr std::size_t k_TriggerCount = 4;

    // What an event carries: nothing, a time or a name.
    using EventData = std::variant<std::monostate, float, std::string>;

    static Observer& single();

    // Registers `w` unless its identifier is already unlocked or earned at once from the slot.
    // An identifier already waiting is not registered twice: the waiting one checks the slot.
    static void AddWatcher(std::unique_ptr<Achievement> w);
    static void Notify(AchievementTrigger trigger, const EventData& data = {});

    // Raised with the identifier each time an achievement is unlocked, for the screen to show.
    static Notice<const std::string&>& AchievementUnlocked() { return s_unlocked; }

    // The achievements still waiting for `trigger`, in order.
    const std::vector<std::unique_ptr<Achievement>>& Watchers(AchievementTrigger trigger) const;
    bool IsWatching(const std::string& id) const;

    ~Observer();

private:
    Observer() = default;
    static bool IsAchievementAlreadyDone(const std::string& id);

    std::array<std::vector<std::unique_ptr<Achievement>>, k_TriggerCount> watchers;

    static std::unique_ptr<Observer> _single;
    static inline Notice<const std::string&> s_unlocked;
    static const bool s_resetHook;
};

} // namespace varo
