/*
 * Writes an info log line for each trigger enter or exit it receives, naming its own object and
 * the other collider's object; it keeps no state.
 */
#include "platform/physics/TriggerLogger.h"

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace varo {

void TriggerLogger::OnTriggerEnter(Collider& other) {
    Log::Info("Trigger " + Object().Name() + ": enter " + other.Object().Name());
}

void TriggerLogger::OnTriggerExit(Collider& other) {
    Log::Info("Trigger " + Object().Name() + ": exit " + other.Object().Name());
}

VARO_REGISTER_COMPONENT(TriggerLogger) {}

} // namespace varo
