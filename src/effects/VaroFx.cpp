/*
 * Spawns timed effect copies through the scene's registry and drives groups of particle systems.
 * The static Play finds the registry and passes the request to _Play, which makes the copy and
 * lists it in mInstances; OnFrame counts the list down and destroys what has run out. The group
 * operations stand apart: they work on an object the caller already has, gather its systems
 * through GroupSystems and use neither the registry nor EnableFx.
 */
#include "effects/VaroFx.h"

#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/particles/ParticleSystem.h"

#include <algorithm>

namespace varo {

SceneSingleton<VaroFx> VaroFx::_single;

VARO_REGISTER_COMPONENT(VaroFx) {
    type.Field("EnableFx", &VaroFx::EnableFx);
}

// A scene without a registry counts as having effects disabled.
bool VaroFx::FxEnabled() {
    const VaroFx* fx = _single.Get();
    return fx != nullptr && fx->EnableFx;
}

void VaroFx::Play(std::string_view fx, Vec3 position, Quat rotation) {
    VaroFx* registry = _single.Get();
    if (registry == nullptr) {
        Log::Error("Cannot spawn FX instance as there is no VaroFx in scene. Create a single one.");
        return;
    }
    registry->_Play(fx, position, rotation);
}

SceneObject* VaroFx::_Play(std::string_view fx, Vec3 position, Quat rotation) {
    if (fx.empty() || !EnableFx) {
        return nullptr;
    }
    InstantiateOptions options;
    options.position = position;
    SceneObject* copy = SceneLoader::Instantiate(fx, options);
    if (copy == nullptr) {
        return nullptr;
    }
    // Activated here in case the template is saved inactive.
    copy->SetActive(true);
    Transform& t = copy->GetTransform();
    t.SetPosition(position);
    // Multiplied onto the copy's rotation instead of replacing it, so a turn built into the
    // template is kept.
    t.SetRotation(t.Rotation() * rotation);
    mInstances.push_back({copy, k_InstanceLifetime});
    return copy;
}

// Null gives an empty list, so the operations that pass their argument straight in accept null:
// they do nothing, or return 0 or false. The object's own systems are read directly and the rest
// child by child, so none is listed twice.
std::vector<ParticleSystem*> VaroFx::GroupSystems(SceneObject* a_go) {
    std::vector<ParticleSystem*> out;
    if (a_go == nullptr) {
        return out;
    }
    out = a_go->GetComponents<ParticleSystem>();
    for (std::size_t i = 0; i < a_go->ChildCount(); ++i) {
        for (ParticleSystem* p : a_go->Child(i)->GetComponentsInChildren<ParticleSystem>(false)) {
            out.push_back(p);
        }
    }
    return out;
}

void VaroFx::PlayFxGroup(SceneObject* a_go, bool facingRight) {
    if (a_go == nullptr) {
        return;
    }
    for (ParticleSystem* p : a_go->GetComponents<ParticleSystem>()) {
        p->Play();
    }
    for (ParticleSystem* p : GroupSystems(a_go)) {
        SceneObject& owner = p->Object();
        Vec3 scale = owner.GetTransform().LocalScale();
        // Distortion systems keep their own side when the hero faces left.
        const bool distortion = owner.GetComponent("ParticleDistortion") != nullptr;
        // Tests the sign before flipping, so repeating a call with the same facing changes
        // nothing, nor does a second system on the same object. A scale.x of 2 becomes -2 facing
        // left and 2 again facing right.
        if ((facingRight && scale.x < 0.0f) || (!facingRight && scale.x > 0.0f && !distortion)) {
            scale.x = -scale.x;
            owner.GetTransform().SetLocalScale(scale);
        }
        p->Play();
    }
}

void VaroFx::PlayFxGroupWithoutHero(SceneObject* a_go) {
    for (ParticleSystem* p : GroupSystems(a_go)) {
        p->Play();
    }
}

void VaroFx::StopClearFxGroup(SceneObject* a_go) {
    for (ParticleSystem* p : GroupSystems(a_go)) {
        p->Stop();
    }
}

float VaroFx::DurationFxGroup(SceneObject* a_go) {
    float longest = 0.0f;
    for (const ParticleSystem* p : GroupSystems(a_go)) {
        // Takes the systems' durations alone; start delays and particle lifetimes aren't added.
        longest = std::max(longest, p->duration);
    }
    return longest;
}

bool VaroFx::IsPlayingFxGroup(SceneObject* a_go) {
    const auto systems = GroupSystems(a_go);
    return std::any_of(systems.begin(), systems.end(),
                       [](const ParticleSystem* p) { return p->IsPlaying(); });
}

void VaroFx::OnEnable() {
    // The one enabled last takes over.
    _single.Record(this);
    if (!EnableFx) {
        Log::Warning(Object().Name() + " : FX Are disabled.");
    }
}

void VaroFx::OnDisable() {
    _single.Release(*this);
}

void VaroFx::OnFrame() {
    // At most one copy expires per frame; the ones after it wait for the next frame's count.
    const float dt = Time::Delta();
    for (std::size_t i = 0; i < mInstances.size(); ++i) {
        mInstances[i].TimeLeft -= dt;
        if (mInstances[i].TimeLeft < 0.0f) {
            // The copy may already have been destroyed elsewhere; its entry still runs out its
            // time and is then dropped.
            if (SceneObject* go = mInstances[i].Go.Get()) {
                SceneObject::Destroy(go);
            }
            mInstances.erase(mInstances.begin() + static_cast<std::ptrdiff_t>(i));
            // Erasing moves the later entries down by one, so going on with ++i would skip the
            // entry that takes this place.
            break;
        }
    }
}

} // namespace varo
