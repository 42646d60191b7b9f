/*
 * Keeps one live copy of a barrier template at this object's position and replaces it at each
 * set-up.
 */
#include "weapons/StandingBarrier.h"

#include "hero/VaroBareer.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(StandingBarrier) {
    type.Base<VaroMono>()
        .Field("BarrierModel", &StandingBarrier::BarrierModel)
        .Field("LifePoints", &StandingBarrier::LifePoints);
}

VaroBareer* StandingBarrier::Current() const {
    SceneObject* copy = m_copy.Get();
    return copy != nullptr && !copy->IsDestroyed() ? copy->GetComponent<VaroBareer>() : nullptr;
}

void StandingBarrier::Setup() {
    // The previous copy goes first, so repeated set-ups do not stack barriers on one spot.
    if (SceneObject* old = m_copy.Get(); old != nullptr && !old->IsDestroyed()) {
        SceneObject::Destroy(old);
    }
    // Cleared before the early returns, so Current() gives null when no new copy is made.
    m_copy.Reset(nullptr);
    if (BarrierModel.empty()) {
        return;
    }
    InstantiateOptions options;
    options.parent = &Object();
    options.position = GetTransform().Position();
    SceneObject* copy = SceneLoader::Instantiate(BarrierModel, options);
    if (copy == nullptr) {
        return;
    }
    m_copy.Reset(copy);
    // With the default of -1 the template's own life points stay as they are.
    if (auto* barrier = copy->GetComponent<VaroBareer>(); barrier != nullptr && LifePoints > 0.0f) {
        barrier->LifePoints = LifePoints; // read on its first frame
    }
}

} // namespace varo
