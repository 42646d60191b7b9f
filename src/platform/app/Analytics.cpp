/*
 * Appends custom events to a local file, one JSON object per line, unless a switch that starts on
 * has been turned off. CustomEvent returns true only when the line was written without a stream
 * error.
 */
#include "platform/app/Analytics.h"

#include "platform/Log.h"
#include "platform/ServiceState.h"
#include "platform/files/DataFolder.h"

#include <chrono>
#include <ctime>
#include <fstream>

namespace varo {

namespace {

struct Switch {
    bool enabled = true;
};

bool& EnabledFlag() {
    return ServiceState<Switch>().enabled;
}

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

} // namespace

bool Analytics::CustomEvent(std::string_view name, const Json& data) {
    if (!EnabledFlag()) {
        return false;
    }
    // Data that is not an object, such as a number or an array, is replaced by {} so that "data"
    // has the same type in every line.
    Json line = {
        {"time", UtcNow()}, {"event", std::string(name)}, {"data", data.is_object() ? data : Json::object()}};
    if (!DataFolder::Ensure()) {
        Log::Warning("Analytics: no data folder; event \"" + std::string(name) + "\" not kept");
        return false;
    }
    std::ofstream out(DataFolder::Resolve(kFileName), std::ios::binary | std::ios::app);
    // dump() escapes control characters, so one event is always exactly one line
    out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    // Flushing first brings buffered write errors to light before the test below, which also
    // catches a file that could not be opened.
    out.flush();
    if (!out) {
        Log::Warning("Analytics: cannot append to " + std::string(kFileName));
        return false;
    }
    return true;
}

void Analytics::SetEnabled(bool enabled) {
    EnabledFlag() = enabled;
}
bool Analytics::Enabled() {
    return EnabledFlag();
}

} // namespace varo
