/*
 * Loads the real root scene and drives it through VaroManageLevels, first into a level and then
 * into a cinematic, while watching the FadeSound of each music group. Nothing calls the music
 * manager directly, so a pass shows that the scene's own wiring connects level changes to the
 * music.
 */
#include "audio/FadeSound.h"
#include "audio/VaroManageMusic.h"
#include "flow/TransitionCamera.h"
#include "flow/VaroManageLevels.h"
#include "platform/audio/AudioSource.h"
#include "support/EngineFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

// The root scene's music follows the level manager: the level's group, then the cinematic's,
// each after the other has faded out.
class ShippedMusicTest : public EngineTest {
protected:
    // The condition is tested before each frame and once more at the end, so it must be cheap to
    // repeat and free of side effects. One that already holds costs no frame.
    bool StepUntil(const std::function<bool()>& condition, int frames = 600) {
        for (int i = 0; i < frames && !condition(); ++i) {
            Step();
        }
        return condition();
    }
    // Looks the player up afresh on each call and dereferences without checks, so the root scene
    // must be loaded and hold the group.
    FadeSound& Player(const char* group) {
        return *GetEngine()
                    .Scenes()
                    .GetSceneByName("root")
                    ->FindPath(std::string("Music/") + group + "/Player")
                    ->GetComponent<FadeSound>();
    }
};

TEST_F(ShippedMusicTest, TheMusicFollowsTheSceneKind) {
    ASSERT_NE(GetEngine().Scenes().LoadSceneNow("root", LoadMode::Single), nullptr);
    VaroManageLevels* levels = VaroManageLevels::Single();
    ASSERT_NE(levels, nullptr);
    ASSERT_NE(VaroManageMusic::Single(), nullptr);
    levels->LoadLevel("CameraTest", 0, 0, TransitionCamera::ETransition::fade);
    ASSERT_TRUE(StepUntil([&] { return Player("Level").currentState == FadeSound::State::Playing; }));
    EXPECT_TRUE(Player("Level").audios.front().item->IsPlaying());
    EXPECT_EQ(Player("Menu").currentState, FadeSound::State::Wait);

    // Lets the first transition finish, so the cinematic's does not overlap it.
    ASSERT_TRUE(StepUntil([&] { return !levels->TransitionRunning(); }));
    levels->LoadCinematic("Sandbox", 1, TransitionCamera::ETransition::fade);
    // Waits for FadeIn rather than Playing, to look at the level's music right at the handover.
    ASSERT_TRUE(StepUntil([&] { return Player("Cinematic").currentState == FadeSound::State::FadeIn; }));
    // faded out to the end before
    EXPECT_TRUE(Player("Level").IsSilent());
    EXPECT_EQ(Player("Level").audios.front().item->volume, 0.0f);
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
