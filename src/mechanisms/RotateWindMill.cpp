/*
 * Adds a small turn to its object's local rotation each frame, at a speed CurrentSpeed works out.
 */
#include "mechanisms/RotateWindMill.h"

#include "mechanisms/VaroWind.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(rotateWindMill) {
    type.Field("rotationSpeed", &rotateWindMill::rotationSpeed).Field("wind", &rotateWindMill::wind);
}

float rotateWindMill::CurrentSpeed() const {
    const VaroWind* zone = wind.Get();
    return zone != nullptr ? rotationSpeed * zone->m_CurAmplitude : rotationSpeed;
}

void rotateWindMill::OnFrame() {
    Transform& t = Object().GetTransform();
    // At 90 degrees per second, strength 0.5 and a 0.02 s frame, the turn is 0.9 degrees.
    t.SetLocalRotation(t.LocalRotation() * Quat::Euler({0.0f, 0.0f, CurrentSpeed() * Time::Delta()}));
}

} // namespace varo
