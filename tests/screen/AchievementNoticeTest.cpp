/*
 * Publishes two achievement unlocks in a row and checks that the banner announces them one after
 * the other and then hides. The fixture builds the banner by hand, with its canvas group and
 * label, and hands them to the notice component. Each test step runs engine frames, and waiting is
 * measured in unscaled time, so the checks hold with the game frozen.
 */
#include "screen/AchievementNotice.h"

#include "platform/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiGraphic.h"
#include "progress/Observer.h"
#include "support/EngineFixture.h"

namespace varo::test {
namespace {

class AchievementNoticeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneObject& root = Make("Notice");
        // The root stays inactive until panel, fade and label are assigned, so the notice is fully
        // wired before it is activated and stepped.
        root.SetActive(false);
        m_banner = &Make("Banner", &root);
        m_group = &m_banner->AddComponent<CanvasGroup>();
        m_label = &Make("Title", m_banner).AddComponent<UiText>();
        m_notice = &root.AddComponent<AchievementNotice>();
        m_notice->panel = m_banner;
        m_notice->fade = m_group;
        m_notice->label = m_label;
        root.SetActive(true);
        Step();
    }

    // Steps for `seconds` of real time.
    void Wait(float seconds) {
        // Unscaled time keeps advancing at a time scale of 0; a loop on scaled time would never
        // end there.
        const double until = Time::Get().unscaledTime + seconds;
        while (Time::Get().unscaledTime < until) {
            Step();
        }
    }

    SceneObject* m_banner = nullptr;
    CanvasGroup* m_group = nullptr;
    UiText* m_label = nullptr;
    AchievementNotice* m_notice = nullptr;
};

TEST_F(AchievementNoticeTest, EachUnlockShowsInTurnAndTheBannerGoesAway) {
    EXPECT_FALSE(m_banner->ActiveSelf()) << "nothing shows before an unlock";
    Observer::AchievementUnlocked().Publish("FIRST_DOOR");
    Observer::AchievementUnlocked().Publish("DOOR_UNDERWOOD");
    EXPECT_TRUE(m_banner->ActiveSelf());
    EXPECT_EQ(m_label->text, "Achievement unlocked: First door");
    EXPECT_EQ(m_notice->Waiting(), 1u);

    Time::Get().timeScale = 0.0f; // a paused game still shows and clears it
    Wait(m_notice->showSeconds * 0.5f);
    EXPECT_FLOAT_EQ(m_group->alpha, 1.0f);
    // With the half already waited, this adds up to showSeconds, two fades and a small margin: one
    // notice's whole turn.
    Wait(m_notice->showSeconds * 0.5f + 2.0f * m_notice->fadeSeconds + 0.05f);
    EXPECT_EQ(m_label->text, "Achievement unlocked: Door underwood") << "the next one follows";
    Wait(m_notice->showSeconds + 2.0f * m_notice->fadeSeconds + 0.05f);
    EXPECT_FALSE(m_banner->ActiveSelf());
    EXPECT_FALSE(m_notice->Showing());
}

TEST(AchievementNoticeTitle, ReadsTheIdentifierAsWords) {
    EXPECT_EQ(AchievementNotice::Title("DESTROY_5_IN_A_ROW"), "Destroy 5 in a row");
    EXPECT_EQ(AchievementNotice::Title(""), "");
}

} // namespace
} // namespace varo::test
