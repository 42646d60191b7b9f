#pragma once

#include "platform/Component.h"

#include <string_view>

namespace varo {

// A placeholder for a platform achievement service: nothing starts it and it never reports
// itself ready. Unlocked achievements are only recorded in the save store.
class SteamManager : public Component {
public:
    static bool Initialized();
    static void SteamAPIDebugTextHook(int nSeverity, std::string_view text);

private:
    // The instance on the scene, else a new object "SteamManager" carrying one (not recorded).
    static SteamManager* Instance();

    bool m_bInitialized = false;
    static SteamManager* s_instance;
};

} // namespace varo
