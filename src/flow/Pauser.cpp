/*
 * Flips `paused` when P is released and rewrites the global time scale each frame: 0 while paused,
 * 1 otherwise.
 */
#include "flow/Pauser.h"

#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"

namespace varo {

VARO_REGISTER_COMPONENT(Pauser) {
    type.Field("paused", &Pauser::paused);
}

void Pauser::OnFrame() {
    if (Input::GetKeyUp(Key::P)) {
        paused = !paused;
    }
    Time::Get().timeScale = paused ? 0.0f : 1.0f;
}

} // namespace varo
