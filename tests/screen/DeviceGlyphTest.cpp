/*
 * Checks two pictures of the level interface against what the player sees. The first test resizes
 * the display through five resolutions and measures the Play control's key glyph from its final
 * screen frame, including the label's scaled text width. The second instantiates each available
 * power's zone and looks for the sprite that the painter's bar uses.
 */
#include "hero/VaroPower.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"
#include "platform/render/Display.h"
#include "platform/render/Font.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGraphic.h"
#include "screen/ScreenFixture.h"

#include <algorithm>
#include <cmath>

namespace varo::test {
namespace {

using DeviceGlyphTest = LevelScreenTest;

// The Play control's key glyph: its label stays inside the key cap and the cap inside the
// screen, at the sizes the game screen offers and at tablet and phone proportions.
TEST_F(DeviceGlyphTest, PlayKeyLabelFitsItsCapOnEveryScreen) {
    SceneObject& play = *screen->playControl;
    SceneObject* glyph = play.FindChild("Glyph");
    SceneObject* key = play.FindChild("Glyph/Labels/Key");
    ASSERT_NE(glyph, nullptr);
    ASSERT_NE(key, nullptr);
    const UiImage* cap = glyph->GetComponent<UiImage>();
    const UiText* label = key->GetComponent<UiText>();
    ASSERT_NE(cap, nullptr);
    ASSERT_NE(label, nullptr);

    // Press and release go in separate frames; using the keyboard makes the glyph show its key
    // label, which the next check needs before measuring anything.
    Frame({KeyEvent(Key::LeftShift, true)});
    Frame({KeyEvent(Key::LeftShift, false)});
    ASSERT_TRUE(key->ActiveInHierarchy()) << "the keyboard's label shows once a key is used";
    ASSERT_NE(cap->GetSprite(), nullptr);
    const Vec2 capSize = cap->GetSprite()->size;

    const struct {
        int width, height;
    } screens[] = {{640, 360}, {1280, 720}, {1920, 1080}, {1024, 768}, {2340, 1080}};
    for (const auto& s : screens) {
        ASSERT_TRUE(Display::SetResolution(s.width, s.height, false));
        // A frame runs after each resize so that the layout is updated before its rectangle is
        // read.
        Frame();
        const UiFrame frame = RectTransform::FrameOf(*glyph);
        const ViewRect rect = frame.ScreenRect();
        const std::string at = std::to_string(s.width) + " x " + std::to_string(s.height);
        EXPECT_GE(rect.x, 0.0f) << at;
        EXPECT_GE(rect.y, 0.0f) << at;
        EXPECT_LE(rect.x + rect.width, static_cast<float>(s.width)) << at;
        EXPECT_LE(rect.y + rect.height, static_cast<float>(s.height)) << at;
        // the cap keeps its proportions inside the glyph's rectangle
        const float drawnWidth = std::min(rect.width, rect.height * capSize.x / capSize.y);
        // The font size is in the label's own units, so it is multiplied by the frame's vertical
        // scale to get screen pixels: a size of 20 at scale 0.5 is measured at 10.
        const int pixelSize = static_cast<int>(std::lround(static_cast<float>(label->fontSize) *
                                                           std::abs(RectTransform::FrameOf(*key).scale.y)));
        // The label may fill at most 85 percent of the drawn cap. In a 60 by 40 rectangle a square
        // sprite is drawn 40 wide, so the text may be 34 pixels wide.
        EXPECT_LE(Fonts::Measure(label->text, pixelSize).x, 0.85f * drawnWidth)
            << "\"" << label->text << "\" at " << at;
    }
}

// A power's button on the bar shows the very picture its zones show on the board.
TEST_F(DeviceGlyphTest, EachBarPictureIsItsZonesPicture) {
    for (const EnumEntry& e : DescribeEnum(VaroPower{})) {
        const auto power = static_cast<std::size_t>(e.value);
        // Enum entries beyond the painter's list, or with no named sprite there, have no bar
        // picture to compare.
        if (power >= painter->spells.size() || painter->spells[power].Name().empty()) {
            continue;
        }
        SceneObject* zone = SceneLoader::Instantiate(std::string("PowerZone_") + e.name);
        ASSERT_NE(zone, nullptr) << e.name;
        bool shown = false;
        for (const SpriteRenderer* r : zone->GetComponentsInChildren<SpriteRenderer>(true)) {
            // One matching renderer is enough, since a zone may be built from several sprites.
            shown = shown || r->sprite.Name() == painter->spells[power].Name();
        }
        EXPECT_TRUE(shown) << e.name << " zones do not show " << painter->spells[power].Name();
    }
}

} // namespace
} // namespace varo::test
