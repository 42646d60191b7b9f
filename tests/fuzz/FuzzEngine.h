#pragma once

#include "platform/Engine.h"
#include "platform/Log.h"

namespace varo::fuzz {

// One quiet engine for a whole fuzz run: templates, layers, the input map and component types come
// from the shipped data.
inline Engine& FuzzEngine() {
    static Engine* engine = [] {
        Log::SetQuiet(true);
        Log::SetEcho(false);
        EngineConfig config;
        config.dataDir = VARO_SOURCE_DATA_DIR;
        return new Engine(config);
    }();
    return *engine;
}

} // namespace varo::fuzz
