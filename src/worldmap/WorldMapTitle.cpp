/*
 * Compares the character's current waypoint with the last one handled and, when it has changed,
 * parses the world number from its scene name and shows the matching title entry.
 */
#include "worldmap/WorldMapTitle.h"

#include "localisation/Translation.h"
#include "platform/TypeRegistry.h"
#include "worldmap/VaroWaypointScript.h"
#include "worldmap/VaroWorldMapCharacter.h"

#include <algorithm>
#include <cctype>

namespace varo {

VARO_REGISTER_COMPONENT(WorldMapTitle) {
    type.Field("player", &WorldMapTitle::player)
        .Field("title", &WorldMapTitle::title)
        .Field("worldEntries", &WorldMapTitle::worldEntries);
}

// "W02_Start" gives 2. "W02" has no underscore and "W_Start" no digits, so both give -1.
int WorldMapTitle::WorldOf(std::string_view sceneName) {
    if (sceneName.size() < 3 || sceneName[0] != 'W') {
        return -1;
    }
    int world = 0;
    std::size_t i = 1;
    for (; i < sceneName.size() && std::isdigit(static_cast<unsigned char>(sceneName[i])); ++i) {
        world = world * 10 + (sceneName[i] - '0');
        // Checked after each digit, so a long run of digits returns before the number can
        // overflow.
        if (world > 999) {
            return -1;
        }
    }
    if (i == 1 || i >= sceneName.size() || sceneName[i] != '_') {
        return -1;
    }
    return world;
}

void WorldMapTitle::OnFrame() {
    const VaroWorldMapCharacter* character = player.Get();
    Translation* text = title.Get();
    const VaroWaypointScript* waypoint = character != nullptr ? character->CurrentWaypoint() : nullptr;
    if (text == nullptr || waypoint == nullptr || waypoint == m_shownWaypoint || worldEntries.empty()) {
        return;
    }
    // Stored before the name is parsed, so a waypoint without a world number is not parsed again
    // on each frame.
    m_shownWaypoint = waypoint;
    const int world = WorldOf(waypoint->m_SceneToLoad);
    if (world < 0) {
        return;
    }
    // With three entries, world 7 uses index 2. The empty check above keeps size() - 1 from
    // wrapping around.
    const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(world), worldEntries.size() - 1);
    text->ShowEntry(worldEntries[index]);
}

} // namespace varo
