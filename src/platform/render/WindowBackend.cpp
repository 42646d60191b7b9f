/*
 * Shows finished frames in an SDL window. Create starts SDL video, then opens the window, its
 * renderer and an event listener; the destructor undoes these in reverse. Present copies each
 * frame into a streaming texture that is stretched over the window. The remaining methods pass
 * size, display mode and vsync requests on to SDL.
 */
#include "platform/render/WindowBackend.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SdlEvents.h"

#include <SDL.h>
#include <algorithm>

namespace varo {

std::unique_ptr<WindowBackend> WindowBackend::Create(const std::string& title, int width, int height,
                                                     std::string* error) {
    // The SDL error text is read here, before the half-built backend is destroyed on return and
    // its clean-up calls can change it.
    auto fail = [&](const std::string& what) {
        if (error != nullptr) {
            *error = what + ": " + SDL_GetError();
        }
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail("cannot start SDL video");
    }
    // From here on the destructor balances the SDL start above and frees whatever was made, so the
    // early returns below need no clean-up. A failed start returns before this point and has
    // nothing to balance.
    std::unique_ptr<WindowBackend> backend(new WindowBackend());
    backend->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                         height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (backend->m_window == nullptr) {
        return fail("cannot open a window");
    }
    backend->m_renderer = SDL_CreateRenderer(backend->m_window, -1, 0);
    if (backend->m_renderer == nullptr) {
        return fail("cannot create an SDL renderer");
    }
    SDL_Window* window = backend->m_window;
    // The listener keeps the raw window pointer, so it must be removed before the window is
    // destroyed. The id test ignores close events of other windows.
    backend->m_listener = SdlEvents::AddListener([window](const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
            e.window.windowID == SDL_GetWindowID(window)) {
            if (Engine* engine = Engine::CurrentOrNull()) {
                engine->RequestQuit();
            }
        }
    });
    return backend;
}

WindowBackend::~WindowBackend() {
    // The order matters: the listener goes first because it uses the window, then the texture
    // before its renderer and the renderer before its window. After a failed Create some of these
    // are still unset.
    if (m_listener != 0) {
        SdlEvents::RemoveListener(m_listener);
    }
    if (m_texture != nullptr) {
        SDL_DestroyTexture(m_texture);
    }
    if (m_renderer != nullptr) {
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int WindowBackend::Width() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    // Never below 1, so callers can divide by it.
    return std::max(1, w);
}

int WindowBackend::Height() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return std::max(1, h);
}

void WindowBackend::Present(const Image& frame) {
    if (frame.Empty()) {
        return;
    }
    // The texture is reused while the frame size stays the same. If creation fails it stays null,
    // and the next frame tries again.
    if (m_texture == nullptr || m_textureWidth != frame.Width() || m_textureHeight != frame.Height()) {
        if (m_texture != nullptr) {
            SDL_DestroyTexture(m_texture);
        }
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                      frame.Width(), frame.Height());
        m_textureWidth = frame.Width();
        m_textureHeight = frame.Height();
        if (m_texture == nullptr) {
            Log::Error(std::string("Window: cannot create the frame texture: ") + SDL_GetError());
            return;
        }
    }
    // The pitch is the length of a row in bytes. The RGBA32 format expects the bytes of a Pixel in
    // the order red, green, blue, alpha.
    SDL_UpdateTexture(m_texture, nullptr, frame.Data(), frame.Width() * static_cast<int>(sizeof(Pixel)));
    SDL_RenderClear(m_renderer);
    // Null rectangles mean the whole texture and the whole window, so the frame is scaled when the
    // two sizes differ.
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
}

std::vector<Resolution> WindowBackend::Resolutions() const {
    std::vector<Resolution> list;
    // SDL reports a failure as a negative index, which falls back to the first display.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) == 0) {
            list.push_back({mode.w, mode.h, mode.refresh_rate});
        }
    }
    // A failed or empty mode query still gives callers one entry, the current window size with a
    // refresh rate of 0.
    if (list.empty()) {
        list.push_back({Width(), Height(), 0});
    }
    return list;
}

bool WindowBackend::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (fullScreen) {
        SDL_DisplayMode wanted{};
        wanted.w = width;
        wanted.h = height;
        SDL_DisplayMode closest{};
        const int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
        // The mode is chosen before the switch because real full screen takes its resolution from
        // the window's display mode. When no mode is close enough the previous setting stays.
        if (SDL_GetClosestDisplayMode(display, &wanted, &closest) != nullptr) {
            SDL_SetWindowDisplayMode(m_window, &closest);
        }
        SDL_SetWindowSize(m_window, width, height);
        return SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) == 0;
    }
    // Full screen is left first so that the new size applies to the ordinary window.
    const bool ok = SDL_SetWindowFullscreen(m_window, 0) == 0;
    SDL_SetWindowSize(m_window, width, height);
    return ok;
}

bool WindowBackend::FullScreen() const {
    return (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void WindowBackend::SetVSync(bool on) {
    SDL_RenderSetVSync(m_renderer, on ? 1 : 0);
}

} // namespace varo
