#pragma once

#include <cstdint>
#include <random>

namespace varo {

// Uniform random numbers for gameplay. One stream per engine, seeded when the engine starts, so
// headless runs and replays are repeatable.
class Random {
public:
    static void Seed(std::uint32_t seed);
    static float Value();                        // [0, 1]
    static float Range(float min, float max);    // [min, max]
    static int Range(int min, int maxExclusive); // [min, maxExclusive); min when the range is empty

private:
    static std::mt19937& Engine();
};

} // namespace varo
