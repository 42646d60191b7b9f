/*
 * Draws the scene into an image, camera by camera, lays the screen passes and the GUI pass over it
 * and hands the result to a RenderBackend. DrawFrame then swaps that image into m_presented, which
 * Capture writes out as a PNG. Within a camera, drawing is recorded first and painted over the
 * worker threads, and image effects run last on the painted pixels. EndFrame paces windowed runs.
 */
#include "platform/render/RenderModule.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/ScreenCapture.h"
#include "platform/effects/ImageEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/DrawContext.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sky.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>

namespace varo {

namespace {

// Keys are read once per renderer before sorting, so the comparison works on fixed values.
struct SortEntry {
    Renderer* renderer;
    int layer;
    int order;
    float depth;
    std::uint64_t sequence;
};

// Flips a view whose y runs upwards into rows that run down. Edges are rounded rather than sizes,
// so views that meet share one pixel edge. In a 720-row frame, y = 0 with height 180 becomes rows
// 540 to 720.
PixelRect ImageRectOf(const Camera& camera, int frameHeight) {
    const ViewRect r = camera.PixelRect();
    auto round = [](float v) { return static_cast<int>(std::lround(v)); };
    return {round(r.x), frameHeight - round(r.y + r.height), round(r.x + r.width), frameHeight - round(r.y)};
}

// t goes from 0 on the top row to 1 on the last, so three rows get 0, 0.5 and 1; a single row
// takes 0 instead of dividing by zero.
void DrawSky(Rasterizer& raster, const PixelRect& area) {
    const SkySettings sky = SceneSky::Current();
    const int rows = std::max(1, area.Height());
    for (int y = area.y0; y < area.y1; ++y) {
        const float t = rows > 1 ? static_cast<float>(y - area.y0) / static_cast<float>(rows - 1) : 0.0f;
        Rgba c = Rgba::Lerp(sky.topColor, sky.bottomColor, t);
        c.a = 1.0f;
        raster.ClearRect({area.x0, y, area.x1, y + 1}, ToPixel(c));
    }
}

} // namespace

// A null backend becomes an off-screen one, so later code uses m_backend unchecked. The rasteriser
// keeps the address of m_drawing and the capture handler keeps this.
RenderModule::RenderModule(std::unique_ptr<RenderBackend> backend)
    : m_backend(std::move(backend)),
      m_workers(std::make_unique<RasterWorkers>(RasterWorkers::DefaultThreads())) {
    if (!m_backend) {
        m_backend = std::make_unique<OffscreenBackend>();
    }
    m_raster = std::make_unique<Rasterizer>(m_drawing);
    Display::Attach(m_backend.get());
    ScreenCapture::SetHandler([this](const std::filesystem::path& file) { return Capture(file); });
    m_lastFrameEnd = std::chrono::steady_clock::now();
}

// Withdraws the pointers handed out by the constructor while the module and its backend still
// exist.
RenderModule::~RenderModule() {
    ScreenCapture::SetHandler(nullptr);
    Display::Detach(m_backend.get());
    Camera::SetTargetSize(0, 0);
}

RenderModule* RenderModule::Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetModule<RenderModule>() : nullptr;
}

int RenderModule::AddScreenPass(int order, ScreenPass pass) {
    return AddScreenPass(order, std::move(pass), nullptr);
}

// The stable sort keeps passes of equal order in the sequence they were added.
int RenderModule::AddScreenPass(int order, ScreenPass pass, std::function<void()> settle) {
    const int id = m_nextPassId++;
    m_passes.push_back({id, order, std::move(pass), std::move(settle)});
    std::stable_sort(m_passes.begin(), m_passes.end(),
                     [](const Pass& a, const Pass& b) { return a.order < b.order; });
    return id;
}

void RenderModule::RemoveScreenPass(int id) {
    std::erase_if(m_passes, [id](const Pass& p) { return p.id == id; });
}

void RenderModule::SetDrawThreads(int threads) {
    if (threads != m_workers->Threads()) {
        m_workers = std::make_unique<RasterWorkers>(threads);
    }
}

void RenderModule::DrawCamera(Camera& camera, Image& frame) {
    Camera::SetTargetSize(frame.Width(), frame.Height());
    std::optional<Rasterizer> nested; // a camera drawn while another one is being drawn
    // A renderer's Draw can lead back here while the outer camera is still recording. Retargeting
    // m_raster would paint the outer calls early, so the inner camera gets its own rasteriser.
    Rasterizer& raster = m_raster->Recording() ? nested.emplace(frame) : *m_raster;
    raster.SetTarget(frame);
    raster.SetFilter(Display::QualityLevel() == 0 ? TextureFilter::Nearest : TextureFilter::Bilinear);
    const PixelRect area = ImageRectOf(camera, frame.Height());
    raster.SetClip(area);
    // Leaves before BeginRecording, because returning without Paint would keep m_raster recording
    // and make the next camera look nested.
    if (raster.Clip().Empty()) {
        return;
    }
    raster.BeginRecording();
    switch (camera.clearMode) {
    case CameraClear::Sky:
        DrawSky(raster, raster.Clip());
        break;
    case CameraClear::Color: {
        Rgba c = camera.backgroundColor;
        c.a = 1.0f;
        raster.ClearRect(raster.Clip(), ToPixel(c));
        break;
    }
    case CameraClear::None:
        break;
    }

    DrawContext context(raster, camera, frame.Width(), frame.Height());
    std::vector<SortEntry> entries;
    entries.reserve(Renderer::Registered().size());
    const auto mask = static_cast<std::uint32_t>(camera.layerMask);
    for (Renderer* r : Renderer::Registered()) {
        if (!r->IsActiveAndEnabled()) {
            continue;
        }
        const int layer = r->Object().Layer();
        // The range is tested first because shifting by a negative count or by 32 is undefined. A
        // mask of 5 lets through layers 0 and 2.
        if (layer < 0 || layer > 31 || (mask & (1u << static_cast<unsigned>(layer))) == 0u) {
            continue;
        }
        entries.push_back({r, r->SortingLayerIndex(), r->sortingOrder, context.Depth(r->SortPoint()),
                           r->CreationSequence()});
    }
    // Layer outranks order and order outranks depth: layer 0 with order 9 draws before layer 1
    // with order 0. Creation sequence settles ties, which std::sort would leave in no set order.
    std::sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
        if (a.layer != b.layer) {
            return a.layer < b.layer;
        }
        if (a.order != b.order) {
            return a.order < b.order;
        }
        if (a.depth != b.depth) {
            return a.depth > b.depth; // farther first
        }
        return a.sequence < b.sequence;
    });
    for (const SortEntry& e : entries) {
        Engine::Guard(*e.renderer, "Draw", [&] { e.renderer->Draw(context); });
    }
    // The recorded calls reach the frame only here, so the effects below must come after it.
    raster.Paint(m_workers.get());

    if (Display::QualityLevel() >= 2) {
        for (const auto& component : camera.Object().Components()) {
            auto* effect = dynamic_cast<ImageEffect*>(component.get());
            if (effect != nullptr && effect->IsActiveAndEnabled() && effect->Draws()) {
                const PixelRect clip = raster.Clip();
                Engine::Guard(*effect, "ProcessImage", [&] { effect->ProcessImage(frame, clip); });
            }
        }
    }
}

void RenderModule::DrawFrame(Engine& engine, bool withGui) {
    // With both flags off no frame is presented or counted, but settle functions and the requested
    // GUI pass still run.
    if (!m_worldDrawn && !m_interfaceDrawn) {
        const auto passes = m_passes; // a pass may add or remove passes
        for (const Pass& pass : passes) {
            if (!pass.settle) {
                continue;
            }
            try {
                pass.settle();
            } catch (...) {
                Log::Error("Exception in a screen pass: " + DescribeException(std::current_exception()));
            }
        }
        if (withGui) {
            engine.RunGuiPass();
        }
        return;
    }
    const int width = m_backend->Width();
    const int height = m_backend->Height();
    if (m_drawing.Width() != width || m_drawing.Height() != height) {
        m_drawing.Resize(width, height);
    }
    if (m_worldDrawn) {
        // under a camera that paints its whole view first, black would never show
        Camera::SetTargetSize(width, height);
        const std::vector<Camera*> cameras = Camera::All();
        // One covering camera anywhere in the list is enough, since its clear overwrites what
        // earlier cameras left.
        const bool covered = std::any_of(cameras.begin(), cameras.end(), [&](const Camera* c) {
            return c->clearMode != CameraClear::None &&
                   ImageRectOf(*c, height) == PixelRect{0, 0, width, height};
        });
        if (!covered) {
            m_drawing.Fill(PackPixel(0, 0, 0, 255));
        }
        for (Camera* camera : cameras) {
            DrawCamera(*camera, m_drawing);
        }
    }
    Camera::SetTargetSize(width, height);
    ScreenDraw screen(m_drawing);
    m_screen = &screen;
    const auto passes = m_passes; // a pass may add or remove passes
    for (const Pass& pass : passes) {
        try {
            pass.draw(screen);
        } catch (...) {
            Log::Error("Exception in a screen pass: " + DescribeException(std::current_exception()));
        }
    }
    if (withGui) {
        engine.RunGuiPass();
    }
    m_screen = nullptr;
    Camera::SetTargetSize(0, 0);
    m_backend->Present(m_drawing);
    // Swapped after Present, so m_presented holds the frame just shown. The older image becomes
    // the next canvas, perhaps at an outdated size, hence the size check above.
    std::swap(m_drawing, m_presented);
    ++m_framesDrawn;
}

void RenderModule::Render(Engine& engine) {
    DrawFrame(engine, true);
}

void RenderModule::EndFrame(Engine& /*engine*/) {
    // Hold a windowed run to its target frame rate (vertical sync, where it works, already does;
    // then no frame is early).
    const int fps = Display::TargetFrameRate();
    // At 50 frames a second the interval is 20 ms: a frame done after 12 ms sleeps for 8, and one
    // that took 35 ms does not sleep.
    if (m_backend->HasWindow() && fps > 0) {
        const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / static_cast<double>(fps)));
        const auto due = m_lastFrameEnd + frame;
        if (std::chrono::steady_clock::now() < due) {
            std::this_thread::sleep_until(due);
        }
    }
    // Counts from the time reached, not the time due, so a slow frame is not followed by a rush to
    // catch up.
    m_lastFrameEnd = std::chrono::steady_clock::now();
}

void RenderModule::Shutdown(Engine& /*engine*/) {
    ScreenCapture::SetHandler(nullptr);
}

// Writes the last presented frame. If there is none, or a flag is off, it first draws one with
// both flags on and then restores them; that frame is presented and counted too, but skips the GUI
// pass.
bool RenderModule::Capture(const std::filesystem::path& pngFile) {
    if (m_presented.Empty() || !m_worldDrawn || !m_interfaceDrawn) {
        if (Engine* engine = Engine::CurrentOrNull()) {
            const bool worldDrawn = m_worldDrawn;
            const bool interfaceDrawn = m_interfaceDrawn;
            m_worldDrawn = true;
            m_interfaceDrawn = true;
            DrawFrame(*engine, false);
            m_worldDrawn = worldDrawn;
            m_interfaceDrawn = interfaceDrawn;
        }
    }
    std::string error;
    if (!WritePng(pngFile, m_presented, &error)) {
        Log::Error("Screen capture failed: " + error);
        return false;
    }
    return true;
}

} // namespace varo
