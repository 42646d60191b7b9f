/*
 * Collects callbacks in a function-local static, so registration works during static
 * initialisation in whatever order; ResetAll runs them in registration order.
 */
#include "platform/StaticState.h"

#include <vector>

namespace varo {

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
} // namespace

bool StaticState::OnReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void StaticState::ResetAll() {
    for (auto& reset : Resets()) {
        reset();
    }
}

} // namespace varo
