/*
 * Slides the object along x and y by two virtual axes, and on a "Jump" press counts it and plays a
 * sound if the object has an AudioSource.
 */
#include "platform/input/InputDemoMover.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"

namespace varo {

VARO_REGISTER_COMPONENT(InputDemoMover) {
    type.Field("speed", &InputDemoMover::speed).Field("jumpSound", &InputDemoMover::jumpSound);
}

void InputDemoMover::OnFrame() {
    const Vec3 move{Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"), 0.0f};
    // Scaling by frame time keeps the pace steady: speed 3 at full deflection covers 0.06 units in
    // 0.02 s.
    GetTransform().Translate(move * (speed * Time::Delta()));
    if (Input::GetButtonDown("Jump")) {
        ++jumps;
        if (auto* source = GetComponent<AudioSource>()) {
            source->PlayOneShot(jumpSound);
        }
    }
}

} // namespace varo
