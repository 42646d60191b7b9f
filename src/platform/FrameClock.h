#pragma once

#include <optional>

namespace varo {

// How long one frame lasted (unscaled seconds, after the engine's cut to its longest frame) and
// how many fixed physics steps the engine ran in it. A run that is fed the same frame times
// from the same start goes the same way, whatever the machine's own frame rate.
struct FrameTime {
    float delta = 0.0f;
    int steps = 0;
};

// The most fixed steps one recorded frame may ask for: far above what a frame cut to a third of
// a second runs at any time scale a level uses, low enough that a damaged file cannot stall a run.
inline constexpr int kMaxStepsPerFrame = 100;

// A source of frame times that stands in for the clock (a replay of a recorded session). While
// it gives a time, the engine runs the frame for that long and runs exactly the steps it names;
// when it gives none, the engine's own clock takes over again.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual std::optional<FrameTime> NextFrameTime() = 0;
};

} // namespace varo
