/*
 * Runs a breakable wall from its first frame to its destruction. Damage lowers the current life,
 * picks the matching state picture, and hands over to Kill at zero. Kill detaches the breaking
 * sound, stops the body and leaves the object in place for timeParticle seconds while its effect
 * plays. Standing barriers share a static list, through which KillThemAll removes them at once.
 */
#include "hero/VaroBareer.h"

#include "effects/VaroFx.h"
#include "hero/VaroHero.h"
#include "platform/Log.h"
#include "platform/MathUtils.h"
#include "platform/SceneObject.h"
#include "platform/StaticState.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Body.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

namespace varo {

std::vector<Ref<VaroBareer>> VaroBareer::_all;
const bool VaroBareer::s_resetHook = StaticState::OnReset([] { _all.clear(); });

VARO_REGISTER_COMPONENT(VaroBareer) {
    type.Field("LifePoints", &VaroBareer::LifePoints)
        .Field("StateSprites", &VaroBareer::StateSprites)
        .Field("Length", &VaroBareer::Length)
        .Field("destroyedParticle", &VaroBareer::destroyedParticle)
        .Field("timeParticle", &VaroBareer::timeParticle)
        .Field("audioHit", &VaroBareer::audioHit)
        .Operation("Damage", &VaroBareer::Damage)
        .Operation("Kill", &VaroBareer::Kill);
}

namespace {

// std::to_string prints six decimals, so the point is there to stop the trimming: "100.000000"
// becomes "100." and then "100", keeping the zeros before the point.
std::string Number(float value) {
    std::string text = std::to_string(value);
    // Shortest form: "5", "0.5".
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

} // namespace

void VaroBareer::OnCreate() {
    m_RigidBody.Reset(Object().GetComponent<Body>());
    m_Audio.Reset(Object().GetComponent<AudioSource>());
    if (SceneObject* fx = destroyedParticle.Get()) {
        VaroFx::StopClearFxGroup(fx);
    }
}

void VaroBareer::OnFirstFrame() {
    m_CurLifePoints = LifePoints;
    UpdateSprite();
    // A barrier directly under the hero is his template. Leaving it out of the list keeps
    // KillThemAll from destroying it, so a copy must be away from the hero by its first frame.
    const SceneObject* parent = Object().Parent();
    if (parent == nullptr || parent->GetComponent<VaroHero>() == nullptr) {
        _all.emplace_back(this);
    }
}

void VaroBareer::OnDestroy() {
    Unregister();
}

void VaroBareer::Unregister() {
    std::erase_if(_all, [this](const Ref<VaroBareer>& b) { return !b || b.Get() == this; });
}

int VaroBareer::ShownSprite() const {
    for (std::size_t i = 0; i < StateSprites.size(); ++i) {
        if (const SpriteRenderer* sprite = StateSprites[i].Get(); sprite != nullptr && sprite->Enabled()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void VaroBareer::UpdateSprite() {
    if (StateSprites.empty() || LifePoints <= 0.0f) {
        return;
    }
    // One picture per whole point lost: with 5 life points and 3.5 left, 1.5 truncates to 1 and
    // the second picture shows. An index past the last picture hides them all.
    const auto k = static_cast<long>(std::trunc(LifePoints - m_CurLifePoints));
    for (std::size_t i = 0; i < StateSprites.size(); ++i) {
        if (SpriteRenderer* sprite = StateSprites[i].Get()) {
            sprite->SetEnabled(static_cast<long>(i) == k);
        }
    }
}

void VaroBareer::Damage(float a_damage) {
    m_CurLifePoints -= a_damage;
    Log::Info("Bareer " + Object().Name() + " is taking " + Number(a_damage) + " damage. " +
              Number(m_CurLifePoints) + " HP left.");
    UpdateSprite();
    if (m_CurLifePoints <= 0.0f) {
        Kill();
    } else if (AudioSource* source = m_Audio.Get()) {
        source->PlayOneShot(audioHit);
    }
}

void VaroBareer::Kill() {
    SceneObject& self = Object();
    if (self.IsDestroyed()) {
        return;
    }
    if (SceneObject* sound = self.FindChild("Sound_Destroy")) {
        // The sound leaves the barrier before the destruction, since a child would go with its
        // parent. It is then placed where the barrier stood and switched on with its components.
        sound->SetParent(nullptr);
        sound->GetTransform().SetPosition(GetTransform().Position());
        sound->SetActive(true);
        for (Component* component : sound->GetComponents<Component>()) {
            component->SetEnabled(true);
        }
    }
    if (Body* body = m_RigidBody.Get()) {
        // The object lingers for its effect, but its body must stop blocking things now.
        body->SetSimulated(false);
    }
    if (SceneObject* fx = destroyedParticle.Get()) {
        VaroHero::PlayFxGroupFacing(fx);
    }
    SceneObject::Destroy(&self, timeParticle);
    // The destruction is delayed, so the barrier leaves the list here rather than waiting for
    // OnDestroy; KillThemAll then cannot cut its effect short.
    Unregister();
}

void VaroBareer::KillThemAll() {
    // The list is moved out first because OnDestroy erases from _all, which would invalidate a
    // loop running over it.
    const auto barriers = std::move(_all);
    _all.clear();
    for (const Ref<VaroBareer>& ref : barriers) {
        if (VaroBareer* barrier = ref.Get()) {
            SceneObject::Destroy(&barrier->Object());
        }
    }
}

} // namespace varo
