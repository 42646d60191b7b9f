#include "boards/VaroBoard.h"
#include "flow/EnterLevelThroughRoot.h"
#include "hero/VaroBareer.h"
#include "hero/VaroHero.h"
#include "hero/VaroPowerZone.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "screen/ScreenFixture.h"

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

namespace varo::test {
namespace {

// The first level played from its screen by the scripted timeline tests/data/screen/W01_Level01.json,
// the same run as `varo --headless --scene W01_Level01 --input ...`: the root scene starts and
// enters the level, and the timeline plays from the run's first frame. Each step below plays to
// the end of one block of the timeline and checks what it did to the level; a new board is a new
// block here and in the timeline.
class ScreenEndToEndTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::string error;
        timeline = InputTimeline::Load(TestDataDir() / "screen" / "W01_Level01.json", error);
        ASSERT_TRUE(timeline) << error;
        input->Play(*timeline);
        EnterLevelThroughRoot(GetEngine().Scenes(), "W01_Level01");
        ASSERT_NE(GetEngine().Scenes().LoadSceneNow(k_RootScene, LoadMode::Single), nullptr);
    }

    // Steps until the timeline's frame `frame` has been played.
    void PlayTo(int frame) {
        while (played <= frame) {
            Step();
            ++played;
        }
    }

    static std::string Current() {
        const VaroBoard* board = VaroHero::Single() != nullptr ? VaroBoard::GetCurrent() : nullptr;
        return board != nullptr ? board->Object().Name() : std::string();
    }

    // Where the bar's buttons are on screen now, for the timeline's block of interface clicks.
    static std::string BarButtons() {
        std::ostringstream out;
        const VaroPainter2* painter = VaroPainter2::Single();
        if (painter == nullptr || painter->PowerUIRoot.Get() == nullptr) {
            return "no power bar";
        }
        const SceneObject& bar = painter->PowerUIRoot->Object();
        for (std::size_t i = 0; i < bar.ChildCount(); ++i) {
            const SceneObject* button = bar.Child(i);
            if (button->ActiveInHierarchy()) {
                const ViewRect r = RectTransform::FrameOf(*button).ScreenRect();
                out << button->Name() << " (" << std::lround(r.x + r.width / 2) << ", "
                    << std::lround(r.y + r.height / 2) << ") ";
            }
        }
        return out.str();
    }

    // The board's zones stand where the timeline painted them, one per power, every count used.
    void ExpectPainted(std::initializer_list<std::pair<VaroPower, Vec2>> expected) {
        const VaroPainter2* painter = VaroPainter2::Single();
        ASSERT_NE(painter, nullptr);
        EXPECT_TRUE(painter->IsPaintActive());
        EXPECT_EQ(VaroPowerZone::Painted().size(), expected.size()) << Current();
        for (const auto& [power, at] : expected) {
            const VaroPowerZone* found = nullptr;
            for (const auto& zone : VaroPowerZone::Painted()) {
                if (zone->Power == power) {
                    found = zone.Get();
                }
            }
            ASSERT_NE(found, nullptr) << Current() << ": no " << PowerName(power)
                                      << " zone; was its bar button clicked? The bar now: " << BarButtons();
            const Vec3 position = found->GetTransform().Position();
            EXPECT_NEAR(position.x, at.x, 0.1f) << Current() << " " << PowerName(power);
            EXPECT_NEAR(position.y, at.y, 0.1f) << Current() << " " << PowerName(power);
            EXPECT_EQ(painter->CurrentPowers().GetPower(power), 0) << Current() << " " << PowerName(power);
        }
    }

    std::optional<InputTimeline> timeline;
    int played = 0;
};

TEST_F(ScreenEndToEndTest, FirstLevelPlaysFromTheScreenToItsEnd) {
    PlayTo(59);
    ASSERT_EQ(Current(), "Board01");
    auto* screen = GetEngine().Scenes().FindObjectOfType<UILayer_Game>(true);
    ASSERT_NE(screen, nullptr);

    // Board01, paint: three bar clicks and three strokes, then the Play control.
    PlayTo(106);
    EXPECT_EQ(screen->device, InputDevice::Mouse);
    ExpectPainted({{VaroPower::Dash, {1, -2}}, {VaroPower::Bareer, {-14, -1}}, {VaroPower::Heavy, {-8, -1}}});
    PlayTo(112);
    EXPECT_FALSE(VaroPainter2::Single()->IsPaintActive());
    EXPECT_FALSE(screen->puzzleMode) << "the screen follows the painter in the same frame";
    EXPECT_EQ(VaroPowerZone::Painted().size(), 3u) << "a press on Play paints nothing";

    // Board01, play: a barrier behind him, then heavy and the dash over the pit into Board02.
    PlayTo(126);
    ASSERT_EQ(VaroBareer::All().size(), 1u) << "no barrier raised";
    EXPECT_LT(VaroBareer::All().front()->GetTransform().Position().x,
              VaroHero::Single()->GetTransform().Position().x);
    PlayTo(250);
    ASSERT_EQ(Current(), "Board02");
    EXPECT_TRUE(screen->puzzleMode);

    // Board02: jet up the Climb Wall, instant stop over the chasm, on to the High Ledge.
    PlayTo(538);
    ExpectPainted({{VaroPower::Jet, {38, -1}}, {VaroPower::InstantStop, {50, 11}}});
    PlayTo(800);
    ASSERT_EQ(Current(), "Board03");

    // Board03: demat through the trapdoor, teleport past the Sealed Wall into the level end.
    PlayTo(1088);
    ExpectPainted({{VaroPower::Teleport, {97.5f, -8.4f}}, {VaroPower::Demat, {82, -3}}});
    PlayTo(static_cast<int>(timeline->end.value_or(0)));
    EXPECT_TRUE(input->Player()->Finished());
    EXPECT_EQ(log.Count("Level W01_Level01 finished"), 1u);
    EXPECT_GT(VaroHero::Single()->GetTransform().Position().x, 101.0f) << "past the Sealed Wall";
    EXPECT_TRUE(CheckExpectations(*timeline, GetEngine().Scenes()).empty());
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
