/*
 * Answers whether the service is ready from a flag that starts false and that no method here sets,
 * and passes debug text to the log as warnings whatever its severity.
 */
#include "progress/SteamManager.h"

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

#include <string>

namespace varo {

SteamManager* SteamManager::s_instance = nullptr;

VARO_REGISTER_COMPONENT(SteamManager) {}

SteamManager* SteamManager::Instance() {
    if (s_instance != nullptr) {
        return s_instance;
    }
    return &SceneObject::Create("SteamManager").AddComponent<SteamManager>();
}

bool SteamManager::Initialized() {
    return Instance()->m_bInitialized;
}

void SteamManager::SteamAPIDebugTextHook(int /*nSeverity*/, std::string_view text) {
    Log::Warning(std::string(text));
}

} // namespace varo
