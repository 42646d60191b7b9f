/*
 * Registers components as they are created and applies a level-wide pause or reset to them in
 * place. Creation puts the object in the shared list, runs Init and Setup, then records the pose.
 * Both level calls go through Walk, which drops entries of freed objects as it meets them, so the
 * list may hold stale entries between walks.
 */
#include "framework/VaroMono.h"

#include <algorithm>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/StaticState.h"
#include "platform/TypeRegistry.h"

namespace varo {

std::vector<Ref<VaroMono>> VaroMono::_registers;
const bool VaroMono::s_resetHook = StaticState::OnReset([] { _registers.clear(); });

VARO_REGISTER_COMPONENT(VaroMono) {}

void VaroMono::OnCreate() {
    _registers.emplace_back(this);
    Init();
    Setup();
    // Recorded after Setup, so a Setup that moves or scales the object defines the reset pose.
    initialScale = GetTransform().LocalScale();
    initialPosition = GetTransform().Position();
}

void VaroMono::OnFirstFrame() { Link(); }

void VaroMono::OnDestroy() {
    auto it = std::find_if(_registers.begin(), _registers.end(), [this](const Ref<VaroMono>& r) { return r.Get() == this; });
    if (it != _registers.end()) {
        _registers.erase(it);
    }
}

void VaroMono::Pause() { Log::Error("NotOverriden for pause " + std::string(TypeName())); }

void VaroMono::UnPause() { Log::Error("NotOverriden for unpause " + std::string(TypeName())); }

void VaroMono::Reset() {
    // Pose first, Setup second: a Setup that places the object itself, as the hero's does at the
    // board's spawn point, has the last word.
    GetTransform().SetPosition(initialPosition);
    GetTransform().SetLocalScale(initialScale);
    Setup();
}

template <class F>
void VaroMono::Walk(F&& visit) {
    // The count is read again at every step: components created by a visit are visited too.
    for (std::size_t i = 0; i < _registers.size();) {
        VaroMono* mono = _registers[i].Get();
        if (mono == nullptr) {
            // The erase moves the next entry into index i, so i stays as it is. With entries A,
            // freed, C, the walk visits A at 0, erases at 1 and then finds C at 1.
            _registers.erase(_registers.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        visit(*mono);
        ++i;
    }
}

void VaroMono::LevelPause(bool pause) {
    Log::Info("Pause Level");
    Walk([pause](VaroMono& mono) {
        Engine::Guard(mono, pause ? "Pause" : "UnPause", [&] { pause ? mono.Pause() : mono.UnPause(); });
    });
}

void VaroMono::LevelReset() {
    Log::Info("Reset Level");
    Walk([](VaroMono& mono) { Engine::Guard(mono, "Reset", [&] { mono.Reset(); }); });
}

} // namespace varo
