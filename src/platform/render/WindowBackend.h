#pragma once

#include "platform/render/RenderBackend.h"

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace varo {

// A resizable SDL window. Each frame the software renderer's image is uploaded to a texture and
// shown. Closing the window asks the engine to quit.
class WindowBackend : public RenderBackend {
public:
    // Null (and `error` says why) when there is no display or SDL cannot open a window.
    static std::unique_ptr<WindowBackend> Create(const std::string& title, int width, int height,
                                                 std::string* error = nullptr);
    ~WindowBackend() override;
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    const char* Name() const override { return "window"; }
    bool HasWindow() const override { return true; }
    int Width() const override;
    int Height() const override;
    void Present(const Image& frame) override;
    std::vector<Resolution> Resolutions() const override;
    bool SetResolution(int width, int height, bool fullScreen) override;
    bool FullScreen() const override;
    void SetVSync(bool on) override;

private:
    WindowBackend() = default;

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    int m_listener = 0;
};

} // namespace varo
