/*
 * Holds a single non-owning pointer to the registered volumes, cleared on a state reset; a later
 * Register replaces the earlier one.
 */
#include "progress/SoundVolumes.h"

#include "platform/StaticState.h"

namespace varo {

namespace {
SoundVolumes* g_current = nullptr;
const bool kReset = StaticState::OnReset([] { g_current = nullptr; });
} // namespace

SoundVolumes* SoundVolumes::Current() {
    return g_current;
}

void SoundVolumes::Register(SoundVolumes* volumes) {
    g_current = volumes;
}

void SoundVolumes::Unregister(const SoundVolumes* volumes) {
    // An instance that has already been replaced must not clear its successor's registration.
    if (g_current == volumes) {
        g_current = nullptr;
    }
}

} // namespace varo
