/*
 * Keeps one list of screen sizes and the index of the chosen one in file-wide state. The list is
 * filled by the first call that needs it, or ahead of time by InitFrom, and a state reset empties
 * it so that the next use fills it again. SetResolution changes both the index and the display,
 * while SetResolutionIndex only moves the index to match what the display already shows.
 */
#include "progress/ResolutionStart.h"

#include "platform/StaticState.h"
#include "platform/render/Display.h"

#include <algorithm>

namespace varo {

namespace {

struct State {
    std::vector<Resolution> resolutions;
    int index = 0;
    bool init = false;
};

State g_state;
const bool kReset = StaticState::OnReset([] { g_state = State{}; });

void EnsureInit() {
    if (!g_state.init) {
        ResolutionStart::Init();
    }
}

} // namespace

std::vector<Resolution> ResolutionStart::Distinct(const std::vector<Resolution>& modes) {
    std::vector<Resolution> kept;
    for (const Resolution& mode : modes) {
        // Only width and height are compared, so of several modes with the same size the first one
        // given is kept.
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const Resolution& r) {
            return r.width == mode.width && r.height == mode.height;
        });
        if (!seen && mode.width > 0 && mode.height > 0) {
            kept.push_back(mode);
        }
    }
    // For example 1920x1080, 1280x1024, 1280x720 becomes 1280x720, 1280x1024, 1920x1080.
    // SetResolutionBest relies on this order, taking the last entry as the largest.
    std::stable_sort(kept.begin(), kept.end(), [](const Resolution& a, const Resolution& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    return kept;
}

void ResolutionStart::Init() {
    if (g_state.init) {
        return;
    }
    InitFrom(Display::Resolutions());
}

// Replaces the list even if one was loaded before, and puts the index back to 0 because an old
// index may not fit the new list. A later Init then returns at once.
void ResolutionStart::InitFrom(const std::vector<Resolution>& modes) {
    g_state.resolutions = Distinct(modes);
    g_state.index = 0;
    g_state.init = true;
}

bool ResolutionStart::Initialised() {
    return g_state.init;
}

const std::vector<Resolution>& ResolutionStart::Resolutions() {
    EnsureInit();
    return g_state.resolutions;
}

int ResolutionStart::Index() {
    return g_state.index;
}

int ResolutionStart::Count() {
    return static_cast<int>(Resolutions().size());
}

void ResolutionStart::SetResolution(int newIndex) {
    // Count loads the list if needed, so g_state.resolutions can be read directly below.
    if (newIndex < 0 || newIndex >= Count()) {
        return;
    }
    g_state.index = newIndex;
    const Resolution& chosen = g_state.resolutions[static_cast<std::size_t>(newIndex)];
    Display::SetResolution(chosen.width, chosen.height, Display::FullScreen());
}

void ResolutionStart::SetResolutionIndex() {
    const Resolution now = Display::CurrentResolution();
    const std::vector<Resolution>& list = Resolutions();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].width == now.width && list[i].height == now.height) {
            g_state.index = static_cast<int>(i);
            return;
        }
    }
}

void ResolutionStart::SetResolutionBest() {
    // With an empty list this passes -1, which SetResolution ignores.
    SetResolution(Count() - 1);
}

std::optional<Resolution> ResolutionStart::Current() {
    const std::vector<Resolution>& list = Resolutions();
    // The index is 0 even when the list is empty, so 0 >= 0 gives no entry here.
    if (g_state.index < 0 || g_state.index >= static_cast<int>(list.size())) {
        return std::nullopt;
    }
    return list[static_cast<std::size_t>(g_state.index)];
}

} // namespace varo
