/*
 * Keeps a static list of enabled gates, creates and destroys them in linked pairs, and records the
 * gate the hero's own object has entered. A gate joins the list when enabled and leaves it when
 * disabled, destroyed or killed, so a search by position sees registered gates only. Trigger
 * events maintain both the shared record and each gate's own flag.
 */
#include "hero/VaroTeleportGate.h"

#include "hero/VaroHero.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"
#include "platform/StaticState.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Collider.h"

#include <algorithm>

namespace varo {

std::vector<Ref<VaroTeleportGate>> VaroTeleportGate::_all;
Ref<VaroTeleportGate> VaroTeleportGate::s_heroOverlapped;
const bool VaroTeleportGate::s_resetHook = StaticState::OnReset([] {
    _all.clear();
    s_heroOverlapped.Reset(nullptr);
});

VARO_REGISTER_COMPONENT(VaroTeleportGate) {
    type.Field("Radius", &VaroTeleportGate::Radius).Operation("Kill", &VaroTeleportGate::Kill);
}

// Returns the first match in list order, which is the order of enabling, not the nearest gate.
VaroTeleportGate* VaroTeleportGate::GetTeleportGateAt(Vec3 pos, float radius) {
    for (const Ref<VaroTeleportGate>& ref : _all) {
        VaroTeleportGate* gate = ref.Get();
        if (gate == nullptr) {
            continue;
        }
        const Vec3 center = gate->GetTransform().Position();
        const float dx = center.x - pos.x;
        const float dy = center.y - pos.y;
        // Comparing squares avoids a square root, and touching circles count as a match. With
        // Radius 3 and a query radius of 1 the reach is 4: a centre 3 across and 2 up gives 9 + 4
        // = 13, within 16.
        const float reach = gate->Radius + radius;
        if (dx * dx + dy * dy <= reach * reach) {
            return gate;
        }
    }
    return nullptr;
}

void VaroTeleportGate::KillThemAll() {
    // Each turn removes the first entry whatever its state, so the loop ends even when a gate's
    // object is already gone (its Kill would then leave it listed).
    while (!_all.empty()) {
        VaroTeleportGate* gate = _all.front().Get();
        _all.erase(_all.begin());
        if (gate != nullptr) {
            gate->Kill();
        }
    }
}

VaroTeleportGate* VaroTeleportGate::CreateTeleportTunnel(const std::string& model, Vec3 from, Vec3 to) {
    const auto make = [&model](Vec3 at) -> VaroTeleportGate* {
        InstantiateOptions options;
        options.position = at;
        SceneObject* object = SceneLoader::Instantiate(model, options);
        VaroTeleportGate* gate = object != nullptr ? object->GetComponent<VaroTeleportGate>() : nullptr;
        // An object without the gate component is of no use as an end of the tunnel, so it is
        // destroyed rather than left in the scene.
        if (gate == nullptr && object != nullptr) {
            SceneObject::Destroy(object);
        }
        return gate;
    };
    VaroTeleportGate* first = make(from);
    VaroTeleportGate* second = make(to);
    // A tunnel needs both ends, so a lone gate is killed. No link has been set at this point, so
    // each Kill destroys just its own object.
    if (first == nullptr || second == nullptr) {
        if (first != nullptr) {
            first->Kill();
        }
        if (second != nullptr) {
            second->Kill();
        }
        return nullptr;
    }
    // Both links are set before either object is activated, so code that runs on activation
    // already finds the partner.
    first->SetOutputGate(second);
    second->SetOutputGate(first);
    first->Object().SetActive(true);
    second->Object().SetActive(true);
    return first;
}

void VaroTeleportGate::Kill() {
    SceneObject& self = Object();
    // The partner's Kill may have destroyed this object already; then only the list entry is left
    // to remove.
    if (self.IsDestroyed()) {
        Unregister();
        return;
    }
    // The partner's object is destroyed directly, since going through its Kill would make it
    // destroy this gate's object in turn. The partner's list entry goes with its own OnDisable or
    // OnDestroy.
    if (VaroTeleportGate* output = mOutputGate.Get()) {
        SceneObject::Destroy(&output->Object());
    }
    SceneObject::Destroy(&self);
    Unregister();
}

void VaroTeleportGate::Unregister() {
    // Also drops entries whose gate no longer exists. Repeated calls do no harm, which matters
    // because Kill, OnDisable and OnDestroy all come here.
    std::erase_if(_all, [this](const Ref<VaroTeleportGate>& g) { return !g || g.Get() == this; });
}

void VaroTeleportGate::OnEnable() {
    // Keeps one entry per gate, however often it is enabled.
    if (std::none_of(_all.begin(), _all.end(),
                     [this](const Ref<VaroTeleportGate>& g) { return g.Get() == this; })) {
        _all.emplace_back(this);
    }
}

void VaroTeleportGate::OnDisable() {
    Unregister();
}

void VaroTeleportGate::OnDestroy() {
    Unregister();
}

void VaroTeleportGate::OnFirstFrame() {
    mHeroInside = false;
}

bool VaroTeleportGate::IsHero(const Collider& other) const {
    const VaroHero* hero = VaroHero::Single();
    // Compares whole objects, so a collider on a child object of the hero does not count as the
    // hero.
    return hero != nullptr && &other.Object() == &hero->Object();
}

void VaroTeleportGate::OnTriggerEnter(Collider& other) {
    if (IsHero(other)) {
        s_heroOverlapped.Reset(this);
        mHeroInside = true;
    }
}

void VaroTeleportGate::OnTriggerExit(Collider& other) {
    if (!IsHero(other)) {
        return;
    }
    // Arriving in the linked gate may already have replaced this one.
    if (s_heroOverlapped.Get() == this) {
        s_heroOverlapped.Reset(nullptr);
    }
    // This flag belongs to this gate alone, so it is cleared even when another gate is now the
    // recorded one.
    mHeroInside = false;
}

} // namespace varo
