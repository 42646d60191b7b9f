/*
 * Checks how a manager stacks interface layers: which one is open, which is covered, and where the
 * selection goes. Build makes an event system, a canvas, the pages and the manager under test in
 * code, and the manager's first frame then initialises and closes the pages. Tests open and close
 * layers by direct calls or by queued Cancel and Pause keys, and compare the stack depth with each
 * layer's visible state. The same fixture serves a bare test manager, the main menu and the world
 * map, which differ in how they route Cancel, Pause and Back. Table rows run in order on one
 * manager, so a row starts from the stack the row before it left.
 */
#include "platform/app/Advertisements.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGraphic.h"
#include "screen/ScreenFixture.h"
#include "screen/StandaloneInputModuleCustom.h"
#include "screen/UILayer.h"
#include "screen/UIMainMenu.h"
#include "screen/UIWorldMap.h"

#include <functional>
#include <map>
#include <vector>

namespace varo::test {
namespace {

// Layers built in code under one canvas, each with two buttons of explicit navigation, and a
// manager listing them; the event system carries the game's input module.
class LayerStackTest : public ScreenTest {
protected:
    // Makes one layer for each name in `types`, in that order, and uses the name as the layer's
    // trigger. No frame runs in here, so the caller can still change the manager's list before the
    // first Step.
    template <class Manager>
    Manager& Build(std::initializer_list<const char*> types, bool keepNavigation = true) {
        SceneObject& hub = Make("EventSystem");
        // Kept in the fixture so that tests can read and set the selected object.
        events = &hub.AddComponent<EventSystem>();
        hub.AddComponent<StandaloneInputModuleCustom>();
        SceneObject& canvas = Make("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& root = Make("Manager");
        auto& manager = root.AddComponent<Manager>();
        float y = 40.0f;
        for (const char* type : types) {
            SceneObject& page = SceneObject::Create(type, &canvas);
            page.SetActive(false); // built whole before it starts, as a loaded scene is
            for (const char* name : {"First", "Second"}) {
                SceneObject& b = SceneObject::Create(std::string(type) + name, &page);
                auto& rect = b.AddComponent<RectTransform>();
                rect.pivot = {0.0f, 0.0f};
                // First stands at x 20 and Second at x 200. Rows start at y 40 and go up by 60, so
                // buttons 40 high do not overlap and a pointer can hit one at most.
                rect.Place({0.0f, 0.0f}, {100.0f, 40.0f}, {name[0] == 'F' ? 20.0f : 200.0f, y});
                b.AddComponent<UiImage>();
                // Keyed by layer and button name together, as in "BaseSecond".
                objects[b.Name()] = &b;
                auto& button = b.AddComponent<Button>();
                // An explicit mode to begin with, so a layer that turns navigation off shows as a
                // change to None.
                button.navigation.mode = NavigationMode::Explicit;
            }
            y += 60.0f;
            auto& layer = page.AddComponent<UILayer>();
            // Set while the page is still inactive, so the layer already has it when it starts.
            layer.keepNavigation = keepNavigation;
            page.SetActive(true);
            DataUIManager entry;
            entry.item.Reset(&layer);
            entry.trigger = type;
            // The entry ties the trigger name to the layer; opening by type finds the layer
            // through it.
            manager.layers.push_back(entry);
            layers[type] = &layer;
        }
        return manager;
    }

    // "vi" visible and interactable (its component runs), "v-" visible but inert, "--" closed.
    std::string State(const char* type) const {
        // at() throws on a name that Build was not given, so a misspelt layer cannot pass as
        // closed.
        const UILayer* layer = layers.at(type);
        if (!layer->Object().ActiveSelf()) {
            return "--";
        }
        // A covered layer stays active but has its component disabled, which is what separates
        // "v-" from "vi".
        return layer->Enabled() ? "vi" : "v-";
    }

    // Filled by Build and null or empty before it. The pointers are borrowed; the objects belong
    // to the scene.
    EventSystem* events = nullptr;
    std::map<std::string, UILayer*> layers;
    std::map<std::string, SceneObject*> objects;
};

// Passes both flags straight to OpenType, so a test can try combinations that the game's own
// managers wrap in named calls.
class TestManager : public UIManager {
public:
    void Open(const char* type, bool additional, bool hide) { OpenType(type, additional, hide); }
};
VARO_REGISTER_COMPONENT(TestManager) {
    type.Base<UIManager>();
}

TEST_F(LayerStackTest, StackOpensCoversAndClosesLayers) {
    auto& manager = Build<TestManager>({"Base", "Page", "Popup"});
    Step(); // the first frame: every layer initialised and closed
    EXPECT_EQ(State("Base"), "--");
    EXPECT_EQ(State("Page"), "--");

    // One step of the scenario: the call to make, what it returns, then the stack depth and the
    // three layer states expected after a frame.
    struct Row {
        const char* what;
        std::function<bool()> action; // returns what RemoveLayer returned (true otherwise)
        bool returns;
        int stacked;
        const char *base, *page, *popup;
    };
    // The order matters. The depth goes 1, 2, 3, 2, 1, 1, 1.
    const Row rows[] = {
        {"open the base",
         [&] {
             // With `additional` false the layer becomes the whole stack instead of going on top
             // of it.
             manager.Open("Base", false, true);
             return true;
         },
         true, 1, "vi", "--", "--"},
        {"page over it, base stays visible",
         [&] {
             // With `hide` false the covered layer stays visible and just stops running.
             manager.Open("Page", true, false);
             return true;
         },
         true, 2, "v-", "vi", "--"},
        {"popup hiding the page",
         [&] {
             // `hide` acts on the layer directly below: Page closes, while Base keeps the visible,
             // inert state it had.
             manager.Open("Popup", true, true);
             return true;
         },
         true, 3, "v-", "--", "vi"},
        {"back: the page again", [&] { return manager.RemoveLayer(); }, true, 2, "v-", "vi", "--"},
        {"back: the base again", [&] { return manager.RemoveLayer(); }, true, 1, "vi", "--", "--"},
        {"back on the base does nothing", [&] { return manager.RemoveLayer(); }, false, 1, "vi", "--", "--"},
        {"two pages, then the base alone",
         [&] {
             // Builds a stack of three first, so the last call has two pages to clear away, not
             // just one.
             manager.Open("Page", true, false);
             manager.Open("Popup", true, false);
             manager.Open("Base", false, true);
             return true;
         },
         true, 1, "vi", "--", "--"},
    };
    for (const Row& row : rows) {
        // The return value is taken at the call; the states are read after a frame has run.
        EXPECT_EQ(row.action(), row.returns) << row.what;
        Step();
        EXPECT_EQ(manager.LayerStacked(), row.stacked) << row.what;
        EXPECT_EQ(State("Base"), row.base) << row.what;
        EXPECT_EQ(State("Page"), row.page) << row.what;
        EXPECT_EQ(State("Popup"), row.popup) << row.what;
    }
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(LayerStackTest, CoveredLayerReselectsItsLastControlAndMouseDropsTheSelection) {
    auto& manager = Build<TestManager>({"Base", "Page"});
    Frame({KeyEvent(Key::DownArrow, true)}); // keys in use: keyboard navigation
    Frame({KeyEvent(Key::DownArrow, false)});
    manager.Open("Base", false, true);
    Step();
    ASSERT_NE(events->SelectedObject(), nullptr);
    EXPECT_EQ(events->SelectedObject()->Name(), "BaseFirst");
    // Picks the second button on purpose: the first is what a fresh layer selects, so returning to
    // it would prove nothing.
    events->SetSelectedObject(objects["BaseSecond"]);
    Step(); // the layer records it as its last selection
    EXPECT_EQ(layers["Base"]->lastSelected->Object().Name(), "BaseSecond");

    // Base is hidden here, not just covered, so its remembered control has to survive being closed
    // and reopened.
    manager.Open("Page", true, true);
    Step();
    EXPECT_EQ(events->SelectedObject()->Name(), "PageFirst");
    manager.RemoveLayer();
    Step();
    ASSERT_NE(events->SelectedObject(), nullptr);
    EXPECT_EQ(events->SelectedObject()->Name(), "BaseSecond");

    // The mouse points: the selection follows what it hovers (nothing here).
    Frame({PointerMoveEvent(900, 600)});
    // A single pointer move is enough to switch the layer's device, and with nothing under the
    // pointer the selection becomes empty.
    EXPECT_EQ(layers["Base"]->device, InputDevice::Mouse);
    EXPECT_EQ(events->SelectedObject(), nullptr);
    // Back to the pad: the last selected control is chosen again and the cursor hides.
    Frame({PadButtonEvent("DpadUp", true)});
    EXPECT_EQ(layers["Base"]->device, InputDevice::Pad);
    ASSERT_NE(events->SelectedObject(), nullptr);
    // The remembered control outlives the mouse: the pad gets BaseSecond back, not BaseFirst.
    EXPECT_EQ(events->SelectedObject()->Name(), "BaseSecond");
    EXPECT_FALSE(Input::CursorVisible());
}

TEST_F(LayerStackTest, LayerWithoutNavigationNeverSelects) {
    auto& manager = Build<TestManager>({"Base"}, false);
    // Puts the keyboard in use first, the condition under which a navigating layer selects its
    // first button, so an empty selection comes from the layer's setting.
    Frame({KeyEvent(Key::Return, true)});
    manager.Open("Base", false, true);
    // Several frames, so that a selection made late would be caught as well.
    Frames(3);
    EXPECT_EQ(events->SelectedObject(), nullptr);
    // Build gave these buttons Explicit navigation; the layer itself has turned it to None.
    for (const Ref<Selectable>& b : layers["Base"]->buttons) {
        EXPECT_EQ(b->GetNavigation().mode, NavigationMode::None);
    }
}

// The main menu: Cancel asks to quit while the main page is alone; Back on the main page quits.
TEST_F(LayerStackTest, MainMenuCancelCyclesTheExitConfirmation) {
    auto& menu = Build<UIMainMenu>({"MainMenu", "Exit", "Options"});
    Step();
    // The menu has opened its main page by itself in the first frame. doExit is true while Cancel
    // would ask to quit.
    EXPECT_TRUE(menu.doExit);
    EXPECT_EQ(menu.LayerStacked(), 1);
    // Taken as a baseline, so the check below counts just the request made by opening the
    // confirmation.
    const int ads = Advertisements::RequestCount();
    Frame({KeyEvent(Key::Escape, true)});
    EXPECT_EQ(menu.LayerStacked(), 2);
    EXPECT_EQ(State("Exit"), "vi");
    EXPECT_EQ(State("MainMenu"), "v-"); // the page below stays visible
    EXPECT_EQ(Advertisements::RequestCount(), ads + 1);
    // The key is released before it is pressed again, as a held key would not be a second Cancel.
    Frame({KeyEvent(Key::Escape, false)});
    Frame({KeyEvent(Key::Escape, true)});
    // The second Cancel closes the confirmation and arms doExit again, which lets the third one
    // reopen it.
    EXPECT_EQ(menu.LayerStacked(), 1);
    EXPECT_TRUE(menu.doExit);
    Frame({KeyEvent(Key::Escape, false)});
    Frame({KeyEvent(Key::Escape, true)});
    EXPECT_EQ(menu.LayerStacked(), 2);

    // Starts from a stack of two, so this Back closes the confirmation without quitting.
    menu.Back();
    EXPECT_FALSE(GetEngine().QuitRequested());
    menu.Back(); // only the main page: the game quits
    EXPECT_TRUE(GetEngine().QuitRequested());
}

TEST_F(LayerStackTest, MainMenuWithAnEmptyEntryReportsIt) {
    auto& menu = Build<UIMainMenu>({"MainMenu"});
    // An entry with no layer in it, added before the first frame so that the menu meets it while
    // initialising.
    menu.layers.push_back(DataUIManager{});
    Step();
    EXPECT_EQ(log.Count("Error in UIManager, remove empty Layers"), 1u);
    // The valid MainMenu entry is not opened either: the stack stays empty.
    EXPECT_EQ(menu.LayerStacked(), 0);
}

// The world map: Cancel on the bare map does nothing; Pause opens the pause page; Cancel or
// Pause there goes back; exit and options return to the pause page.
TEST_F(LayerStackTest, WorldMapRoutesPauseAndCancel) {
    auto& map = Build<UIWorldMap>({"Map", "Pause", "Exit", "RateMe"});
    Step();
    ASSERT_EQ(map.activeLayer, UIWorldMap::TypeLayer::Map);
    using T = UIWorldMap::TypeLayer;
    // One step of the scenario: the action, then the active layer, the pause flag and the stack
    // depth expected after it.
    struct Row {
        const char* what;
        std::function<void()> act;
        T layer;
        bool paused;
        int stacked;
    };
    // Sends a full push over two frames, so that the same key in a later row counts as new.
    auto press = [&](Key key) {
        Frame({KeyEvent(key, true)});
        Frame({KeyEvent(key, false)});
    };
    // The depth goes 1, 2, 3, 2, 1, 2, 1, 2. The pause flag is true whenever a page lies over the
    // map, the exit page and rating prompt included.
    const Row rows[] = {
        {"Cancel on the bare map", [&] { press(Key::Escape); }, T::Map, false, 1},
        {"Pause", [&] { press(Key::P); }, T::Pause, true, 2},
        {"exit page over the pause page", [&] { map.ShowExit(); }, T::Exit, true, 3},
        {"Cancel: the pause page again", [&] { press(Key::Escape); }, T::Pause, true, 2},
        {"Pause: the map", [&] { press(Key::P); }, T::Map, false, 1},
        {"the rating prompt", [&] { map.ShowRateMe(); }, T::RateMe, true, 2},
        {"Back: the map", [&] { map.Back(); }, T::Map, false, 1},
        {"Back on the bare map pauses", [&] { map.Back(); }, T::Pause, true, 2},
    };
    for (const Row& row : rows) {
        // No extra frame follows, so rows that call the map directly also check that its state
        // changes within the call.
        row.act();
        EXPECT_EQ(map.activeLayer, row.layer) << row.what;
        EXPECT_EQ(map.pause, row.paused) << row.what;
        EXPECT_EQ(map.LayerStacked(), row.stacked) << row.what;
    }
}

} // namespace
} // namespace varo::test
