#pragma once

#include "platform/render/Image.h"
#include "platform/render/RenderTypes.h"

#include <vector>

namespace varo {

// Where finished frames go. The drawing itself is the same for every backend (the software
// renderer draws into an image), so a window and the off-screen surface show the same pixels.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual const char* Name() const = 0;
    virtual bool HasWindow() const = 0;
    // The size frames are drawn at: a window's current size, or the surface's.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void Present(const Image& frame) = 0;

    virtual std::vector<Resolution> Resolutions() const = 0;
    virtual bool SetResolution(int width, int height, bool fullScreen) = 0;
    virtual bool FullScreen() const = 0;
    virtual void SetVSync(bool on) = 0;
};

// A surface in memory: no display needed. Headless runs and tests draw here.
class OffscreenBackend : public RenderBackend {
public:
    explicit OffscreenBackend(int width = 1280, int height = 720);

    const char* Name() const override { return "off-screen"; }
    bool HasWindow() const override { return false; }
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void Present(const Image& /*frame*/) override { ++m_presented; }
    std::vector<Resolution> Resolutions() const override;
    bool SetResolution(int width, int height, bool fullScreen) override;
    bool FullScreen() const override { return m_fullScreen; }
    void SetVSync(bool /*on*/) override {}

    int PresentedFrames() const { return m_presented; }

private:
    int m_width;
    int m_height;
    bool m_fullScreen = false;
    int m_presented = 0;
};

} // namespace varo
