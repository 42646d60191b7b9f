#pragma once

#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/RenderModule.h"
#include "support/EngineFixture.h"

#include <memory>

namespace varo::test {

constexpr Pixel kRed = PackPixel(255, 0, 0);
constexpr Pixel kBlack = PackPixel(0, 0, 0);

// A headless engine drawing to a small off-screen surface.
class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        render = &GetEngine().AddModule(
            std::make_unique<RenderModule>(std::make_unique<OffscreenBackend>(100, 100)));
    }

    // An orthographic camera at (x, y, -10) showing 10 world units of height on a black ground.
    Camera& MakeCamera(Vec2 at = {0, 0}, float size = 5.0f) {
        SceneObject& o = Make("Camera");
        o.SetTag("MainCamera");
        o.GetTransform().SetPosition({at.x, at.y, -10});
        Camera& camera = o.AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = size;
        camera.clearMode = CameraClear::Color;
        camera.backgroundColor = Rgba::Black();
        return camera;
    }

    // Pixel at image column x and image row y (rows run down from the top).
    Pixel At(int x, int y) const { return render->LastFrame().At(x, y); }
    // Pixel at screen coordinates (origin bottom-left, y up).
    Pixel AtScreen(int x, int y) const {
        return render->LastFrame().At(x, render->LastFrame().Height() - 1 - y);
    }

    RenderModule* render = nullptr;
};

} // namespace varo::test
