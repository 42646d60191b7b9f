#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/SceneSingleton.h"

#include <string>
#include <string_view>
#include <vector>

namespace varo {

class ParticleSystem;

// A one-shot copy of an effect template, removed when its time runs out.
struct VaroFxInstance {
    Ref<SceneObject> Go;
    float TimeLeft = 0.0f;
};

// The scene's effect registry (one per scene): spawns one-shot copies of effect templates and
// removes them after five seconds, and carries the switch that enables effects in the scene.
// Its static group operations play and stop every particle system of an effect object (an
// "effect group": the object and its active descendants).
class VaroFx : public Component {
public:
    static constexpr float k_InstanceLifetime = 5.0f;

    bool EnableFx = false;
    std::vector<VaroFxInstance> mInstances;

    // The registry enabled last (a scene has one).
    static VaroFx* Single() { return _single.Get(); }
    // The registry exists and enables effects.
    static bool FxEnabled();

    // Spawns a copy of the template named `fx` (data/templates) through the registry; without
    // one, logs an error and spawns nothing.
    static void Play(std::string_view fx, Vec3 position, Quat rotation);
    static void Play(std::string_view fx, Vec3 position) { Play(fx, position, Quat()); }
    // Nothing when `fx` is empty or effects are disabled; returns the copy.
    SceneObject* _Play(std::string_view fx, Vec3 position, Quat rotation);

    // Starts every system of the group, mirrored to the facing of the one who fires it (the
    // hero's, for his effects). Effects need not be enabled.
    static void PlayFxGroup(SceneObject* a_go, bool facingRight);
    // Starts every system of the group, as it is, hero or not.
    static void PlayFxGroupWithoutHero(SceneObject* a_go);
    // Stops emission; particles already out finish their lives.
    static void StopClearFxGroup(SceneObject* a_go);
    // The longest duration of the group's systems (0 for none).
    static float DurationFxGroup(SceneObject* a_go);
    static bool IsPlayingFxGroup(SceneObject* a_go);
    // The systems of a group: those on the object itself, then those of its active descendants.
    static std::vector<ParticleSystem*> GroupSystems(SceneObject* a_go);

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    static SceneSingleton<VaroFx> _single;
};

} // namespace varo
