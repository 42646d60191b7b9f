#include "boards/VaroBoard.h"
#include "hero/VaroPowerZone.h"
#include "screen/ScreenFixture.h"

namespace varo::test {
namespace {

using ScreenPadPlayTest = LevelScreenTest;

// The first board painted and played with a pad alone: the stick walks the cursor onto the
// spot before the pit, A paints the dash zone, Y plays, the stick runs and A fires the dash.
TEST_F(ScreenPadPlayTest, FirstBoardPaintedAndPlayedWithAPad) {
    ASSERT_EQ(VaroBoard::GetCurrent()->Object().Name(), "Board01");

    // Cursor from the screen's centre (world 0, 0 on this board) to about world (1, -2).
    Frame({PadAxisEvent(PadAxis::LeftX, 1.0f)});
    ASSERT_EQ(screen->device, InputDevice::Pad);
    Frames(3);
    Frame({PadAxisEvent(PadAxis::LeftX, 0.0f), PadAxisEvent(PadAxis::LeftY, 1.0f)}); // pads report y down
    Frames(7);
    Frame({PadAxisEvent(PadAxis::LeftY, 0.0f)});
    Frame({PadButtonEvent("A", true)});
    Frames(2);
    Frame({PadButtonEvent("A", false)});
    const auto zones = VaroPowerZone::Painted();
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0]->Power, VaroPower::Dash);
    EXPECT_NEAR(zones[0]->GetTransform().Position().x, 1.0f, 0.3f);
    EXPECT_NEAR(zones[0]->GetTransform().Position().y, -2.0f, 0.3f);

    Frame({PadButtonEvent("Y", true)});
    Frame({PadButtonEvent("Y", false)});
    EXPECT_FALSE(painter->IsPaintActive());

    Frame({PadAxisEvent(PadAxis::LeftX, 1.0f)});
    Frames(90);
    Frame({PadButtonEvent("A", true)});
    Frames(3);
    Frame({PadButtonEvent("A", false)});
    Frames(12);
    Frame({PadAxisEvent(PadAxis::LeftX, 0.0f)});
    Frames(10);
    EXPECT_EQ(VaroBoard::GetCurrent()->Object().Name(), "Board02");
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
