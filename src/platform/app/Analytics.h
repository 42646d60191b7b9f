#pragma once

#include "platform/FieldCodec.h"

#include <string>
#include <string_view>

namespace varo {

// Named custom events with key-value data, appended one JSON object per line to
// "analytics.jsonl" in the data folder: {"time": "2024-05-01T10:00:00Z", "event": NAME, "data": {...}}.
// Nothing leaves the machine.
class Analytics {
public:
    static bool CustomEvent(std::string_view name, const Json& data = Json::object());
    static void SetEnabled(bool enabled);
    static bool Enabled();
    static constexpr const char* kFileName = "analytics.jsonl";
};

} // namespace varo
