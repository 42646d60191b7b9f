/*
 * Answers for the screen through a render backend while one is attached, and from stored settings
 * otherwise. Size and full screen set through a backend are not copied into the stored settings,
 * so after Detach the stored ones show again. Vertical sync, frame rate and quality are kept here
 * in both cases, and of these only vertical sync is passed on.
 */
#include "platform/render/Display.h"

#include "platform/ServiceState.h"
#include "platform/render/RenderBackend.h"

#include <algorithm>

namespace varo {

namespace {

struct Settings {
    RenderBackend* backend = nullptr;
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    int vsync = 0;
    int targetFrameRate = 0;
    int quality = 2;
};

Settings& Current() {
    return ServiceState<Settings>();
}

} // namespace

int Display::Width() {
    return Current().backend ? Current().backend->Width() : Current().width;
}
int Display::Height() {
    return Current().backend ? Current().backend->Height() : Current().height;
}
bool Display::HasWindow() {
    return Current().backend && Current().backend->HasWindow();
}

std::vector<Resolution> Display::Resolutions() {
    if (Current().backend) {
        return Current().backend->Resolutions();
    }
    return {{Current().width, Current().height, 60}};
}

Resolution Display::CurrentResolution() {
    return {Width(), Height(), 0};
}

bool Display::SetResolution(int width, int height, bool fullScreen) {
    Settings& s = Current();
    if (s.backend) {
        return s.backend->SetResolution(width, height, fullScreen);
    }
    if (width <= 0 || height <= 0) {
        return false;
    }
    s.width = width;
    s.height = height;
    s.fullScreen = fullScreen;
    return true;
}

bool Display::FullScreen() {
    return Current().backend ? Current().backend->FullScreen() : Current().fullScreen;
}

void Display::SetFullScreen(bool fullScreen) {
    // Sends the present size again, so that only the screen mode is asked to change.
    SetResolution(Width(), Height(), fullScreen);
}

int Display::VSyncCount() {
    return Current().vsync;
}

void Display::SetVSyncCount(int count) {
    Current().vsync = std::max(0, count);
    // The backend is told just on or off: a count of 2 is stored as 2 and sent as true, -1 is
    // stored as 0 and sent as false.
    if (Current().backend) {
        Current().backend->SetVSync(count > 0);
    }
}

int Display::TargetFrameRate() {
    return Current().targetFrameRate;
}
void Display::SetTargetFrameRate(int fps) {
    Current().targetFrameRate = fps;
}

const std::vector<std::string>& Display::QualityNames() {
    static const std::vector<std::string> names = {"Low", "Medium", "High"};
    return names;
}

int Display::QualityLevel() {
    return Current().quality;
}

void Display::SetQualityLevel(int level) {
    // With three names, 7 becomes 2 and -1 becomes 0.
    Current().quality = std::clamp(level, 0, static_cast<int>(QualityNames().size()) - 1);
}

void Display::Attach(RenderBackend* backend) {
    Current().backend = backend;
    if (backend != nullptr) {
        // The count may have been set before this backend was there, so it is sent again.
        backend->SetVSync(Current().vsync > 0);
    }
}

void Display::Detach(RenderBackend* backend) {
    // A late call for a backend that was already replaced must not remove its successor.
    if (Current().backend == backend) {
        Current().backend = nullptr;
    }
}

} // namespace varo
