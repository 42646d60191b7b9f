// Feeds arbitrary text to the timeline reader. Whatever it accepts must stay inside the limits the
// engine plays (frames, device numbers), survive the timeline form unchanged, and apply to the
// input state without a crash.
#include "fuzz/FuzzEngine.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool WithinLimits(const varo::InputEvent& e) {
    using Type = varo::InputEvent::Type;
    switch (e.type) {
    case Type::MouseButton:
        return e.code >= 0 && e.code < varo::kMouseButtonCount;
    case Type::PadConnection:
    case Type::PadButton:
    case Type::PadAxis:
        return e.pad >= 0 && e.pad < varo::kPadSlotCount;
    case Type::Touch:
        return e.code >= 0 && e.code < varo::kMaxTouches;
    default:
        return true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    varo::fuzz::FuzzEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const varo::Json doc = varo::Json::parse(text, nullptr, false, true);
    if (doc.is_discarded()) {
        return 0;
    }
    std::string error;
    const auto timeline = varo::InputTimeline::Parse(doc, "fuzz.json", error);
    if (!timeline) {
        return 0;
    }
    if (timeline->end && (*timeline->end < 0 || *timeline->end > varo::kMaxTimelineFrame)) {
        std::abort();
    }
    varo::Input::BeginFrame();
    for (const auto& [frame, event] : timeline->events) {
        if (frame < 0 || frame > varo::kMaxTimelineFrame || !WithinLimits(event)) {
            std::abort();
        }
        varo::Input::Apply(event);
    }
    varo::Input::FinishFrame(1.0f / 60.0f);
    const auto again = varo::InputTimeline::Parse(timeline->ToJson(), "again.json", error);
    if (!again || again->ToJson() != timeline->ToJson()) {
        std::abort();
    }
    return 0;
}
