/*
 * Tracks which camera zones the hero is inside and works out the zoom across a zone's box. Trigger
 * events filter for the hero's object and then update one list shared by all zones, newest entry
 * first. The camera reads the front of that list through getCurrent, which first drops zones that
 * no longer exist.
 */
#include "camera/VaroCameraZone.h"

#include "platform/MathUtils.h"
#include "platform/SceneObject.h"
#include "platform/StaticState.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Body.h"
#include "platform/physics/ShapeColliders.h"

#include <algorithm>

namespace varo {

std::vector<Ref<VaroCameraZone>> VaroCameraZone::m_activeZones;
// The list is static and would otherwise carry its entries past a reset of the static state.
const bool VaroCameraZone::s_resetHook = StaticState::OnReset([] { m_activeZones.clear(); });

VARO_REGISTER_COMPONENT(VaroCameraZone) {
    type.Base<VaroMono>()
        .Field("m_target", &VaroCameraZone::m_target)
        .Field("m_UseZoom", &VaroCameraZone::m_UseZoom)
        .Field("m_Zoom", &VaroCameraZone::m_Zoom)
        .Field("heroTag", &VaroCameraZone::heroTag)
        .Operation("OnHeroEnter", &VaroCameraZone::OnHeroEnter)
        .Operation("OnHeroExit", &VaroCameraZone::OnHeroExit);
}

VaroCameraZone* VaroCameraZone::getCurrent() {
    std::erase_if(m_activeZones, [](const Ref<VaroCameraZone>& zone) { return !zone; });
    return m_activeZones.empty() ? nullptr : m_activeZones.front().Get();
}

void VaroCameraZone::Init() {
    m_BoxCollider2D.Reset(GetComponent<BoxCollider>());
}

void VaroCameraZone::Setup() {
    // This empties the shared list, so the entries of other zones go as well.
    m_activeZones.clear();
}

bool VaroCameraZone::IsHeroObject(const SceneObject& object) const {
    return object.CompareTag(heroTag) && object.GetComponent<Body>() != nullptr;
}

void VaroCameraZone::OnTriggerEnter(Collider& other) {
    if (IsHeroObject(other.Object())) {
        OnHeroEnter();
    }
}

void VaroCameraZone::OnTriggerExit(Collider& other) {
    if (IsHeroObject(other.Object())) {
        OnHeroExit();
    }
}

void VaroCameraZone::OnHeroEnter() {
    // Inserting at the front makes leaving fall back naturally: after entering A and then B, B is
    // current, and leaving B makes A current again.
    m_activeZones.insert(m_activeZones.begin(), Ref<VaroCameraZone>(this));
}

void VaroCameraZone::OnHeroExit() {
    RemoveFromActive();
}

void VaroCameraZone::RemoveFromActive() {
    std::erase_if(m_activeZones,
                  [this](const Ref<VaroCameraZone>& zone) { return zone.Get() == this || !zone; });
}

void VaroCameraZone::OnDestroy() {
    RemoveFromActive();
}

float VaroCameraZone::GetCurrentZoom(Vec3 a_worldCamPos) const {
    const BoxCollider* box = m_BoxCollider2D.Get();
    if (box == nullptr) {
        return 1.0f;
    }
    // Local space lets the box's offset and width apply directly, whatever the zone's place in the
    // world.
    const float u = GetTransform().InverseTransformPoint(a_worldCamPos).x;
    const float width = box->size.x;
    // A box without width puts every point at one of its edges.
    const float t =
        width != 0.0f ? Clamp01((u - box->offset.x) / width + 0.5f) : (u < box->offset.x ? 0.0f : 1.0f);
    return m_Zoom.Evaluate(t);
}

} // namespace varo
