#include "platform/ScreenCapture.h"

#include "platform/Log.h"

namespace varo {

namespace {
ScreenCapture::Handler& CurrentHandler() {
    static ScreenCapture::Handler handler;
    return handler;
}
} // namespace

void ScreenCapture::SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

bool ScreenCapture::Capture(const std::filesystem::path& pngFile) {
    if (!CurrentHandler()) {
        Log::Error("Screen capture to " + pngFile.string() + " failed: no renderer is running");
        return false;
    }
    return CurrentHandler()(pngFile);
}

} // namespace varo
