#pragma once

#include "platform/Math.h"
#include "platform/Ref.h"

#include <functional>
#include <optional>

namespace varo {

class Component;

// What the current board tells the hero: where he starts, how low he may fall, whether the
// player is painting, and how the board keeps itself as the respawn when he dies. The boards sit
// above the hero, so the board states this when it activates and the hero reads it; it lapses
// when that board goes away. It outlives the hero, so a hero made after the board still finds it.
class HeroBoardLink {
public:
    // Read when the hero needs them, so they follow the board's own data.
    struct Board {
        std::function<std::optional<Vec3>()> spawnPosition; // none: the hero stays where he is
        std::function<float()> heroLowerPosition;           // falling below it kills
        std::function<bool()> paintModeActive;
        std::function<void()> recordRespawn; // called at the hero's death, before the level hears
    };

    // `board` owns what it states: its callbacks are called only while it lives.
    static void Set(const Component& board, Board what);
    // The stating board's data, or none once that board is gone (or none stated any).
    static const Board* Current();

private:
    static Ref<const Component> s_owner;
    static Board s_board;
};

} // namespace varo
