#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace varo {

class Translation;
class VaroWorldMapCharacter;

// The map's top title names the world the robot stands in: a waypoint whose level is "W02_..."
// belongs to world 2. Waypoints without a world in their name (doors) keep the title shown.
class WorldMapTitle : public Component {
public:
    Ref<VaroWorldMapCharacter> player;
    Ref<Translation> title;
    // The title's entry per world number (index 0 for "W00_"); a world past the end keeps the last.
    std::vector<int> worldEntries;

    // The world number of a level named "W<digits>_...", or -1.
    static int WorldOf(std::string_view sceneName);

    void OnFrame() override;

private:
    const void* m_shownWaypoint = nullptr;
};

} // namespace varo
