#pragma once

#include "platform/Component.h"

namespace varo {

// The older music keeper: the first copy restarts its source; later copies leave the music
// alone, until the scene "MEDIUM__3__AB__AA" is loaded, which stops it.
class MusicManager : public Component {
public:
    static constexpr const char* k_StopScene = "MEDIUM__3__AB__AA";
    static bool AudioBegin;

    void OnCreate() override;
    void OnFrame() override;
};

} // namespace varo
