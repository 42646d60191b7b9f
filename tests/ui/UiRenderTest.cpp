#include "platform/render/Font.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Gui.h"
#include "ui/UiFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace varo::test {
namespace {

constexpr Pixel kBlack = PackPixel(0, 0, 0);
constexpr Pixel kRed = PackPixel(255, 0, 0);
constexpr Pixel kBlue = PackPixel(0, 0, 255);
constexpr Pixel kWhite = PackPixel(255, 255, 255);

// Canvases drawn by the off-screen backend (200 x 100, no camera: the ground is black).
class UiRenderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        render = &GetEngine().AddModule(
            std::make_unique<RenderModule>(std::make_unique<OffscreenBackend>(200, 100)));
        canvas->scaling = CanvasScaling::FixedPixels;
    }
    // Screen coordinates (origin bottom-left).
    Pixel At(int x, int y) const { return render->LastFrame().At(x, render->LastFrame().Height() - 1 - y); }
    static bool Near(Pixel p, Pixel q, int tolerance = 3) {
        auto close = [&](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
        return close(PixelR(p), PixelR(q)) && close(PixelG(p), PixelG(q)) && close(PixelB(p), PixelB(q));
    }
    RenderModule* render = nullptr;
};

TEST_F(UiRenderTest, PanelsDrawInTreeAndCanvasOrderWithGroupAlpha) {
    SceneObject& panel = Panel("Panel", *canvasObject, {20, 20, 60, 40}, {1, 0, 0, 1});
    SceneObject& faded = Rect("Faded", panel, {40, 10, 60, 20}); // from x 60 to 120
    faded.AddComponent<CanvasGroup>().alpha = 0.5f;
    Panel("Blue", faded, {0, 0, 60, 20}, {0, 0, 1, 1});
    SceneObject& upper = Make("Upper");
    upper.AddComponent<Canvas>().drawOrder = 1;
    upper.GetComponent<Canvas>()->scaling = CanvasScaling::FixedPixels;
    Panel("White", upper, {30, 40, 10, 10});
    canvas->drawOrder = 2; // now the first canvas is on top
    Step();

    EXPECT_EQ(At(25, 25), kRed);
    EXPECT_EQ(At(10, 10), kBlack);
    EXPECT_EQ(At(85, 25), kBlack); // just right of the panel, under nothing
    EXPECT_TRUE(Near(At(70, 35), PackPixel(128, 0, 128))) << std::hex << At(70, 35); // half blue over red
    EXPECT_TRUE(Near(At(100, 35), PackPixel(0, 0, 128))) << std::hex << At(100, 35); // half blue over black
    EXPECT_EQ(At(35, 45), kRed); // the upper canvas now draws first

    canvas->drawOrder = 0;
    Step();
    EXPECT_EQ(At(35, 45), kWhite);
    canvasObject->GetComponent<Canvas>()->SetEnabled(false);
    Step();
    EXPECT_EQ(At(25, 25), kBlack);
}

TEST_F(UiRenderTest, CanvasScalesToTheScreenAndTextDrawsInsideItsRectangle) {
    canvas->scaling = CanvasScaling::WithScreen;
    canvas->designSize = {100, 50}; // the 200 x 100 screen doubles everything
    Panel("Panel", *canvasObject, {10, 10, 30, 20}, {0, 0, 1, 1});
    SceneObject& label = Rect("Label", *canvasObject, {50, 10, 40, 20});
    auto& text = label.AddComponent<UiText>();
    text.text = "Hi";
    text.fontSize = 12;
    text.alignment = UiAlignment::MiddleCenter;
    Step();

    EXPECT_EQ(At(22, 22), kBlue);
    EXPECT_EQ(At(78, 58), kBlue);
    EXPECT_EQ(At(82, 62), kBlack);
    if (!Fonts::Available()) {
        GTEST_SKIP() << "no font";
    }
    int lit = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (PixelR(At(x, y)) > 128) {
                ++lit;
                EXPECT_TRUE(x >= 100 && x < 180 && y >= 20 && y < 60)
                    << "text outside its box at " << x << ", " << y;
            }
        }
    }
    EXPECT_GT(lit, 20);
}

// The immediate-mode pass: a button drawn and answered from OnGui.
class GuiProbe : public Component {
public:
    int clicks = 0;
    bool pressedInside = false;
    void OnGui() override {
        if (Gui::Button({10, 10, 50, 20}, "Go")) {
            ++clicks;
        }
        pressedInside = Gui::PressedInside({10, 10, 50, 20});
        Gui::Label({100, 10, 90, 20}, "label");
    }
};

TEST_F(UiRenderTest, GuiButtonsDrawAndClickOnReleaseInsideAfterAPressInside) {
    auto& probe = Make("Probe").AddComponent<GuiProbe>();
    Step();
    // The button covers GUI rows 10..30 from the top: screen y 70..90.
    EXPECT_NE(At(35, 80), kBlack);
    EXPECT_EQ(At(35, 60), kBlack);

    PointerTo(20, 80);
    MouseDown();
    EXPECT_TRUE(probe.pressedInside);
    MouseUp();
    EXPECT_EQ(probe.clicks, 1);
    EXPECT_FALSE(probe.pressedInside);

    PointerTo(100, 50); // pressed outside, released inside: no click
    MouseDown();
    PointerTo(20, 80);
    MouseUp();
    MouseDown(); // pressed inside, released outside: no click
    PointerTo(100, 50);
    MouseUp();
    EXPECT_EQ(probe.clicks, 1);
}

} // namespace
} // namespace varo::test
