/*
 * Draws uniform random numbers from one generator kept in the running engine's state, so the order
 * of draws decides each result.
 */
#include "platform/Random.h"

#include "platform/ServiceState.h"

namespace varo {

namespace {
// The running engine's stream, which its start seeds from the engine's configuration.
struct RandomStream {
    std::mt19937 generator{12345u};
};
} // namespace

std::mt19937& Random::Engine() {
    return ServiceState<RandomStream>().generator;
}

void Random::Seed(std::uint32_t seed) {
    Engine().seed(seed);
}

float Random::Value() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(Engine());
}

float Random::Range(float min, float max) {
    if (max < min) {
        std::swap(min, max);
    }
    return min + (max - min) * Value();
}

int Random::Range(int min, int maxExclusive) {
    // Range(3, 4) and Range(3, 1) both return 3 without drawing, so the stream does not advance.
    if (maxExclusive <= min + 1) {
        return min;
    }
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Engine());
}

} // namespace varo
