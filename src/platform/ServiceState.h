#pragma once

#include "platform/Engine.h"
#include "platform/EngineStateStore.h"

namespace varo {

// The process's store for services used while no engine runs (the data check's readers, unit
// tests of pure helpers). It never mixes with an engine's state: an engine starts on its own
// fresh store, and what was set here stays here. It lives until the process ends.
EngineStateStore& IdleServiceStore();

// A platform service's state: the running engine's copy, made on first use and destroyed with
// that engine; with no engine running, the idle copy of the process.
template <class T>
T& ServiceState() {
    if (Engine* engine = Engine::CurrentOrNull()) {
        return engine->State<T>();
    }
    return IdleServiceStore().Get<T>();
}

} // namespace varo
