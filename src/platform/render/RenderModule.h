#pragma once

#include "platform/EngineModule.h"
#include "platform/render/Image.h"
#include "platform/render/RasterWorkers.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/ScreenDraw.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace varo {

class Camera;

// Frame step 7. Draws every enabled camera in depth order into one image (sky or background,
// then the renderers sorted by layer, order and depth, then the camera's image effects), then
// the screen passes in their order (canvases hook in here), then the engine's OnGui pass, and
// hands the finished image to the backend. Screen captures write the last finished image.
class RenderModule : public EngineModule {
public:
    explicit RenderModule(std::unique_ptr<RenderBackend> backend);
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;
    RenderModule& operator=(const RenderModule&) = delete;

    // The render module of the current engine, if it has one.
    static RenderModule* Current();

    RenderBackend& Backend() { return *m_backend; }

    // Screen-space drawing after the cameras, lowest order first; returns an id for removal.
    using ScreenPass = std::function<void(ScreenDraw&)>;
    int AddScreenPass(int order, ScreenPass pass);
    // A pass that also changes state as it draws (the canvases lay out): `settle` does that part
    // alone, in the pass's place, in frames that draw nothing, so they end as drawn ones do.
    int AddScreenPass(int order, ScreenPass pass, std::function<void()> settle);
    void RemoveScreenPass(int id);
    // The screen of the frame being drawn, during the screen passes and the OnGui pass; null
    // at other times.
    ScreenDraw* Screen() { return m_screen; }

    // The last finished frame (empty before the first one).
    const Image& LastFrame() const { return m_presented; }
    std::int64_t FramesDrawn() const { return m_framesDrawn; }
    // Writes the last finished frame, drawing one first if there is none yet.
    bool Capture(const std::filesystem::path& pngFile);

    // Draws one frame now (Render calls it with the OnGui pass).
    void DrawFrame(Engine& engine, bool withGui);
    // When off, frames skip the cameras (world, sky, image effects) but still run the screen
    // passes and the OnGui pass, so interfaces lay out and answer the pointer. For off-screen
    // runs whose frames nobody looks at; a capture still draws the whole frame.
    void SetWorldDrawn(bool drawn) { m_worldDrawn = drawn; }
    bool WorldDrawn() const { return m_worldDrawn; }
    // When off as well as the world, frames draw nothing: the screen passes are skipped (but
    // for their settle steps) and the OnGui pass runs without a screen (immediate-mode controls
    // still answer the pointer). For off-screen runs that capture nothing; a capture still
    // draws the whole frame.
    void SetInterfaceDrawn(bool drawn) { m_interfaceDrawn = drawn; }
    bool InterfaceDrawn() const { return m_interfaceDrawn; }
    // How many threads paint a camera's view, in bands of rows (one per core unless set; the
    // pixels are the same for any number).
    void SetDrawThreads(int threads);
    int DrawThreads() const { return m_workers->Threads(); }
    // Draws one camera into an image of the frame's size (tests, tools).
    void DrawCamera(Camera& camera, Image& frame);

    void Render(Engine& engine) override;
    void EndFrame(Engine& engine) override;
    void Shutdown(Engine& engine) override;

private:
    struct Pass {
        int id;
        int order;
        ScreenPass draw;
        std::function<void()> settle;
    };

    std::unique_ptr<RenderBackend> m_backend;
    std::unique_ptr<RasterWorkers> m_workers;
    std::unique_ptr<Rasterizer> m_raster; // kept, so its list of calls is not grown every frame
    Image m_drawing;
    Image m_presented;
    std::vector<Pass> m_passes;
    int m_nextPassId = 1;
    ScreenDraw* m_screen = nullptr;
    std::int64_t m_framesDrawn = 0;
    bool m_worldDrawn = true;
    bool m_interfaceDrawn = true;
    std::chrono::steady_clock::time_point m_lastFrameEnd;
};

} // namespace varo
