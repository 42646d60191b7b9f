#pragma once

#include <functional>

namespace varo {

// The game's own static state (singletons, registries) registers a reset here; a new engine
// runs every reset when it starts, so each test and each run starts clean. The platform's
// services keep no such state: theirs lives in the engine (see ServiceState.h).
class StaticState {
public:
    // Returns true so it can initialise a namespace-scope constant:
    //   const bool kReset = StaticState::OnReset([] { s_instance = nullptr; });
    static bool OnReset(std::function<void()> reset);
    static void ResetAll();
};

} // namespace varo
