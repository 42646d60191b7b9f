#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace varo {

// The hub that game events are reported to for the achievements. One per run, made on first use.
class Observer {
public:
    enum class AchievementTrigger : std::int32_t {
        ennemyKill = 0,  // data: the game time of the kill in seconds
        LevelFinish = 1, // data: the finished scene's name
        PlayerDeath = 2, // data: none
        OpenDoor = 3,    // data: the door's scene name
    };

    // What an event carries: nothing, a time or a name.
    using EventData = std::variant<std::monostate, float, std::string>;

    static void Notify(AchievementTrigger trigger, const EventData& data = {});
};

} // namespace varo
