#include "platform/ui/Button.h"
#include "ui/UiFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace varo::test {
namespace {

// A row A B C with D under B:
//     A  B  C
//        D
class UiNavigationTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (auto [name, x, y] : {std::tuple{"A", 100.0f, 400.0f},
                                  {"B", 300.0f, 400.0f},
                                  {"C", 500.0f, 400.0f},
                                  {"D", 300.0f, 250.0f}}) {
            buttons[name] = &Widget<Button>(name, *canvasObject, {x, y, 100, 50});
        }
    }
    std::string Find(const char* from, MoveDirection direction) const {
        const Selectable* s = buttons.at(from)->NavigationTarget(direction);
        return s != nullptr ? s->Object().Name() : "none";
    }
    std::map<std::string, Button*> buttons;
};

TEST_F(UiNavigationTest, ModesChooseTheTargetOfEachMove) {
    using D = MoveDirection;
    struct Case {
        const char* from;
        NavigationMode mode;
        D direction;
        const char* to;
    };
    const Case cases[] = {
        {"B", NavigationMode::Automatic, D::Left, "A"},   {"B", NavigationMode::Automatic, D::Right, "C"},
        {"B", NavigationMode::Automatic, D::Down, "D"},   {"B", NavigationMode::Automatic, D::Up, "none"},
        {"D", NavigationMode::Automatic, D::Up, "B"},     {"A", NavigationMode::Automatic, D::Left, "none"},
        {"B", NavigationMode::Horizontal, D::Right, "C"}, {"B", NavigationMode::Horizontal, D::Down, "none"},
        {"B", NavigationMode::Vertical, D::Down, "D"},    {"B", NavigationMode::Vertical, D::Left, "none"},
        {"B", NavigationMode::None, D::Left, "none"},
    };
    for (const Case& c : cases) {
        buttons[c.from]->navigation.mode = c.mode;
        EXPECT_EQ(Find(c.from, c.direction), c.to)
            << c.from << " mode " << static_cast<int>(c.mode) << " dir " << static_cast<int>(c.direction);
        buttons[c.from]->navigation.mode = NavigationMode::Automatic;
    }

    // Explicit targets are read and written as they stand; an unset one goes nowhere.
    Navigation nav = buttons["B"]->GetNavigation();
    nav.mode = NavigationMode::Explicit;
    nav.up = buttons["D"];
    nav.left = buttons["C"];
    buttons["B"]->SetNavigation(nav);
    EXPECT_EQ(Find("B", D::Up), "D");
    EXPECT_EQ(Find("B", D::Left), "C");
    EXPECT_EQ(Find("B", D::Right), "none");
    EXPECT_EQ(buttons["B"]->GetNavigation().up.Get(), buttons["D"]);

    // Automatic moves never land on a control without navigation, nor on one that cannot be used.
    buttons["A"]->navigation.mode = NavigationMode::None;
    buttons["C"]->interactable = false;
    EXPECT_EQ(Find("D", D::Left), "none");
    EXPECT_EQ(Find("D", D::Up), "B");
    buttons["B"]->Object().SetActive(false);
    EXPECT_EQ(Find("D", D::Up), "none");
}

TEST_F(UiNavigationTest, KeysAndPadMoveTheSelectionAndSubmitPresses) {
    events->startSelection = &buttons["A"]->Object();
    int pressed = 0;
    buttons["C"]->clicked.Listen([&] { ++pressed; });
    Step(); // the first frame selects startSelection
    EXPECT_EQ(Selected(), "A");

    // Held, a move repeats after the delay, then at the interval.
    Frame({KeyEvent(Key::RightArrow, true)});
    EXPECT_EQ(Selected(), "B");
    Step(29);
    EXPECT_EQ(Selected(), "B");
    Step(1);
    EXPECT_EQ(Selected(), "C");
    Frame({KeyEvent(Key::RightArrow, false)});
    Tap(Key::Return);
    EXPECT_EQ(pressed, 1);

    // An explicit target that is inactive takes no selection.
    Navigation nav;
    nav.mode = NavigationMode::Explicit;
    nav.down = buttons["D"];
    buttons["C"]->SetNavigation(nav);
    buttons["D"]->Object().SetActive(false);
    Tap(Key::DownArrow);
    EXPECT_EQ(Selected(), "C");
    buttons["D"]->Object().SetActive(true);

    // The pad's stick and buttons.
    InputEvent connect;
    connect.type = InputEvent::Type::PadConnection;
    connect.down = true;
    InputEvent stick;
    stick.type = InputEvent::Type::PadAxis;
    stick.code = static_cast<int>(PadAxis::LeftY);
    stick.value = 1.0f; // pads report y down
    Frame({connect, stick});
    EXPECT_EQ(Selected(), "D");
    stick.value = 0.0f;
    Frame({stick});

    // With nothing selected, the first move selects the starting object.
    events->ClearSelection();
    Tap(Key::LeftArrow);
    EXPECT_EQ(Selected(), "A");
}

} // namespace
} // namespace varo::test
