#pragma once

#include "platform/render/RenderTypes.h"

#include <string>
#include <vector>

namespace varo {

class RenderBackend;

// The screen the game draws to: its size, the screen modes, full screen, vertical sync, the
// target frame rate and the quality level. It speaks to the render module's backend; without
// one (tests of other parts) it keeps the settings and reports a 1280 x 720 screen.
class Display {
public:
    static int Width();
    static int Height();
    static bool HasWindow();

    static std::vector<Resolution> Resolutions();
    static Resolution CurrentResolution();
    // Changes the window (or surface) size and the full-screen state; false when refused.
    static bool SetResolution(int width, int height, bool fullScreen);
    static bool FullScreen();
    static void SetFullScreen(bool fullScreen);

    // 0 turns vertical sync off; any other count turns it on.
    static int VSyncCount();
    static void SetVSyncCount(int count);
    // Frames per second a windowed run holds to at most; 0 or less runs as fast as it can.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Quality levels, lowest first: "Low" draws textures with the nearest texel and skips image
    // effects; "Medium" filters textures; "High" also draws the image effects.
    static const std::vector<std::string>& QualityNames();
    static int QualityLevel();
    static void SetQualityLevel(int level); // clamped to the list

    // The render module attaches its backend while it lives.
    static void Attach(RenderBackend* backend);
    static void Detach(RenderBackend* backend);
};

} // namespace varo
