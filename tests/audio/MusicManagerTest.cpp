#include "audio/FadeSound.h"
#include "audio/SFXSound.h"
#include "audio/VaroManageMusic.h"
#include "platform/audio/AudioSource.h"
#include "progress/VaroSave.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

using S = VaroLevelState;
using F = FadeSound::State;

TEST(MusicVolumeTest, PercentsBecomeDecibelsByTheNaturalLogarithm) {
    const std::pair<float, float> cases[] = {{1.0f, 0.0f},     {0.5f, -13.863f},  {0.25f, -27.726f},
                                             {0.1f, -46.052f}, {0.0999f, -80.0f}, {0.0f, -80.0f},
                                             {-1.0f, -80.0f}};
    for (auto [linear, db] : cases) {
        EXPECT_NEAR(VaroManageMusic::PercentToDecibel(linear), db, 1e-3f) << linear;
    }
}

// Frames are 1/60 s; every fade lasts 0.5 s (30 frames).
class MusicManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_levelSource = VaroManageMusic::CurrentSceneKindSource();
        VaroManageMusic::SetSceneKindSource([this] { return std::optional<MusicSceneKind>(kind); });
        clip = std::make_shared<const AudioClip>("Tune", 1, std::vector<float>(kMixRate * 4, 0.5f));
        menu = &Group("Menu");
        map = &Group("Map");
        level = &Group("Level");
        intro = &Group("Intro");
        manager = &Make("Music").AddComponent<VaroManageMusic>();
        manager->m_MainMenuMusic = menu;
        manager->m_WorldMapMusic = map;
        manager->m_Intro = intro;
        manager->m_WorldsMusic = {level};
    }
    void TearDown() override {
        VaroManageMusic::SetSceneKindSource(m_levelSource);
        EngineTest::TearDown();
    }
    SceneObject& Group(const char* name, float fade = 0.5f) {
        SceneObject& group = Make(name);
        SceneObject& player = Make(std::string(name) + "Player", &group);
        AudioSource& source = player.AddComponent<AudioSource>();
        source.clip = ClipHandle(clip);
        source.loop = true;
        source.volume = 0.0f;
        FadeSound& fade_ = player.AddComponent<FadeSound>();
        fade_.fadeIn = fade;
        fade_.fadeOut = fade;
        DataEnum_Source_Volume entry;
        entry.item = &source;
        entry.delay = 0.8f; // the source's relative volume
        fade_.audios.push_back(entry);
        return group;
    }
    static FadeSound& Player(SceneObject* group) { return *group->Child(0)->GetComponent<FadeSound>(); }
    static AudioSource& Source(SceneObject* group) { return *group->Child(0)->GetComponent<AudioSource>(); }

    MusicSceneKind kind{S::MainMenu, -1};
    std::shared_ptr<const AudioClip> clip;
    SceneObject* menu = nullptr;
    SceneObject* map = nullptr;
    SceneObject* level = nullptr;
    SceneObject* intro = nullptr;
    VaroManageMusic* manager = nullptr;

private:
    VaroManageMusic::SceneKindSource m_levelSource;
};

TEST_F(MusicManagerTest, TheNextMusicStartsOnceTheLastHasFadedOut) {
    Step(40);
    EXPECT_EQ(Player(menu).currentState, F::Playing);
    EXPECT_NEAR(Source(menu).volume, 0.8f, 1e-4f);

    kind = {S::SplashScreen, -1}; // the same group: no fade
    Step(5);
    EXPECT_EQ(Player(menu).currentState, F::Playing);

    kind = {S::WorldMap, -1};
    Step(15);
    EXPECT_EQ(Player(menu).currentState, F::FadeOut);
    EXPECT_FALSE(Source(map).IsPlaying());
    Step(20);
    EXPECT_FALSE(Source(menu).IsPlaying()); // faded out and stopped
    EXPECT_TRUE(Source(map).IsPlaying());
    Step(40);
    EXPECT_EQ(Player(map).currentState, F::Playing);

    kind = {S::Level, 3}; // no such level group: the map music stays
    Step(40);
    EXPECT_EQ(Player(map).currentState, F::Playing);
    EXPECT_EQ(Player(level).currentState, F::Wait);
}

// Two changes within one fade-out: the group chosen first never plays, the last one plays once,
// and only after the old music is silent.
TEST_F(MusicManagerTest, TwoChangesDuringAFadeOutStartOnlyTheLast) {
    Step(40);
    kind = {S::WorldMap, -1};
    Step(5);
    kind = {S::Level, 0};
    Step(5);
    EXPECT_EQ(Player(menu).currentState, F::FadeOut);
    EXPECT_FALSE(Source(level).IsPlaying());
    Step(30);
    EXPECT_FALSE(Source(menu).IsPlaying());
    EXPECT_FALSE(Source(map).IsPlaying());
    EXPECT_EQ(Player(map).currentState, F::Wait);
    Step(40);
    EXPECT_EQ(Player(level).currentState, F::Playing);

    // The music still follows later changes (nothing is left waiting for the unplayed group).
    kind = {S::MainMenu, -1};
    Step(80);
    EXPECT_EQ(Player(menu).currentState, F::Playing);
    EXPECT_EQ(Player(level).currentState, F::Wait);
}

TEST_F(MusicManagerTest, ARedirectedFadeGoesOnFromTheCurrentVolume) {
    FadeSound& p = Player(intro);
    p.FadeIn();
    Step(10); // a third of the way in
    const float before = Source(intro).volume;
    p.FadeOut();
    float previous = before;
    float largestStep = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Step();
        largestStep = std::max(largestStep, std::fabs(Source(intro).volume - previous));
        previous = Source(intro).volume;
    }
    // A third of the fade-in had run, so the fade-out takes a third of its length, smoothly.
    EXPECT_LT(largestStep, 0.8f / 30.0f * 1.6f);
    EXPECT_EQ(p.currentState, F::Wait);
    EXPECT_FALSE(Source(intro).IsPlaying());

    // Requests that repeat the current direction do nothing; zero-length fades take one frame.
    p.FadeOut();
    EXPECT_FALSE(p.started);
    p.fadeIn = 0.0f;
    p.FadeIn();
    Step();
    EXPECT_EQ(p.currentState, F::Playing);
    EXPECT_NEAR(Source(intro).volume, 0.8f, 1e-4f);
}

TEST_F(MusicManagerTest, VolumesReachTheMixersAndTheGroups) {
    Step(40);
    manager->ChangeVolume(0.05f, 0.05f);
    EXPECT_EQ(Mixer::Group("Music")->VolumeDb(), -80.0f);
    EXPECT_EQ(Mixer::Group("SFX")->VolumeDb(), -80.0f);
    EXPECT_NEAR(Player(menu).volumeMax, 0.05f, 1e-6f);
    EXPECT_NEAR(Source(menu).volume, 0.04f, 1e-5f); // playing: at once, times the relative volume
    manager->ChangeVolume(0.5f, 1.0f);
    EXPECT_NEAR(Mixer::Group("Music")->VolumeDb(), -13.863f, 1e-3f);
    for (SceneObject* g : {menu, map, level}) {
        EXPECT_NEAR(Player(g).volumeMax, 0.5f, 1e-6f) << g->Name();
    }
    EXPECT_EQ(Player(intro).volumeMax, 1.0f); // the intro group is not among those updated
    Player(menu).ChangeMaxVolume(3.0f);
    EXPECT_EQ(Player(menu).volumeMax, 1.0f);
}

// The options' volumes: read from the configuration into the manager, written back from it.
TEST_F(MusicManagerTest, VolumesRoundTripThroughTheConfiguration) {
    VaroSave& save = Make("Save").AddComponent<VaroSave>();
    Step();
    manager->ChangeVolume(0.5f, 0.25f);
    save.SaveConfig();
    manager->ChangeVolume(1.0f, 1.0f);
    save.LoadConfig();
    EXPECT_NEAR(manager->MusicVolume(), 0.5f, 1e-6f);
    EXPECT_NEAR(manager->SFXVolume(), 0.25f, 1e-6f);
    EXPECT_NEAR(Mixer::Group("SFX")->VolumeDb(), -27.726f, 1e-3f);
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
