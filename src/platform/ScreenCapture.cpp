/*
 * Passes a capture request to the installed handler, which is held in ServiceState, and turns a
 * missing handler into a logged failure.
 */
#include "platform/ScreenCapture.h"

#include "platform/Log.h"
#include "platform/ServiceState.h"

namespace varo {

namespace {
// Set by the running engine's render module.
struct CaptureState {
    ScreenCapture::Handler handler;
};

ScreenCapture::Handler& CurrentHandler() {
    return ServiceState<CaptureState>().handler;
}
} // namespace

void ScreenCapture::SetHandler(Handler handler) {
    // Setting an empty handler uninstalls the current one, and Capture then returns false.
    CurrentHandler() = std::move(handler);
}

bool ScreenCapture::Capture(const std::filesystem::path& pngFile) {
    if (!CurrentHandler()) {
        Log::Error("Screen capture to " + pngFile.string() + " failed: no renderer is running");
        return false;
    }
    return CurrentHandler()(pngFile);
}

} // namespace varo
