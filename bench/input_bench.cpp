/*
 * Times a headless frame against the number of held touches: made-up SDL finger events go straight
 * to the input module, a frame runs, and the touches are read back through Input, all inside the
 * timed loop.
 */
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

using namespace varo;

namespace {

SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = 0.5f;
    return e;
}

// One frame while N fingers are down and each moves, as a device reports them: fingers that never
// lift (lost events) must not make every later frame slower.
void BM_FrameWithFingersDown(benchmark::State& state) {
    Log::SetQuiet(true);
    Log::SetEcho(false);
    EngineConfig config;
    config.headless = true;
    Engine engine(config);
    engine.Scenes().CreateScene("Bench");
    InputModule& input = engine.AddModule(std::make_unique<InputModule>());
    const auto fingers = static_cast<SDL_FingerID>(state.range(0));
    for (SDL_FingerID f = 0; f < fingers; ++f) {
        input.HandleSdlEvent(FingerEvent(SDL_FINGERDOWN, f, 0.1f));
    }
    // The frame that follows the finger-downs runs before the loop, so the timed frames see only
    // motion.
    engine.Frame();
    float x = 0.1f;
    for (auto _ : state) {
        // Climbs from 0.1 in steps of 0.01 and returns to 0.1 once past 0.8, so x differs from the
        // previous iteration's and stays within SDL's normalized 0 to 1.
        x = x > 0.8f ? 0.1f : x + 0.01f;
        for (SDL_FingerID f = 0; f < fingers; ++f) {
            input.HandleSdlEvent(FingerEvent(SDL_FINGERMOTION, f, x));
        }
        engine.Frame();
        float sum = 0.0f;
        for (int i = 0; i < Input::TouchCount(); ++i) {
            sum += Input::GetTouch(i).position.x;
        }
        // Keeps the compiler from dropping the reads above, whose sum is otherwise unused.
        benchmark::DoNotOptimize(sum);
    }
    state.counters["touches"] = static_cast<double>(Input::TouchCount());
}
BENCHMARK(BM_FrameWithFingersDown)->Arg(1)->Arg(10)->Arg(3000)->Unit(benchmark::kMicrosecond);

} // namespace
