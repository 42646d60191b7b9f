/*
 * Exercises sound effects from three sides: SFXSound groups that scale their sources by the
 * manager's effects volume, the shared SFXSoundPool that lends sources to one-shot sounds, and
 * AudioRock's rolling and impact sounds. Groups and pool both take their volume from
 * VaroManageMusic, so those tests create a manager and step frames for it to reach them. The rock
 * is driven by direct calls, with no frames run.
 */
#include "audio/AudioRock.h"
#include "audio/SFXSound.h"
#include "audio/SFXSoundPool.h"
#include "audio/VaroManageMusic.h"
#include "platform/audio/AudioSource.h"
#include "screen/SelectableSound.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

class SoundEffectsTest : public EngineTest {
protected:
    static std::shared_ptr<const AudioClip> Clip(float seconds) {
        return std::make_shared<const AudioClip>(
            "Beep", 1, std::vector<float>(static_cast<std::size_t>(seconds * kMixRate), 0.3f));
    }
    // The source is set up before SFXSound is added, because adding the group is what clears
    // playOnCreation and takes the source's volume as the designed one.
    SFXSound& Group(const char* name, float designed) {
        SceneObject& o = Make(name);
        AudioSource& source = o.AddComponent<AudioSource>();
        source.volume = designed;
        source.playOnCreation = true;
        return o.AddComponent<SFXSound>();
    }
};

// Effective volume is designed volume times effects volume: 0.6 * 0.5 = 0.3 for the group's own
// source and 0.8 * 0.5 = 0.4 for the one added later.
TEST_F(SoundEffectsTest, GroupsPlayAtDesignedVolumeUntilTheManagerGivesTheEffectsVolume) {
    SFXSound& early = Group("Early", 0.6f);
    AudioSource& source = *early.Object().GetComponent<AudioSource>();
    EXPECT_FALSE(source.playOnCreation);
    Step(3);
    EXPECT_FLOAT_EQ(source.volume, 0.6f);
    VaroManageMusic& manager = Make("Music").AddComponent<VaroManageMusic>();
    manager.SetSFXVolume(0.5f);
    manager.m_SFXVolume = 0.5f;
    Step(2);
    EXPECT_TRUE(early.init);
    EXPECT_FLOAT_EQ(source.volume, 0.3f);
    EXPECT_EQ(early.sfxSound.size(), 1u); // its own source is recorded once
    EXPECT_EQ(manager.RegisteredSFXCount(), 1u);

    // A source added later plays at the current volume; a destroyed one leaves the group.
    AudioSource& extra = Make("Extra").AddComponent<AudioSource>();
    extra.volume = 0.8f;
    early.AddSource(&extra);
    EXPECT_FLOAT_EQ(extra.volume, 0.4f);
    SceneObject::Destroy(&Make("Gone").AddComponent<AudioSource>());
    SceneObject::Destroy(&extra.Object());
    // The count is read after a frame, once the destroyed source is gone.
    Step();
    manager.ChangeVolume(1.0f, 0.0f);
    EXPECT_EQ(early.sfxSound.size(), 1u);
    EXPECT_FLOAT_EQ(source.volume, 0.0f);

    SceneObject::Destroy(&early.Object());
    Step();
    EXPECT_EQ(manager.RegisteredSFXCount(), 0u);
}

// With 0.1 s clips and 1/60 s frames, a source is still lent after 5 frames (0.083 s) and back
// after 7 (0.117 s).
TEST_F(SoundEffectsTest, ThePoolGrowsForOverlappingSoundsAndTakesSourcesBackByClipLength) {
    VaroManageMusic& manager = Make("Music").AddComponent<VaroManageMusic>();
    Step();
    manager.ChangeVolume(1.0f, 0.0f); // effects off
    const ClipHandle beep(Clip(0.1f));
    SFXSoundPool& pool = SFXSoundPool::single();
    EXPECT_EQ(pool.Object().Name(), "SoundSFX Pool");
    EXPECT_EQ(&SFXSoundPool::single(), &pool);
    pool.PlaySound(beep);
    pool.PlaySound(beep);
    EXPECT_EQ(pool.SourceCount(), 2u);
    // Two sources are still lent, so a third overlapping sound makes the pool add one.
    pool.PlaySound(beep);
    EXPECT_EQ(pool.SourceCount(), 3u);
    for (AudioSource* s : pool.Object().GetComponents<AudioSource>()) {
        EXPECT_EQ(s->volume, 0.0f); // silent, including the sources the pool added
        EXPECT_TRUE(s->IsPlaying());
    }
    Step(5); // 0.083 s: still lent
    EXPECT_EQ(pool.LentCount(), 3u);
    Step(2); // past 0.1 s of frame time
    EXPECT_EQ(pool.LentCount(), 0u);
    pool.PlaySound(beep);
    EXPECT_EQ(pool.SourceCount(), 3u); // reused, never shrunk
    pool.PlaySound(ClipHandle());      // a missing clip plays nothing
    EXPECT_EQ(pool.LentCount(), 1u);
    SFXSoundPool::KillThemAll();
    EXPECT_EQ(pool.LentCount(), 0u);
}

TEST_F(SoundEffectsTest, InterfaceSoundsGoThroughThePool) {
    // The button refers to its sound by name, so the clip must be in the library before
    // PlaySubmit.
    AudioClipLibrary::Add(std::make_shared<const AudioClip>("Click", 1, std::vector<float>(4410, 0.2f)));
    SelectableSound& sound = Make("Button").AddComponent<SelectableSound>();
    sound.onSubmit = "Click";
    sound.PlaySubmit();
    // The test never calls single() itself, so a pool found here came with PlaySubmit.
    ASSERT_NE(SFXSoundPool::Existing(), nullptr);
    EXPECT_EQ(SFXSoundPool::Existing()->LentCount(), 1u);
}

TEST_F(SoundEffectsTest, TheRockRollsAboveOneUnitPerSecondAndSoundsHardImpacts) {
    SceneObject& o = Make("Rock");
    // The order of these two matters: the first source carries the rolling loop, the second the
    // impacts.
    AudioSource& rolling = o.AddComponent<AudioSource>();
    AudioSource& hit = o.AddComponent<AudioSource>();
    AudioRock& rock = o.AddComponent<AudioRock>();
    rock.audioLoop = ClipHandle(Clip(1.0f));
    rock.audioHit = ClipHandle(Clip(0.2f));
    // Impact strength maps to volume: 15 lies halfway between 10 and 20, giving 0.2 + 0.5 * 0.8 =
    // 0.6. A strength of exactly 10 stays silent.
    rock.hitVolumeScale = Curve::Linear(10.0f, 0.2f, 20.0f, 1.0f);

    // The threshold is strict and ignores direction: 1.0 does not start the loop, -1.01 does.
    // Slowing down pauses the loop instead of stopping it, and speed resumes it.
    rock.UpdateRolling(1.0f);
    EXPECT_FALSE(rolling.IsPlaying());
    rock.UpdateRolling(-1.01f);
    EXPECT_TRUE(rolling.IsPlaying());
    EXPECT_TRUE(rolling.loop);
    rock.UpdateRolling(0.5f);
    EXPECT_TRUE(rolling.IsPaused());
    rock.UpdateRolling(2.0f);
    EXPECT_TRUE(rolling.IsPlaying());

    rock.Impact(10.0f);
    EXPECT_FALSE(hit.IsPlaying());
    rock.Impact(15.0f);
    EXPECT_TRUE(hit.IsPlaying());
    EXPECT_NEAR(hit.volume, 0.6f, 1e-4f);
}

} // namespace
} // namespace varo::test
