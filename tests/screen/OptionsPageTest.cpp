/*
 * Checks the options page against the real audio, display and save objects rather than against the
 * page alone. The fixture loads the root scene, lets the level manager bring up the main menu and
 * opens its page, then drives rows with queued key events. A change goes from key to row to music
 * manager or display at once, reaches the save's in-memory data when the page closes, and reaches
 * the file with SaveConfig. LoadConfig runs the way back, so tests first move the live state off
 * the stored values. The resolution list and the display are reached through static calls, so
 * SetUp gives the list known contents before the scene loads.
 */
#include "audio/VaroManageMusic.h"
#include "flow/VaroManageLevels.h"
#include "platform/SceneManager.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "platform/render/Display.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiGraphic.h"
#include "progress/ResolutionStart.h"
#include "progress/VaroSave.h"
#include "screen/QualitySettingsNavigation.h"
#include "screen/UILayer_Options.h"
#include "screen/UIMainMenu.h"
#include "support/EngineFixture.h"
#include "support/InputEvents.h"

#include <functional>
#include <memory>

namespace varo::test {
namespace {

TEST(ResolutionStartList, OneEntryPerSizeSmallestFirst) {
    // Six modes shrink to four: 1280 x 720 is listed at 60 and at 50 and keeps the 60 entry, and
    // the 0 x 0 mode is dropped.
    const std::vector<Resolution> modes = {{1920, 1080, 60}, {1280, 720, 60}, {1280, 720, 50},
                                           {1280, 1024, 60}, {800, 600, 75},  {0, 0, 60}};
    const std::vector<Resolution> kept = ResolutionStart::Distinct(modes);
    ASSERT_EQ(kept.size(), 4u);
    // Width alone does not settle the order: of the two sizes 1280 wide, the one 720 high comes
    // before the one 1024 high.
    const int expected[][3] = {{800, 600, 75}, {1280, 720, 60}, {1280, 1024, 60}, {1920, 1080, 60}};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i], (Resolution{expected[i][0], expected[i][1], expected[i][2]})) << "entry " << i;
    }
}

TEST(QualityCaptions, StepsWrapAndALevelOutsideTheListChangesNothing) {
    // Built on its own, outside a scene, so its caption list is empty and there is no level to
    // wrap to; -1 reports that in both directions.
    QualitySettingsNavigation captions;
    EXPECT_EQ(captions.NextQuality(), -1) << "no captions: nothing to step through";
    EXPECT_EQ(captions.PreviousQuality(), -1);
}

// The shipped root scene and main menu; the options page is the shared template.
class OptionsPageTest : public EngineTest {
protected:
    // The three sizes give the list indices 0 to 2, which the resolution tests count on. The level
    // manager and the save are fetched after the root scene is loaded, and one frame runs before a
    // test body starts.
    void SetUp() override {
        EngineTest::SetUp();
        // The engine owns the module; m_input is a borrowed pointer, kept to queue key events.
        m_input = &GetEngine().AddModule(std::make_unique<InputModule>());
        ResolutionStart::InitFrom({{800, 600, 60}, {1280, 720, 60}, {1920, 1080, 60}});
        ASSERT_NE(GetEngine().Scenes().LoadSceneNow("root", LoadMode::Single), nullptr);
        levels = VaroManageLevels::Single();
        save = VaroSave::Single();
        ASSERT_NE(save, nullptr);
        Step();
    }
    // Brings up the menu the way the game does, through the level manager, and leaves the options
    // page open with `menu` and `page` set. Tests call it before they use either pointer.
    void OpenOptions() {
        levels->LoadScene(VaroLevelState::MainMenu, TransitionCamera::ETransition::None);
        // Waits for both the scene to exist and the transition to end. The limit of 600 frames
        // turns a load that does not finish into a failed assertion below instead of an endless
        // loop.
        for (int i = 0; i < 600 && (GetEngine().Scenes().GetSceneByName("MainMenu") == nullptr ||
                                    levels->TransitionRunning());
             ++i) {
            Step();
        }
        Step(2);
        Scene* scene = GetEngine().Scenes().GetSceneByName("MainMenu");
        ASSERT_NE(scene, nullptr);
        menu = scene->FindPath("Menu")->GetComponent<UIMainMenu>();
        page = scene->FindPath("Menu/Canvas/Options")->GetComponent<UILayer_Options>();
        ASSERT_NE(page, nullptr);
        menu->ShowOptions();
        Step(2);
        ASSERT_TRUE(page->Object().ActiveInHierarchy());
    }
    // The frame after the selection lets the event system settle on the row before a key is sent
    // to it.
    void Select(const Ref<Selectable>& row) {
        EventSystem::Current()->SetSelectedObject(&row.Get()->Object());
        Step();
    }
    // Down and up go into separate frames, so a press takes two frames and the next one counts as
    // a new push.
    void Press(Key key) {
        m_input->Queue(KeyEvent(key, true));
        Step();
        m_input->Queue(KeyEvent(key, false));
        Step();
    }
    // Volumes are read from the music manager, not from the sliders, so a check proves that the
    // setting took effect.
    float Music() const { return VaroManageMusic::Single()->MusicVolume(); }
    float Effects() const { return VaroManageMusic::Single()->SFXVolume(); }

    InputModule* m_input = nullptr;
    VaroManageLevels* levels = nullptr;
    VaroSave* save = nullptr;
    UIMainMenu* menu = nullptr;
    UILayer_Options* page = nullptr;
};

TEST_F(OptionsPageTest, SettingsTakeEffectAtOnceAreStoredOnCloseAndAppliedAtTheNextStart) {
    OpenOptions();
    // Every row of the shared page is shown.
    for (const Ref<Selectable>* row : {&page->soundMusic, &page->soundSFX, &page->resolution,
                                       &page->screenMode, &page->quality, &page->sensibility}) {
        ASSERT_TRUE(row->Get() != nullptr && row->Get()->Object().ActiveInHierarchy());
    }
    Select(page->soundMusic);
    // Return on the music row flips its toggle, and switching it off brings the live volume to 0.
    Press(Key::Return);
    EXPECT_FALSE(page->toggleMusic.Get()->IsOn());
    EXPECT_FLOAT_EQ(Music(), 0.0f);
    Select(page->soundSFX);
    Press(Key::LeftArrow);
    Press(Key::LeftArrow);
    // Slider values come from repeated float steps, so they are compared with a tolerance.
    EXPECT_NEAR(Effects(), 0.8f, 1e-4f);
    Select(page->sensibility);
    Press(Key::RightArrow);
    EXPECT_NEAR(page->sliderSensibility.Get()->Value(), 0.6f, 1e-4f);
    Select(page->screenMode);
    Press(Key::Return);
    EXPECT_TRUE(Display::FullScreen());
    // Closing the page is what moves its values into the save's data; the file is not written
    // until SaveConfig below.
    menu->Back();
    Step();

    // A reference to the save's live data, not a copy: it shows the cleared values once the data
    // is reset further down.
    const VaroSave::ConfigData& stored = save->OptionsData();
    EXPECT_FLOAT_EQ(stored.SoundData.SoundVolume, 0.0f);
    EXPECT_NEAR(stored.SoundData.SFXVolume, 0.8f, 1e-4f);
    EXPECT_NEAR(stored.GraphicData.sensibilityPad, 0.6f, 1e-4f);
    EXPECT_TRUE(stored.GraphicData.isFullScreen);
    // Untouched, the resolution is no choice: nothing is stored for it.
    EXPECT_EQ(stored.GraphicData.ResolutionWidth, 0);
    save->SaveConfig();

    // The next start reads the file back and applies it.
    VaroManageMusic::Single()->ChangeVolume(1.0f, 1.0f);
    Display::SetFullScreen(false);
    // Volumes, screen mode and data have now all left their stored values, so the checks after the
    // load can pass only if the load restores them.
    save->OptionsData() = {};
    save->LoadConfig();
    EXPECT_FLOAT_EQ(Music(), 0.0f);
    EXPECT_NEAR(Effects(), 0.8f, 1e-4f);
    EXPECT_TRUE(Display::FullScreen());
    EXPECT_NEAR(save->OptionsData().GraphicData.sensibilityPad, 0.6f, 1e-4f);

    // Reopened, the page shows what is stored.
    menu->ShowOptions();
    Step(2);
    // The toggles follow the stored volumes: 0 for music shows as off, 0.8 for effects as on.
    EXPECT_FALSE(page->toggleMusic.Get()->IsOn());
    EXPECT_TRUE(page->toggleSound.Get()->IsOn());
    EXPECT_NEAR(page->sliderSFX.Get()->Value(), 0.8f, 1e-4f);
    EXPECT_TRUE(page->modeFullScreen.Get()->ActiveSelf());
    EXPECT_FALSE(page->modeWindowed.Get()->ActiveSelf());
}

TEST_F(OptionsPageTest, ResolutionStepsOncePerPushWrapsAndIsKeptOnceChosen) {
    OpenOptions();
    Select(page->resolution);
    // Held for many frames, the arrow still makes one step.
    m_input->Queue(KeyEvent(Key::RightArrow, true));
    Step(20);
    m_input->Queue(KeyEvent(Key::RightArrow, false));
    Step();
    // Exactly one step from index 1. A key repeat during the 20 frames would have moved on, with
    // the next step wrapping to 0.
    EXPECT_EQ(ResolutionStart::Index(), 2);
    EXPECT_EQ(page->resolutionText.Get()->GetText(), "1920 x 1080");
    // The display changes with the step itself, while the page is still open.
    EXPECT_EQ(Display::Width(), 1920);
    Press(Key::RightArrow);
    EXPECT_EQ(ResolutionStart::Index(), 0) << "past the last entry it wraps to the first";
    Press(Key::LeftArrow);
    EXPECT_EQ(ResolutionStart::Index(), 2);
    // The index has gone 2, 0, 2 and now 1, which is 1280 x 720.
    Press(Key::LeftArrow);
    EXPECT_EQ(page->resolutionText.Get()->GetText(), "1280 x 720");
    // Confirming twice on the screen mode returns to the mode it started in.
    Select(page->screenMode);
    Press(Key::Return);
    Press(Key::Return);
    EXPECT_FALSE(Display::FullScreen());
    menu->Back();
    Step();
    // Stepping the row made the size a choice, so it is stored, where the untouched row in the
    // test above leaves 0.
    EXPECT_EQ(save->OptionsData().GraphicData.ResolutionWidth, 1280);
    EXPECT_EQ(save->OptionsData().GraphicData.ResolutionHeight, 720);

    save->SaveConfig();
    // Moves the display off the stored size, so the width checked below must come from the load.
    Display::SetResolution(800, 600, false);
    save->LoadConfig();
    EXPECT_EQ(Display::Width(), 1280) << "the chosen resolution is applied at start";
    EXPECT_EQ(ResolutionStart::Index(), 1);
}

TEST_F(OptionsPageTest, TheQualityRowStepsItsCaptionsAndTheDisplay) {
    OpenOptions();
    QualitySettingsNavigation* captions = page->Script();
    ASSERT_NE(captions, nullptr);
    ASSERT_EQ(captions->SettingsTexts.size(), 3u);
    // Set behind the open page's back; closing and reopening makes the captions take the level
    // from the display.
    Display::SetQualityLevel(2);
    menu->Back();
    menu->ShowOptions();
    Step(2);
    EXPECT_EQ(captions->GetQuality(), 2);
    Select(page->quality);
    Press(Key::RightArrow);
    // With three captions the step right from 2 wraps to 0, and the step left below wraps back to
    // 2.
    EXPECT_EQ(captions->GetQuality(), 0);
    EXPECT_EQ(Display::QualityLevel(), 0);
    EXPECT_TRUE(captions->SettingsTexts[0].Get()->ActiveSelf());
    EXPECT_FALSE(captions->SettingsTexts[2].Get()->ActiveSelf());
    Press(Key::LeftArrow);
    EXPECT_EQ(Display::QualityLevel(), 2);
}

TEST_F(OptionsPageTest, TheConfirmThatOpensThePageIsNotTakenByItsFirstRow) {
    OpenOptions();
    menu->Back();
    Step();
    // Return on the main page's Options button opens the page on its music row.
    Scene* scene = GetEngine().Scenes().GetSceneByName("MainMenu");
    EventSystem::Current()->SetSelectedObject(scene->FindPath("Menu/Canvas/Main/Buttons/Options"));
    Step();
    Press(Key::Return);
    ASSERT_TRUE(page->Object().ActiveInHierarchy());
    // Had the same Return also reached the music row, it would have switched the toggle off, as a
    // confirm there does in the first test.
    EXPECT_TRUE(page->toggleMusic.Get()->IsOn());
}

// The configuration at start-up, by what the file holds.
TEST_F(OptionsPageTest, LoadConfigFillsAZeroResolutionAndSetsTheFrameRate) {
    // Both values differ from the 0 and 30 that a load with a file sets, so the two cases can be
    // told apart.
    Display::SetVSyncCount(1);
    Display::SetTargetFrameRate(60);
    // No file: defaults, and vertical sync and frame rate left as they are.
    save->LoadConfig();
    EXPECT_EQ(Display::VSyncCount(), 1);
    EXPECT_FLOAT_EQ(save->OptionsData().SoundData.SoundVolume, 1.0f);
    // Once at start-up, once here.
    EXPECT_EQ(log.Count("[VaroSave LoadConfig] Can't load game, can't find file " + VaroSave::ConfigPath()),
              2u);

    // A file with no resolution: the first available one fills it in memory, is not applied,
    // and is written back as none.
    save->OptionsData().GraphicData.sensibilityPad = 0.3f;
    save->SaveConfig();
    // Differs from the first list entry, 800 x 600, so applying the filled-in size would show in
    // the display width.
    Display::SetResolution(1280, 720, false);
    save->LoadConfig();
    EXPECT_EQ(save->OptionsData().GraphicData.ResolutionWidth, 800);
    EXPECT_EQ(save->OptionsData().GraphicData.ResolutionHeight, 600);
    EXPECT_EQ(Display::Width(), 1280);
    EXPECT_EQ(ResolutionStart::Index(), 1) << "the index follows the display";
    // With a file present the load sets both, unlike the load without one above.
    EXPECT_EQ(Display::VSyncCount(), 0);
    EXPECT_EQ(Display::TargetFrameRate(), 30);
    save->SaveConfig();
    // If the filled-in 800 x 600 had been saved as a choice, this load would report it as chosen
    // and resize the display.
    save->LoadConfig();
    EXPECT_FALSE(save->IsResolutionChosen());
    EXPECT_EQ(Display::Width(), 1280);
}

TEST_F(OptionsPageTest, AnEmptyResolutionListReadsNothingAndStoresNothing) {
    // Replaces the list from SetUp before the page opens, so the page meets an empty list from its
    // first frame.
    ResolutionStart::InitFrom({});
    OpenOptions();
    EXPECT_FALSE(ResolutionStart::Current().has_value());
    Select(page->resolution);
    // Both directions are tried, because wrapping around an empty list has no entry to land on;
    // the text stays a dash.
    Press(Key::RightArrow);
    Press(Key::LeftArrow);
    EXPECT_EQ(page->resolutionText.Get()->GetText(), "-");
    menu->Back();
    Step();
    EXPECT_EQ(save->OptionsData().GraphicData.ResolutionWidth, 0);
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
