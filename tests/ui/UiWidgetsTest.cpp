/*
 * Drives buttons, toggles, sliders and drop-downs with simulated pointer and key input and checks
 * their values, looks, selection and events. Where scene JSON binds control events to operations,
 * a probe component writes the calls down as text, so that one comparison covers order, operation
 * and argument. Controls made in code report their changes to listeners instead. The base fixture
 * supplies the canvas, the log and the list of load problems; positions are screen coordinates
 * with y growing upwards.
 */
#include "platform/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "ui/UiFixture.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace varo {

// Receives the calls that scene data binds to interface events.
class UiBindingProbe : public Component {
public:
    std::vector<std::string> calls;
    void Hit() { calls.push_back("hit"); }
    void TakeInt(int v) { calls.push_back("int " + std::to_string(v)); }
    void TakeFloat(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "float %.2f", static_cast<double>(v));
        calls.push_back(text);
    }
    void TakeBool(bool v) { calls.push_back(v ? "bool true" : "bool false"); }
    void TakeString(std::string v) { calls.push_back("string " + v); }
    void TakeObject(SceneObject* o) { calls.push_back("object " + (o ? o->Name() : std::string("none"))); }
};

VARO_REGISTER_COMPONENT(UiBindingProbe) {
    // Scene data finds these methods by the quoted names, so a renamed operation must be changed
    // in the JSON of the tests below as well.
    type.Operation("Hit", &UiBindingProbe::Hit)
        .Operation("TakeInt", &UiBindingProbe::TakeInt)
        .Operation("TakeFloat", &UiBindingProbe::TakeFloat)
        .Operation("TakeBool", &UiBindingProbe::TakeBool)
        .Operation("TakeString", &UiBindingProbe::TakeString)
        .Operation("TakeObject", &UiBindingProbe::TakeObject);
}

namespace test {
namespace {

using UiWidgetTest = UiTest;

// Go is anchored and pivoted at its lower left corner, so it covers x 100 to 200 and y 100 to 140,
// and a click at (150, 120) lands in its middle. Its bindings go through the kinds of argument,
// from none to an object path. One names the component that has the operation; the others leave
// the component to be found on the target.
constexpr const char* kBoundScene = R"({"objects": [
  {"name": "Receiver", "components": [{"type": "UiBindingProbe"}]},
  {"name": "Screen", "components": [{"type": "Canvas"}], "children": [
    {"name": "Go", "position": [100, 100],
     "components": [{"type": "RectTransform", "anchorLow": [0, 0], "anchorHigh": [0, 0], "pivot": [0, 0],
                     "sizeOffset": [100, 40]},
                    {"type": "UiImage"},
                    {"type": "Button", "clicked": [
                      {"target": "Receiver", "operation": "Hit"},
                      {"target": "Receiver", "component": "UiBindingProbe", "operation": "TakeInt", "argument": 2},
                      {"target": "Receiver", "operation": "TakeFloat", "argument": 0.5},
                      {"target": "Receiver", "operation": "TakeBool", "argument": true},
                      {"target": "Receiver", "operation": "TakeString", "argument": "yes"},
                      {"target": "Receiver", "operation": "TakeObject", "argument": {"object": "Screen/Go"}}]}]},
    {"name": "Level", "components": [
      {"type": "Slider", "valueChanged": [{"target": "Receiver", "operation": "TakeFloat", "passValue": true}]}]}]}]})";

TEST_F(UiWidgetTest, ButtonRunsSceneBindingsWithTheirArgumentsThenCodeListeners) {
    Scene& scene = LoadSceneJson(kBoundScene);
    ASSERT_TRUE(problems.empty()) << problems.front().Text();
    auto* probe = scene.FindPath("Receiver")->GetComponent<UiBindingProbe>();
    auto* button = scene.FindPath("Screen/Go")->GetComponent<Button>();
    int listened = 0;
    const int id =
        button->clicked.Listen([&] { probe->calls.push_back("listener " + std::to_string(++listened)); });

    Click(150, 120);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"hit", "int 2", "float 0.50", "bool true", "string yes",
                                                      "object Go", "listener 1"}));
    button->clicked.Unlisten(id);
    probe->calls.clear();
    Click(150, 120);
    EXPECT_EQ(probe->calls.size(), 6u);

    probe->calls.clear();
    // With passValue the slider's new value goes to the operation in place of a fixed argument.
    scene.FindPath("Screen/Level")->GetComponent<Slider>()->SetValue(0.25f);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"float 0.25"}));
    EXPECT_EQ(Errors(), 0u);

    // A target destroyed since loading is reported when the binding runs.
    SceneObject::DestroyImmediate(scene.FindPath("Receiver"));
    button->Press();
    EXPECT_TRUE(log.Contains("UI binding \"Hit\": the target object is missing", LogLevel::Error));
}

TEST_F(UiWidgetTest, BadBindingsAreLoadProblemsNamingTheField) {
    LoadSceneJson(R"({"objects": [
      {"name": "Receiver", "components": [{"type": "UiBindingProbe"}]},
      {"name": "B", "components": [{"type": "Button", "clicked": [
        {"target": "Receiver", "operation": "Nope"},
        {"target": "Nowhere", "operation": "Hit"},
        {"target": "Receiver", "operation": "TakeInt", "argument": [1, 2]},
        {"target": "Receiver", "component": "Button", "operation": "Hit"},
        {"operation": "Hit"}]}]}]})");
    std::vector<std::string> texts;
    for (const LoadProblem& p : problems) {
        texts.push_back(p.field + ": " + p.message);
    }
    ASSERT_EQ(texts.size(), 5u);
    // The order is that of discovery, not of the list. A malformed argument (entry 2) and an
    // absent target (entry 4) show up while the bindings are read; the targets of entries 0, 1 and
    // 3 are looked up later, once the scene's objects exist.
    EXPECT_EQ(texts[0],
              "Button.clicked[2].argument: expected null, a bool, a number, a string or {\"object\": path}");
    EXPECT_EQ(texts[1], "Button.clicked[4]: a binding needs a \"target\"");
    EXPECT_EQ(
        texts[2],
        "Button.clicked[0].target: no component of the target has the operation \"Nope\" (\"Receiver\")");
    EXPECT_EQ(texts[3], "Button.clicked[1].target: broken reference \"Nowhere\"");
    EXPECT_EQ(texts[4], "Button.clicked[3].target: the target has no component Button (\"Receiver\")");
}

// Templates from tests/data/ui/templates.
class UiTemplateBindingTest : public EngineTest {
protected:
    EngineConfig MakeConfig() override {
        EngineConfig config = EngineTest::MakeConfig();
        // The other settings stay those of the base fixture; the data directory is moved so that
        // the template named in the scene is found.
        config.dataDir = TestDataDir() / "ui";
        return config;
    }
};

TEST_F(UiTemplateBindingTest, ANodeReplacesTheBindingsOfItsTemplate) {
    // The template's binding is read first and resolved only once the whole scene exists; the
    // node's longer list replaces it before then.
    Scene& scene = LoadSceneJson(R"({"objects": [{"name": "B", "template": "UiBoundButton", "components": [
      {"type": "Button", "clicked": [{"target": "B", "operation": "TakeInt", "argument": 1},
                                     {"target": "B", "operation": "TakeInt", "argument": 2},
                                     {"target": "B", "operation": "TakeInt", "argument": 3}]}]}]})");
    ASSERT_TRUE(problems.empty()) << problems.front().Text();
    SceneObject* b = scene.FindPath("B");
    b->GetComponent<Button>()->Press();
    // The node lists nothing but a Button, so the probe comes from the template. Exactly three
    // calls show that the template's own binding was dropped and not run as a fourth.
    EXPECT_EQ(b->GetComponent<UiBindingProbe>()->calls,
              (std::vector<std::string>{"int 1", "int 2", "int 3"}));
}

TEST_F(UiWidgetTest, SelectableLookFollowsPointerSelectionAndInteractability) {
    auto& button = Widget<Button>("Button", *canvasObject, {100, 100, 100, 50});
    auto* image = button.GetComponent<UiImage>();
    int clicks = 0;
    button.clicked.Listen([&] { ++clicks; });
    auto state = [&] { return button.CurrentVisualState(); };

    EXPECT_EQ(state(), VisualState::Normal);
    PointerTo(150, 125);
    EXPECT_EQ(state(), VisualState::Highlighted);
    MouseDown();
    EXPECT_EQ(state(), VisualState::Pressed);
    EXPECT_EQ(Selected(), "Button"); // a press selects a navigable control
    MouseUp();
    // The pointer is still over the button here, so being selected takes precedence over being
    // highlighted.
    EXPECT_EQ(state(), VisualState::Selected);
    EXPECT_EQ(clicks, 1);
    Selectable::RefreshAllLooks();
    EXPECT_EQ(image->Tint(), button.stateColors.selected);

    // Disabling and enabling again refreshes the look; the selection itself stays.
    button.SetEnabled(false);
    button.SetEnabled(true);
    // Disabling makes the control forget that it was selected, although the event system still
    // holds it as the selected object; the two differ until Select is called again.
    EXPECT_EQ(state(), VisualState::Normal);
    EXPECT_EQ(Selected(), "Button");
    button.Select(); // selecting it again shows it again
    EXPECT_EQ(state(), VisualState::Selected);

    button.interactable = false;
    EXPECT_EQ(state(), VisualState::Disabled);
    Click(150, 125);
    EXPECT_EQ(clicks, 1);
    button.interactable = true;
    // A group on a parent can disable the controls below it: the button's own flag is true again
    // by now, yet its state is Disabled until the group allows interaction too.
    canvasObject->AddComponent<CanvasGroup>().interactable = false;
    EXPECT_EQ(state(), VisualState::Disabled);
    Click(150, 125);
    EXPECT_EQ(clicks, 1);
    canvasObject->GetComponent<CanvasGroup>()->interactable = true;
    Click(150, 125);
    EXPECT_EQ(clicks, 2);

    // A press on nothing drops the selection; a control that is not navigable is not selected.
    Click(900, 600);
    EXPECT_EQ(Selected(), "");
    button.navigation.mode = NavigationMode::None;
    // Navigation mode None keeps the button out of the selection but not out of use: this click
    // still counts, as the third.
    Click(150, 125);
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(clicks, 3);
}

TEST_F(UiWidgetTest, TheLookGoesToTheControlsOwnGraphicAsItIsNow) {
    // Without a tint target the look goes to the object's first graphic that is not being
    // destroyed: one added later, or the next one once that goes.
    SceneObject& object = Rect("Bare", *canvasObject, {100, 100, 100, 50});
    auto& button = object.AddComponent<Button>();
    button.Select();
    Selectable::RefreshAllLooks(); // no graphic yet: nothing to tint
    auto& first = object.AddComponent<UiImage>();
    Selectable::RefreshAllLooks();
    EXPECT_EQ(first.Tint(), button.stateColors.selected);

    auto& second = object.AddComponent<UiImage>();
    // Destroy takes effect at the end of the frame, so both images are still on the object during
    // the next refresh and the dying one has to be passed over.
    SceneObject::Destroy(&first);
    Selectable::RefreshAllLooks();
    EXPECT_EQ(second.Tint(), button.stateColors.selected);
    Frame(); // the first one is gone now
    // The change of state gives the second image a new expected colour; without it, the tint left
    // from the last refresh would pass the check.
    button.interactable = false;
    Selectable::RefreshAllLooks();
    EXPECT_EQ(second.Tint(), button.stateColors.disabled);

    // This time the old image is gone before the refresh, so the look has to reach a graphic it
    // has not tinted before. The button is still selected, so making it interactable again leads
    // back to the selected colour.
    auto& third = object.AddComponent<UiImage>();
    SceneObject::Destroy(&second);
    Frame();
    button.interactable = true;
    Selectable::RefreshAllLooks();
    EXPECT_EQ(third.Tint(), button.stateColors.selected);
}

// A control of a class that adds a frame hook of its own.
class TickingButton : public Button {
public:
    int frames = 0;
    void OnFrame() override { ++frames; }
};

TEST_F(UiWidgetTest, PartsWithoutFrameHooksSaySoWhenCreatedAndASubclassKeepsItsOwn) {
    // A set bit means that the component lacks that hook; this mask is the value of one that has
    // none of the four.
    constexpr std::uint8_t all =
        Component::kHookPhysics | Component::kHookFrame | Component::kHookAfterFrame | Component::kHookGui;
    SceneObject& panel = Rect("Hidden", *canvasObject, {0, 0, 200, 200});
    auto& button = Widget<Button>("Plain", panel, {0, 0, 100, 50});
    auto& ticking = Widget<TickingButton>("Ticking", panel, {0, 60, 100, 50});
    EXPECT_EQ(panel.GetComponent<RectTransform>()->MissingHooks(), all);
    EXPECT_EQ(button.MissingHooks(), all);
    EXPECT_EQ(button.GetComponent<UiImage>()->MissingHooks(), all);
    // The frame bit has to stay clear in a subclass that overrides OnFrame, even though a plain
    // Button reports that hook as missing.
    EXPECT_EQ(ticking.MissingHooks() & Component::kHookFrame, 0);
    Frame();
    Frame();
    EXPECT_EQ(ticking.frames, 2);
    EXPECT_EQ(ticking.MissingHooks() & Component::kHookFrame, 0);
    panel.SetActive(false);
    Frame();
    panel.SetActive(true);
    Frame();
    EXPECT_EQ(ticking.frames, 3); // hidden, it waited; shown again, it runs again
}

TEST_F(UiWidgetTest, ToggleFlipsOnClickAndSubmitAndShowsItsMark) {
    auto& toggle = Widget<Toggle>("Toggle", *canvasObject, {100, 100, 100, 50});
    auto& mark = *Panel("Mark", toggle.Object(), {10, 10, 20, 20}).GetComponent<UiImage>();
    toggle.mark = &mark;
    std::vector<bool> changes;
    toggle.valueChanged.Listen([&](bool on) { changes.push_back(on); });
    Step();
    EXPECT_FALSE(mark.Enabled());

    Click(150, 125);
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(mark.Enabled());
    Tap(Key::Return); // selected by the click
    EXPECT_FALSE(toggle.IsOn());
    // The quiet setter turns the toggle on without an event, and SetOn(true) then finds nothing to
    // change, so neither call adds to the list.
    toggle.SetOnQuietly(true);
    toggle.SetOn(true);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    toggle.interactable = false;
    Click(150, 125);
    EXPECT_TRUE(toggle.IsOn());
}

TEST_F(UiWidgetTest, SliderFollowsThePointerAndMovesAlongItsDirection) {
    auto& above = Widget<Button>("Above", *canvasObject, {100, 300, 200, 20});
    auto& slider = Widget<Slider>("Slider", *canvasObject, {100, 100, 200, 20});
    slider.maximum = 10;
    slider.integersOnly = true;
    SceneObject& fill = Rect("Fill", slider.Object(), {0, 0, 0, 0});
    slider.fill = fill.GetComponent<RectTransform>();
    std::vector<float> changes;
    slider.valueChanged.Listen([&](float v) { changes.push_back(v); });

    // The slider spans x 100 to 300. At 150 the pointer is a quarter of the way along, which gives
    // 2.5 of 10; at 290 it is 0.95 of the way, and 9.5 rounds to 10.
    PointerTo(150, 110);
    MouseDown();
    EXPECT_FLOAT_EQ(slider.Value(), 3.0f); // 2.5 rounds up
    Frame({PointerMoveEvent(290, 110)});   // a drag needs no threshold
    EXPECT_FLOAT_EQ(slider.Value(), 10.0f);
    EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->anchorHigh.x, 1.0f);
    Frame({PointerMoveEvent(500, 110)}); // past the end stays at the end
    MouseUp();
    // The drag to 500 is held at 10, which is no change, so there is no third event.
    EXPECT_EQ(changes, (std::vector<float>{3.0f, 10.0f}));
    EXPECT_EQ(Selected(), "Slider");

    // Already at the maximum, so this key changes nothing; the two steps back are 1 each and leave
    // 8, shown as an anchor of 8 / 10.
    Tap(Key::RightArrow);
    EXPECT_FLOAT_EQ(slider.Value(), 10.0f);
    Tap(Key::LeftArrow);
    Tap(Key::LeftArrow);
    EXPECT_FLOAT_EQ(slider.Value(), 8.0f);
    EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->anchorHigh.x, 0.8f);
    Tap(Key::UpArrow); // across the slider: navigation
    EXPECT_EQ(events->SelectedObject(), &above.Object());

    slider.direction = SliderDirection::Leftward;
    slider.integersOnly = false;
    // Measured from the right end now, x 150 is three quarters of the way, which gives 7.5 without
    // rounding. The fill hangs on the right edge, so its low anchor moves, to 1 - 0.75 = 0.25.
    Click(150, 110);
    EXPECT_FLOAT_EQ(slider.Value(), 7.5f);
    EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->anchorLow.x, 0.25f);
    slider.SetValue(-3);
    EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
}

class UiDropdownTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dropdown = &Widget<Dropdown>("Dropdown", *canvasObject, {100, 400, 200, 40});
        caption = &Panel("Caption", dropdown->Object(), {0, 0, 200, 40}).AddComponent<UiText>();
        dropdown->caption = caption;
        dropdown->AddOptions({"A", "B", "C"});
        // Listening starts after the options are in, so the list holds just the changes that a
        // test makes.
        dropdown->valueChanged.Listen([this](int v) { changes.push_back(v); });
    }
    // The centre of the list's entry `i` (entries are entryHeight tall, 4 units inside the list).
    Vec2 Entry(int i) const {
        // Needs an open list, since List() is dereferenced. Entries are counted down from the top
        // edge: with the top at 400, entry 0 has its centre at 400 - 4 - 18 = 378 and entry 2 at
        // 400 - 4 - 90 = 306.
        const ViewRect list = dropdown->List()->GetComponent<RectTransform>()->ScreenRect();
        return {list.x + list.width * 0.5f,
                list.y + list.height - 4.0f - 36.0f * (static_cast<float>(i) + 0.5f)};
    }
    Dropdown* dropdown = nullptr;
    UiText* caption = nullptr;
    std::vector<int> changes;
};

TEST_F(UiDropdownTest, ClickOpensTheListAndAClickOnAnEntryChoosesIt) {
    EXPECT_EQ(caption->GetText(), "A");
    Click(200, 420);
    ASSERT_TRUE(dropdown->IsOpen());
    const ViewRect list = dropdown->List()->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(list.y + list.height, 400.0f); // under the drop-down
    EXPECT_EQ(dropdown->List()->ChildCount(), 3u);
    // Opening moves the selection into the list, so that keys act on the entries; it starts on
    // entry 0, the current value.
    EXPECT_EQ(Selected(), "Entry 0: A");

    const Vec2 c = Entry(2);
    Click(c.x, c.y);
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(dropdown->SelectedIndex(), 2);
    EXPECT_EQ(caption->GetText(), "C");
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_EQ(Selected(), "Dropdown");

    // A click outside the open list only closes it.
    Click(200, 420);
    ASSERT_TRUE(dropdown->IsOpen());
    Click(900, 100);
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(changes.size(), 1u);

    // Closing by deactivating the drop-down; then the engine goes down with a list open.
    dropdown->Open();
    dropdown->Object().SetActive(false);
    EXPECT_FALSE(dropdown->IsOpen());
    dropdown->Object().SetActive(true);
    dropdown->Open();
    EXPECT_TRUE(dropdown->IsOpen());
}

TEST_F(UiDropdownTest, KeysOpenMoveChooseAndCancel) {
    dropdown->Select();
    Tap(Key::Return);
    ASSERT_TRUE(dropdown->IsOpen());
    Tap(Key::DownArrow);
    EXPECT_EQ(Selected(), "Entry 1: B");
    Tap(Key::Return);
    EXPECT_EQ(dropdown->SelectedIndex(), 1);
    EXPECT_EQ(Selected(), "Dropdown");

    // The arrow moves the selection among the entries without touching the value, which waits for
    // an entry to be submitted or clicked. Escape therefore leaves index 1 and reports no second
    // change.
    Tap(Key::Return);
    Tap(Key::DownArrow);
    Tap(Key::Escape); // cancel
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(dropdown->SelectedIndex(), 1);
    EXPECT_EQ(Selected(), "Dropdown");
    EXPECT_EQ(changes, (std::vector<int>{1}));
}

TEST_F(UiDropdownTest, ValueStaysInsideTheOptionsAndTheListOpensAboveWithoutRoomBelow) {
    // Three options allow the indexes 0 to 2: 7 becomes 2 and -1 becomes 0. Listeners receive the
    // index after this limit, not the one asked for.
    dropdown->SetSelectedIndex(7);
    EXPECT_EQ(dropdown->SelectedIndex(), 2);
    dropdown->SetSelectedIndex(-1);
    EXPECT_EQ(dropdown->SelectedIndex(), 0);
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));

    // Leaves 20 units below the drop-down, while three entries of 36 and the margin at the top
    // need at least 112. The list goes above instead, its lower edge on the drop-down's upper one
    // at 20 + 40 = 60.
    dropdown->GetComponent<RectTransform>()->SetAnchoredPosition({100, 20});
    dropdown->Open();
    ASSERT_TRUE(dropdown->IsOpen());
    EXPECT_FLOAT_EQ(dropdown->List()->GetComponent<RectTransform>()->ScreenRect().y, 60.0f);
    dropdown->Close();

    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->SelectedText(), "");
    dropdown->Open(); // nothing to show
    EXPECT_FALSE(dropdown->IsOpen());
}

} // namespace
} // namespace test
} // namespace varo
