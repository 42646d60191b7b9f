/*
 * Hands its object to SceneObject::Destroy with the delay, so this component keeps no countdown of
 * its own.
 */
#include "effects/TimedDestroy.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(TimedDestroy) {
    type.Field("lifetime", &TimedDestroy::lifetime);
}

void TimedDestroy::OnFirstFrame() {
    if (lifetime >= 0.0f) {
        SceneObject::Destroy(&Object(), lifetime);
    }
}

} // namespace varo
