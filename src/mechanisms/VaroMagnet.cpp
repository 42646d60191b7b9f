/*
 * Keeps a list of held objects and shifts them by the magnet's own displacement after the frame.
 * Trigger and contact callbacks feed the list through TryAddObject and TryRemoveObject, which keep
 * two records in step: the entry here and the m_Magnet reference on the held VaroMagnetizable.
 * OnFirstFrame takes the first position sample; OnAfterFrame measures against the last sample and
 * then replaces it, so a displacement is applied once.
 */
#include "mechanisms/VaroMagnet.h"

#include "framework/VaroUtils.h"
#include "hero/HeroIdentity.h"
#include "hero/VaroHero.h"
#include "mechanisms/VaroMagnetizable.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(VaroMagnet) {}

namespace {

bool HeroStopped() {
    const VaroHero* hero = VaroHero::Single();
    return hero != nullptr && hero->CurrentStop();
}

} // namespace

bool VaroMagnet::HasObject(const SceneObject* a_go) const {
    return a_go != nullptr && std::any_of(m_Objects.begin(), m_Objects.end(),
                                          [a_go](const VaroMagnetObject& o) { return o.m_Go == a_go; });
}

void VaroMagnet::RemoveMagnetizable(VaroMagnetizable* a_magnetizable) {
    if (a_magnetizable != nullptr) {
        TryRemoveObject(&a_magnetizable->Object());
    }
}

// The result points into m_Objects, so adding or erasing entries can leave it dangling; use it
// before the list changes.
VaroMagnet::VaroMagnetObject* VaroMagnet::FindObject(const SceneObject* a_go) {
    auto it = std::find_if(m_Objects.begin(), m_Objects.end(),
                           [a_go](const VaroMagnetObject& o) { return o.m_Go == a_go; });
    return it == m_Objects.end() ? nullptr : &*it;
}

bool VaroMagnet::TryAddObject(SceneObject* a_go) {
    if (a_go == nullptr) {
        return false;
    }
    auto* magnetizable = a_go->GetComponent<VaroMagnetizable>();
    // An object that already has a magnet is refused, even if that magnet is this one, so
    // OnTriggerStay can ask again and again without creating a second entry.
    if (magnetizable == nullptr || magnetizable->m_Magnet || FindObject(a_go) != nullptr) {
        return false;
    }
    AddObject(a_go, magnetizable);
    return true;
}

void VaroMagnet::AddObject(SceneObject* a_go, VaroMagnetizable* a_magnetizable) {
    a_magnetizable->m_Magnet.Reset(this);
    m_Objects.push_back({GetTransform().InverseTransformPoint(a_go->GetTransform().Position()),
                         Ref<SceneObject>(a_go), Ref<VaroMagnetizable>(a_magnetizable)});
}

bool VaroMagnet::TryRemoveObject(SceneObject* a_go) {
    for (auto it = m_Objects.begin(); it != m_Objects.end(); ++it) {
        VaroMagnetizable* magnetizable = it->m_Magnetizable.Get();
        // Requires both records to agree: the entry is here and the magnetizable still names this
        // magnet. Returning right after the erase matters, because the erase invalidates the
        // iterator.
        if (it->m_Go == a_go && magnetizable != nullptr && magnetizable->m_Magnet == this) {
            magnetizable->m_Magnet.Reset();
            m_Objects.erase(it);
            Log::Info("Magnet " + a_go->Name() + " OFF");
            return true;
        }
    }
    return false;
}

void VaroMagnet::TranslateObjects(Vec3 a_delta) {
    // Entries of destroyed objects are dropped here; a live object releases itself first.
    std::erase_if(m_Objects, [](const VaroMagnetObject& o) { return !o.m_Go; });
    // With the dead entries gone, m_Go can be used here without a null test.
    for (const VaroMagnetObject& o : m_Objects) {
        o.m_Go->GetTransform().Translate(a_delta);
    }
}

void VaroMagnet::RefreshLocalPositions() {
    for (VaroMagnetObject& o : m_Objects) {
        if (const SceneObject* go = o.m_Go.Get()) {
            o.m_LocalPosition = GetTransform().InverseTransformPoint(go->GetTransform().Position());
        }
    }
}

void VaroMagnet::OnFirstFrame() {
    // Without this sample the first displacement would be measured from the default position and
    // throw the load far off.
    m_PrevWorldPosition = GetTransform().Position();
}

void VaroMagnet::OnAfterFrame() {
    const Vec3 now = GetTransform().Position();
    // Just the change of position counts: going from x 2 to x 2.5 shifts the load by 0.5, while
    // turning in place carries nothing.
    const Vec3 delta = now - m_PrevWorldPosition;
    if (delta.x != 0.0f || delta.y != 0.0f || delta.z != 0.0f) {
        TranslateObjects(delta);
    }
    m_PrevWorldPosition = now;
}

void VaroMagnet::OnTriggerEnter(Collider& other) {
    SceneObject& go = other.Object();
    if (go.CompareTag(VaroUtils::TagHero)) {
        if (IsHeroFootCollider(&other) && !HeroStopped()) {
            TryAddObject(&go);
        }
    } else if (go.CompareTag(VaroUtils::TagEnemy) || go.CompareTag(VaroUtils::TagBarrier)) {
        TryAddObject(&go);
    }
}

void VaroMagnet::OnTriggerStay(Collider& other) {
    SceneObject& go = other.Object();
    if (!go.CompareTag(VaroUtils::TagHero) || !IsHeroFootCollider(&other)) {
        return;
    }
    // Entering happens once, but the stop can begin or end while the hero stands inside, so his
    // hold is settled again here: dropped during the stop, taken back after it.
    if (HeroStopped()) {
        TryRemoveObject(&go);
    } else {
        TryAddObject(&go);
    }
}

void VaroMagnet::OnTriggerExit(Collider& other) {
    SceneObject& go = other.Object();
    // The hero's other colliders may leave without dropping him; his feet decide.
    if ((go.CompareTag(VaroUtils::TagHero) && IsHeroFootCollider(&other)) ||
        go.CompareTag(VaroUtils::TagBarrier) || go.CompareTag(VaroUtils::TagEnemy)) {
        TryRemoveObject(&go);
    }
}

void VaroMagnet::OnContactEnter(const Contact& contact) {
    SceneObject& go = contact.OtherObject();
    if (VaroUtils::IsBarrier(&go)) {
        TryAddObject(&go);
    }
}

void VaroMagnet::OnContactExit(const Contact& contact) {
    // Whatever it is: an enemy the trigger took is let go here too, and only the trigger takes
    // it back.
    TryRemoveObject(&contact.OtherObject());
}

} // namespace varo
