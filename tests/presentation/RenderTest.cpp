#include "platform/ScreenCapture.h"
#include "platform/TypeRegistry.h"
#include "platform/effects/ImageEffects.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Display.h"
#include "platform/render/ImageFile.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Sky.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WorldText.h"
#include "presentation/RenderFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace varo::test {

// Draws a rectangle in the interface pass, through the screen of the frame being drawn.
class GuiSquare : public Component {
public:
    void OnGui() override {
        if (ScreenDraw* screen = RenderModule::Current()->Screen()) {
            screen->FillRect({0, 0, 10, 10}, {0, 0, 1, 1});
        }
    }
};

namespace {

constexpr Pixel kGreen = PackPixel(0, 255, 0);

class RenderPixels : public RenderTest {
protected:
    SpriteRenderer& Square(const char* name, Vec3 at, Rgba colour, float size = 1.0f) {
        SceneObject& o = Make(name);
        o.GetTransform().SetPosition(at);
        SpriteRenderer& s = o.AddComponent<SpriteRenderer>();
        s.shape = ShapeKind::Rectangle;
        s.size = {size, size};
        s.color = colour;
        return s;
    }

    int Count(Pixel p) const {
        int n = 0;
        const Image& f = render->LastFrame();
        for (std::size_t i = 0; i < f.PixelCount(); ++i) {
            n += f.Data()[i] == p ? 1 : 0;
        }
        return n;
    }

    std::filesystem::path TempPng(const char* name) const {
        return std::filesystem::temp_directory_path() /
               (std::string("varo_render_") + name + "_" + std::to_string(::getpid()) + ".png");
    }
};

TEST_F(RenderPixels, RedSpriteLandsOnItsPixels) {
    MakeCamera();
    Square("Red", {2, 1, 0}, {1, 0, 0, 1});
    Step();
    // 10 pixels per unit: the square covers screen x 65..74 and screen y 55..64.
    EXPECT_EQ(AtScreen(65, 55), kRed);
    EXPECT_EQ(AtScreen(74, 64), kRed);
    EXPECT_EQ(AtScreen(64, 60), kBlack);
    EXPECT_EQ(AtScreen(75, 60), kBlack);
    EXPECT_EQ(AtScreen(70, 54), kBlack);
    EXPECT_EQ(AtScreen(70, 65), kBlack);
    EXPECT_EQ(Count(kRed), 100);
}

TEST_F(RenderPixels, SortOrderTable) {
    MakeCamera();
    struct Case {
        const char* name;
        const char* layerA;
        int orderA;
        float zA;
        const char* layerB;
        int orderB;
        float zB;
        Pixel top;
    };
    // A is red and made first; B is green.
    const Case cases[] = {
        {"nearer wins at equal layer and order", "Default", 0, -1.0f, "Default", 0, 0.0f, kRed},
        {"farther loses at equal layer and order", "Default", 0, 1.0f, "Default", 0, 0.0f, kGreen},
        {"order beats depth", "Default", 1, 1.0f, "Default", 0, -1.0f, kRed},
        {"layer beats order", "Foreground", 0, 0.0f, "Default", 10, 0.0f, kRed},
        {"a back layer stays behind", "Background", 50, -2.0f, "Default", 0, 0.0f, kGreen},
        {"all equal: the later one", "Default", 0, 0.0f, "Default", 0, 0.0f, kGreen},
        {"an unknown layer draws as Default", "NoSuchLayer", 1, 0.0f, "Default", 0, 0.0f, kRed},
    };
    for (const Case& c : cases) {
        SpriteRenderer& a = Square("A", {0, 0, c.zA}, {1, 0, 0, 1});
        a.sortingLayerName = c.layerA;
        a.sortingOrder = c.orderA;
        SpriteRenderer& b = Square("B", {0, 0, c.zB}, {0, 1, 0, 1});
        b.sortingLayerName = c.layerB;
        b.sortingOrder = c.orderB;
        Step();
        EXPECT_EQ(AtScreen(50, 50), c.top) << c.name;
        SceneObject::DestroyImmediate(&a.Object());
        SceneObject::DestroyImmediate(&b.Object());
    }
}

TEST_F(RenderPixels, PerspectiveShrinksWithDepth) {
    Camera& camera = MakeCamera();
    camera.orthographic = false;
    camera.fieldOfView = 90.0f; // at depth 10 the view is 20 units high: 5 pixels a unit
    SpriteRenderer& s = Square("Red", {0, 0, 0}, {1, 0, 0, 1}, 4.0f);
    Step();
    EXPECT_EQ(Count(kRed), 400);
    s.GetTransform().SetPosition({0, 0, 10});
    Step();
    EXPECT_EQ(Count(kRed), 100);
    s.GetTransform().SetPosition({0, 0, -20}); // behind the camera
    Step();
    EXPECT_EQ(Count(kRed), 0);
}

// A turned camera draws a point where its own conversion puts it (the map's camera looks down).
TEST_F(RenderPixels, ATurnedCameraDrawsWhereItProjects) {
    Camera& camera = MakeCamera();
    camera.orthographic = false;
    camera.GetTransform().SetPosition({0, 10, -10});
    camera.GetTransform().SetEulerAngles({45, 20, 0});
    Square("Red", {3, 0, 2}, {1, 0, 0, 1}, 0.4f);
    Step();
    const Vec3 screen = camera.WorldToScreen({3, 0, 2});
    ASSERT_GT(screen.z, 0.0f);
    EXPECT_EQ(AtScreen(static_cast<int>(screen.x), static_cast<int>(screen.y)), kRed);
}

TEST_F(RenderPixels, ViewportCullingMaskAndFlip) {
    Camera& camera = MakeCamera();
    camera.viewport = {0.0f, 0.0f, 0.5f, 1.0f}; // left half: 5 units across, 10 high
    camera.orthographicSize = 5.0f;
    // a triangle pointing right, left of the object's origin when flipped
    SceneObject& o = Make("Arrow");
    SpriteRenderer& arrow = o.AddComponent<SpriteRenderer>();
    arrow.shape = ShapeKind::Polygon;
    arrow.points = {{0, -1}, {2, 0}, {0, 1}};
    arrow.color = {1, 0, 0, 1};
    Step();
    // the view's centre is screen x 25: the tip reaches x 25 + 2 units * 10 = 45
    EXPECT_EQ(AtScreen(30, 50), kRed);
    EXPECT_EQ(AtScreen(20, 50), kBlack);
    arrow.flipX = true;
    Step();
    EXPECT_EQ(AtScreen(20, 50), kRed);
    EXPECT_EQ(AtScreen(30, 50), kBlack);
    o.SetLayer(5);
    camera.layerMask = ~(1 << 5);
    Step();
    EXPECT_EQ(Count(kRed), 0);
    // nothing outside the viewport
    camera.layerMask = -1;
    arrow.flipX = false;
    o.GetTransform().SetPosition({3, 0, 0});
    Step();
    for (int x = 50; x < 100; ++x) {
        ASSERT_EQ(AtScreen(x, 50), kBlack) << x;
    }
}

TEST_F(RenderPixels, SkyGradientAndBackground) {
    Camera& camera = MakeCamera();
    camera.clearMode = CameraClear::Sky;
    SceneSky::Set(TestScene(), {{1, 0, 0, 1}, {0, 0, 1, 1}, {}});
    Step();
    EXPECT_EQ(At(50, 0), kRed);                  // top row
    EXPECT_EQ(At(50, 99), PackPixel(0, 0, 255)); // bottom row
    Material material;
    material.SetColor("_Color", {0, 1, 0, 1});
    SceneSky::SetMaterial(TestScene(), material);
    Step();
    EXPECT_EQ(At(50, 50), kGreen);
    camera.clearMode = CameraClear::Color;
    camera.backgroundColor = {1, 1, 1, 1};
    Step();
    EXPECT_EQ(At(50, 50), PackPixel(255, 255, 255));
}

TEST_F(RenderPixels, LinesTrailsTextAndParticlesDraw) {
    MakeCamera();
    LineRenderer& line = Make("Line").AddComponent<LineRenderer>();
    line.points = {{-3, -2, 0}, {3, -2, 0}};
    line.startWidth = line.endWidth = 1.0f;
    line.startColor = line.endColor = {1, 0, 0, 1};
    Step();
    EXPECT_EQ(AtScreen(20, 30), kRed);
    EXPECT_EQ(AtScreen(79, 25), kRed);
    EXPECT_EQ(AtScreen(50, 36), kBlack);
    EXPECT_EQ(AtScreen(85, 30), kBlack);

    SceneObject& mover = Make("Mover");
    TrailRenderer& trail = mover.AddComponent<TrailRenderer>();
    trail.startWidth = trail.endWidth = 1.0f;
    trail.startColor = trail.endColor = {0, 1, 0, 1};
    for (int i = 0; i < 10; ++i) {
        mover.GetTransform().SetPosition({-4.0f + static_cast<float>(i) * 0.5f, 3, 0});
        Step();
    }
    EXPECT_EQ(AtScreen(20, 80), kGreen); // where it was
    trail.Clear();
    Step();
    EXPECT_EQ(AtScreen(20, 80), kBlack);

    WorldText& text = Make("Text").AddComponent<WorldText>();
    text.text = "Hi";
    text.lineHeight = 2.0f;
    text.color = {1, 1, 1, 1};
    Step();
    int lit = 0;
    for (int y = 40; y < 60; ++y) {
        for (int x = 40; x < 60; ++x) {
            lit += PixelR(AtScreen(x, y)) > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 20);
    EXPECT_GT(text.Size().x, 1.0f);

    SceneObject& sparks = Make("Sparks");
    sparks.GetTransform().SetPosition({3, 3, 0});
    ParticleSystem& ps = sparks.AddComponent<ParticleSystem>();
    ps.startSpeed = 0.0f;
    ps.startSize = 1.0f;
    ps.particleShape = ShapeKind::Rectangle;
    ps.startColor = {0, 0, 1, 1};
    ps.Emit(1);
    Step();
    EXPECT_EQ(AtScreen(80, 80), PackPixel(0, 0, 255));
}

// A stretched particle is drawn as a streak along its motion, as long as the way it goes in
// `speedStretch` seconds; a still one stays a dot.
TEST_F(RenderPixels, StretchedParticlesAreStreaksAlongTheirMotion) {
    MakeCamera();
    ParticleSystem& ps = Make("Streaks").AddComponent<ParticleSystem>();
    ps.playAtStart = false;
    ps.particleShape = ShapeKind::Rectangle;
    ps.speedStretch = 0.3f;
    Step();
    struct Case {
        const char* name;
        Vec3 velocity;
        bool alongX, alongY; // lit 1.2 units from the centre along x, along y
    };
    const Case cases[] = {
        {"right", {10, 0, 0}, true, false},
        {"up", {0, 10, 0}, false, true},
        {"still", {0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Particle p{{0, 0, 0}, c.velocity, Rgba{0, 0, 1, 1}, 0.4f, 1.0f, 1.0f};
        ps.WriteParticles({&p, 1}, 1);
        render->DrawFrame(GetEngine(), false);
        EXPECT_EQ(AtScreen(50, 50), PackPixel(0, 0, 255)) << "the centre";
        EXPECT_EQ(AtScreen(38, 50) == PackPixel(0, 0, 255), c.alongX);
        EXPECT_EQ(AtScreen(50, 62) == PackPixel(0, 0, 255), c.alongY);
    }
}

// Bands of rows painted on other threads must give the very pixels one thread paints: shapes
// (masks with soft edges), translucent and turned sprites and particles across many band edges.
TEST_F(RenderPixels, FourThreadsPaintWhatOneThreadPaints) {
    Camera& camera = MakeCamera();
    camera.clearMode = CameraClear::Sky;
    const ShapeKind shapes[] = {ShapeKind::Rectangle, ShapeKind::RoundedRectangle, ShapeKind::Circle};
    for (int i = 0; i < 60; ++i) {
        const float t = static_cast<float>(i);
        SpriteRenderer& s =
            Square("Shape", {std::sin(t * 1.7f) * 4.0f, std::cos(t * 2.3f) * 4.0f, t * 0.01f},
                   {0.3f + 0.01f * t, 1.0f - 0.012f * t, 0.5f, i % 3 == 0 ? 0.55f : 1.0f}, 0.5f + 0.05f * t);
        s.shape = shapes[i % 3];
        if (i % 5 == 0) {
            s.GetTransform().SetRotation(Quat::Euler(0, 0, t * 7.0f));
        }
    }
    ParticleSystem& ps = Make("Sparks").AddComponent<ParticleSystem>();
    ps.startSpeed = 3.0f;
    ps.startSize = 0.4f;
    ps.startColor = {1, 0.8f, 0.2f, 0.7f};
    ps.Emit(200);
    Step();
    Step();

    for (const bool perspective : {false, true}) {
        SCOPED_TRACE(perspective ? "perspective" : "orthographic");
        camera.orthographic = !perspective;
        render->SetDrawThreads(1);
        render->DrawFrame(GetEngine(), false);
        const Image one = render->LastFrame();
        render->SetDrawThreads(4);
        ASSERT_EQ(render->DrawThreads(), 4);
        render->DrawFrame(GetEngine(), false);
        const Image& four = render->LastFrame();
        ASSERT_EQ(one.PixelCount(), four.PixelCount());
        int differing = 0;
        for (std::size_t i = 0; i < one.PixelCount(); ++i) {
            differing += one.Data()[i] != four.Data()[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
        // busy enough to mean something: many colours
        std::vector<Pixel> colours(one.Data(), one.Data() + one.PixelCount());
        std::sort(colours.begin(), colours.end());
        EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 200);
    }
}

TEST_F(RenderPixels, ScreenPassesThenTheInterfacePassDrawOverTheCameras) {
    MakeCamera();
    Square("Red", {0, 0, 0}, {1, 0, 0, 1}, 10.0f); // fills the view
    std::vector<int> order;
    render->AddScreenPass(2, [&](ScreenDraw& screen) {
        order.push_back(2);
        screen.FillRect({90, 90, 10, 10}, {0, 1, 0, 1});
    });
    const int removed = render->AddScreenPass(1, [&](ScreenDraw&) { order.push_back(1); });
    Make("Gui").AddComponent<GuiSquare>();
    Step(2); // the interface pass starts with the component's first frame
    EXPECT_EQ(AtScreen(95, 95), kGreen);
    EXPECT_EQ(AtScreen(5, 5), PackPixel(0, 0, 255));
    EXPECT_EQ(AtScreen(50, 50), kRed);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
    render->RemoveScreenPass(removed);
    Step();
    EXPECT_EQ(order.back(), 2);
    EXPECT_EQ(render->Screen(), nullptr); // only while a frame is drawn
}

TEST_F(RenderPixels, ScreenCaptureWritesTheLastFrame) {
    const std::filesystem::path file = TempPng("capture");
    MakeCamera();
    Square("Red", {2, 1, 0}, {1, 0, 0, 1});
    EXPECT_TRUE(ScreenCapture::Capture(file)); // before any frame: one is drawn
    Step();
    ASSERT_TRUE(ScreenCapture::Capture(file));
    auto image = LoadPng(file);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->Width(), 100);
    ASSERT_EQ(image->Height(), 100);
    EXPECT_TRUE(std::equal(image->Data(), image->Data() + image->PixelCount(), render->LastFrame().Data()));
    const ImageStats stats = MeasureImage(*image);
    EXPECT_EQ(stats.distinctColours, 2);
    EXPECT_NEAR(stats.otherThanCommonest, 0.01f, 1e-6f);
    std::filesystem::remove(file);
    EXPECT_FALSE(ScreenCapture::Capture(std::filesystem::path("/proc/no-such-folder/x.png")));
    EXPECT_TRUE(
        log.Contains("Screen capture failed: cannot write /proc/no-such-folder/x.png", LogLevel::Error));
}

// Unseen off-screen runs skip the world but keep the interface passes; a capture still shows
// the world.
TEST_F(RenderPixels, WorldSkippedButInterfaceDrawnAndCapturedWhole) {
    const std::filesystem::path file = TempPng("unseen");
    MakeCamera();
    Square("Red", {0, 0, 0}, {1, 0, 0, 1}, 10.0f);
    int passes = 0;
    render->AddScreenPass(1, [&](ScreenDraw&) { ++passes; });
    render->SetWorldDrawn(false);
    Step(2);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(Count(kRed), 0);
    ASSERT_TRUE(ScreenCapture::Capture(file));
    auto image = LoadPng(file);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->At(50, 50), kRed);
    EXPECT_FALSE(render->WorldDrawn()); // the capture leaves the setting as it was
    std::filesystem::remove(file);
}

// With the interface off too nothing is drawn: passes give way to their settle steps, the
// OnGui pass runs without a screen, and a capture still draws everything.
TEST_F(RenderPixels, NothingDrawnButSettleStepsAndGuiRunAndCapturesDrawAll) {
    class GuiCounter : public Component {
    public:
        void OnGui() override {
            ++calls;
            screens += RenderModule::Current()->Screen() != nullptr ? 1 : 0;
        }
        int calls = 0;
        int screens = 0;
    };
    const std::filesystem::path file = TempPng("nothing");
    MakeCamera();
    Square("Red", {0, 0, 0}, {1, 0, 0, 1}, 10.0f);
    GuiCounter& gui = Make("Gui").AddComponent<GuiCounter>();
    int drawn = 0;
    int settled = 0;
    render->AddScreenPass(
        1, [&](ScreenDraw&) { ++drawn; }, [&] { ++settled; });
    render->AddScreenPass(2, [&](ScreenDraw&) { ++drawn; }); // no settle step
    render->SetWorldDrawn(false);
    render->SetInterfaceDrawn(false);
    const std::int64_t framesBefore = render->FramesDrawn();
    Step(3);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(settled, 3);
    EXPECT_EQ(gui.calls, 3);
    EXPECT_EQ(gui.screens, 0);
    EXPECT_EQ(render->FramesDrawn(), framesBefore);
    ASSERT_TRUE(ScreenCapture::Capture(file));
    EXPECT_EQ(drawn, 2); // both passes drew for the capture
    auto image = LoadPng(file);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->At(50, 50), kRed);
    EXPECT_FALSE(render->InterfaceDrawn());
    std::filesystem::remove(file);
}

TEST_F(RenderPixels, ImageEffectsRunWhenEnabledAtHighQuality) {
    Camera& camera = MakeCamera();
    Square("Red", {0, 0, 0}, {1, 0, 0, 1}, 10.0f);
    ColorCorrectionCurves& curves = camera.Object().AddComponent<ColorCorrectionCurves>();
    curves.redCurve = Curve::Constant(0.0f);
    curves.greenCurve = Curve::Linear(0, 0.5f, 1, 0.5f);
    Step();
    EXPECT_EQ(AtScreen(50, 50), PackPixel(0, 128, 0));
    Display::SetQualityLevel(1);
    Step();
    EXPECT_EQ(AtScreen(50, 50), kRed);
    Display::SetQualityLevel(2);
    curves.SetEnabled(false);
    Step();
    EXPECT_EQ(AtScreen(50, 50), kRed);

    // the glitch shader leaves an idle picture alone and splits colours when asked
    MaterialImageEffect& glitch = camera.Object().AddComponent<MaterialImageEffect>();
    Square("Green", {0, 0, -1}, {0, 1, 0, 1}, 2.0f);
    Step();
    EXPECT_EQ(AtScreen(50, 50), kGreen);
    glitch.material.SetFloat("filterRadius", 10.0f);
    glitch.material.SetVector("direction", {1, 0, 0, 0});
    Step();
    // red is read 10 pixels to the right and blue 10 to the left of each pixel: the green
    // square (x 40..59) turns yellow at its right edge and leaves a dark band left of it
    EXPECT_EQ(AtScreen(45, 50), kGreen);
    EXPECT_EQ(AtScreen(55, 50), PackPixel(255, 255, 0));
    EXPECT_EQ(AtScreen(35, 50), kBlack);
}

TEST_F(RenderPixels, TiltShiftBlursAwayFromTheMiddleOnly) {
    Camera& camera = MakeCamera();
    // stripes: every other column red
    for (int i = -5; i < 5; i += 1) {
        SpriteRenderer& s = Square("Stripe", {static_cast<float>(i) + 0.25f, 0, 0}, {1, 0, 0, 1});
        s.size = {0.5f, 10.0f};
    }
    TiltShift& tilt = camera.Object().AddComponent<TiltShift>();
    tilt.blurArea = 0.0f;
    Step();
    EXPECT_EQ(AtScreen(52, 2), kRed);
    tilt.blurArea = 4.0f;
    tilt.maxBlur = 5.0f;
    Step();
    EXPECT_EQ(AtScreen(52, 50), kRed); // the sharp middle
    EXPECT_NE(AtScreen(52, 2), kRed);  // blurred near the bottom
    EXPECT_GT(PixelR(AtScreen(52, 2)), 60);
}

} // namespace
} // namespace varo::test
