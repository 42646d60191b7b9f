/*
 * Exercises PaintSession, the editing state that both painters use: the chosen power, the selected
 * zone, the remaining counts, the key layout and the paint file. The fixture gives a session an
 * owner, a folder for new zones and a function that names the template of a power. Counts are set
 * with ResetCounts, a power is chosen, a zone is painted and stays selected until it is cleared,
 * discarded or dropped, and the counts follow. The last test checks that each painter brings its
 * own key layout.
 */
#include "boards/PaintSession.h"

#include "boards/BoardFixture.h"
#include "boards/BoardPaintFile.h"
#include "boards/VaroPainter.h"
#include "framework/VaroLevelEvents.h"

#include <filesystem>
#include <optional>

namespace varo::test {
namespace {

// A session on its own, without a painter: zone templates for Dash and Heavy only, an owner in
// the test scene "Test" and board "B1" (counts Dash 2, Heavy 1) current.
class PaintSessionTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        owner = &Make("Owner");
        folder = &Make("Painted", owner);
        // The folder becomes the parent of painted and loaded zones. The current board supplies
        // part of the file name, so B1 is activated before any test saves.
        session.Attach(owner, folder);
        b1 = MakeBoard("B1", {0, 0, 0}, false);
        b1.board->ActivateBoard(true);
        session.ResetCounts(kBoardCounts);
        std::filesystem::create_directories(DataFolderPath());
    }

    // An empty name means that the power has no template.
    static std::string Model(VaroPower p) {
        return p == VaroPower::Dash || p == VaroPower::Heavy ? "PowerZone_" + PowerName(p) : "";
    }

    // Painted zones enter and leave the registry over a step, so the count is taken after one.
    std::size_t Zones() {
        Step();
        return VaroPowerZone::Painted().size();
    }

    static constexpr VaroAvailablePowerSetup kBoardCounts{.Dash = 2, .Heavy = 1};
    PaintSession session{&PaintSessionTest::Model, PaintSession::kScreenShortcuts};
    SceneObject* owner = nullptr;
    SceneObject* folder = nullptr;
    BoardParts b1;
};

// One zone is followed through each way it can go. A discard or an erase returns its count, while
// DropSelectedUncounted keeps the count spent until ResetCounts.
TEST_F(PaintSessionTest, CountsPayForPaintedZonesAndComeBackWhenTheyGo) {
    session.ChooseIfCounted(VaroPower::Fire); // no count: the choice stays empty
    EXPECT_EQ(session.ChosenModel(), "");
    EXPECT_EQ(session.PaintChosen({0, 0, 0}, Quat()), nullptr);

    session.ChooseIfCounted(VaroPower::Heavy);
    EXPECT_EQ(session.ChosenPower(), VaroPower::Heavy);
    VaroPowerZone* first = session.PaintChosen({-3, 0, 0}, Quat());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Object().Parent(), folder);
    EXPECT_EQ(session.Selected(), first);
    EXPECT_EQ(session.PaintChosen({3, 0, 0}, Quat()), nullptr); // the only Heavy is spent
    // The refused second Heavy left the first zone selected, so the drag still moves that one.
    ASSERT_TRUE(session.DragTo({-2, 1, 0}));
    EXPECT_EQ(first->GetTransform().Position(), (Vec3{-2, 1, 0}));
    session.ChooseIfCounted(VaroPower::Dash);
    session.ChooseIfCounted(VaroPower::Heavy); // spent: Dash stays chosen
    EXPECT_EQ(session.ChosenPower(), VaroPower::Dash);
    EXPECT_EQ(session.CurrentCounts(), (VaroAvailablePowerSetup{.Dash = 2, .Heavy = 0}));

    session.DiscardSelected(); // a refused drop: the count comes back
    EXPECT_EQ(Zones(), 0u);
    EXPECT_EQ(session.Selected(), nullptr);
    EXPECT_EQ(session.CurrentCounts(), kBoardCounts);

    // Dash is still the chosen power from above, so this zone takes Dash from 2 to 1.
    ASSERT_NE(session.PaintChosen({3, 0, 0}, Quat()), nullptr);
    session.DropSelectedUncounted(); // dropped by a reset of the choice: paid until the next reset
    EXPECT_EQ(Zones(), 0u);
    EXPECT_EQ(session.CurrentCounts().Dash, 1);
    session.ResetCounts(kBoardCounts);

    ASSERT_NE(session.PaintChosen({3, 0, 0}, Quat()), nullptr);
    session.ClearSelection();
    // The zone stands at x = 3 with radius 2 and the reach adds 0.2. A press at 5.3 is 2.3 away
    // and misses; one at 5.1 is 2.1 away and hits.
    EXPECT_FALSE(session.EraseAt({5.3f, 0, 0}, 0.2f, PaintSession::Protection::Spare)); // beyond 2 + 0.2
    EXPECT_TRUE(session.EraseAt({5.1f, 0, 0}, 0.2f, PaintSession::Protection::Spare));
    EXPECT_EQ(Zones(), 0u);
    EXPECT_EQ(session.CurrentCounts(), kBoardCounts);
    EXPECT_EQ(Errors(), 0u);
}

// Picking up and erasing take the same protection argument, so both are tried in each round. Spare
// must leave the zone alone, and Ignore treats it like any other.
TEST_F(PaintSessionTest, ProtectedZonesAreSparedOnlyWhenAsked) {
    using Protection = PaintSession::Protection;
    for (Protection protection : {Protection::Spare, Protection::Ignore}) {
        SCOPED_TRACE(protection == Protection::Spare ? "spare" : "ignore");
        VaroPowerZone* designed = Paint("PowerZone_Dash", {0, 0, 0}, true);
        Step();
        EXPECT_EQ(session.PickUpAt({0.5f, 0, 0}, protection) != nullptr, protection == Protection::Ignore);
        session.ClearSelection();
        EXPECT_EQ(session.EraseAt({0.5f, 0, 0}, 0.2f, protection), protection == Protection::Ignore);
        EXPECT_EQ(Zones(), protection == Protection::Spare ? 1u : 0u);
        if (protection == Protection::Spare) {
            // Only the Spare round still has its zone, so only there may the pointer be used. It
            // is removed by hand so that the next round starts with an empty board.
            SceneObject::Destroy(&designed->Object());
            Step();
        }
        session.ResetCounts(kBoardCounts);
    }
}

// Each key of the two layouts and what it leaves chosen; F10, F11 and P are shared.
TEST_F(PaintSessionTest, ShortcutTablesMapKeysToSessionCommands) {
    struct Case {
        Key key;
        // An empty optional means that the key is not handled. VaroPower::None means that it is
        // handled and clears the choice.
        std::optional<VaroPower> screen; // nullopt: the key does nothing
        std::optional<VaroPower> firstPainter;
    };
    const Case cases[] = {
        {Key::Digit1, VaroPower::None, VaroPower::None},
        {Key::Digit2, VaroPower::Dash, VaroPower::Dash},
        {Key::Digit3, VaroPower::Fire, VaroPower::Fire},
        {Key::Digit4, std::nullopt, VaroPower::Bareer},
        {Key::Digit5, VaroPower::Bareer, VaroPower::Jet},
        {Key::Digit6, VaroPower::Jet, VaroPower::Grenade},
        {Key::Digit7, VaroPower::Grenade, VaroPower::Teleport},
        {Key::Digit8, VaroPower::Teleport, VaroPower::InstantStop},
        {Key::Digit9, VaroPower::InstantStop, std::nullopt},
        {Key::Digit0, std::nullopt, std::nullopt},
        {Key::Return, std::nullopt, std::nullopt}, // the first painter's own key, not the session's
    };
    // Every template exists here, so the chosen template names the power.
    auto named = [](VaroPower p) { return "Zone " + PowerName(p); };
    // These sessions have no owner, board or counts: the number keys only change the choice, so
    // the layouts can be checked on their own.
    PaintSession screen{named, PaintSession::kScreenShortcuts};
    PaintSession first{named, PaintSession::kFirstPainterShortcuts};
    for (const Case& c : cases) {
        for (auto [layout, expected] : {std::pair{&screen, c.screen}, std::pair{&first, c.firstPainter}}) {
            SCOPED_TRACE(std::string(layout == &screen ? "screen " : "first painter ") +
                         std::to_string(static_cast<int>(c.key)));
            // Choose takes a power without looking at the counts, unlike ChooseIfCounted. Starting
            // from Heavy tells an ignored key, which leaves Heavy, from a key that chose
            // something.
            layout->Choose(VaroPower::Heavy); // a choice no key makes, and no count is left
            EXPECT_EQ(layout->OnKeyDown(c.key), expected.has_value());
            const VaroPower chosen = expected.value_or(VaroPower::Heavy);
            // For None the session answers with an empty name, even though this template function
            // would return text for it.
            EXPECT_EQ(layout->ChosenModel(), chosen == VaroPower::None ? "" : named(chosen));
        }
    }
    for (PaintSession* layout : {&screen, &first}) {
        // P is a toggle, so the second press must undo the first in both layouts.
        EXPECT_TRUE(layout->OnKeyDown(Key::P));
        EXPECT_TRUE(layout->InfinitePowers());
        EXPECT_TRUE(layout->OnKeyDown(Key::P));
        EXPECT_FALSE(layout->InfinitePowers());
    }
}

// The paint is saved, wiped and loaded again, and the zones must match in value and order.
// Deleting the file afterwards must not touch the zones already on the board.
TEST_F(PaintSessionTest, F10AndF11RoundTripThePaintThroughTheDataFolder) {
    const std::filesystem::path file = DataFolderPath() / "Test_B1.mbs";
    session.Choose(VaroPower::Dash);
    session.PaintChosen({-3, 0.5f, 0}, Quat());
    session.ClearSelection();
    session.Choose(VaroPower::Heavy);
    session.PaintChosen({2.25f, -1, 0}, Quat());
    session.ClearSelection();
    Step();
    const std::vector<VaroZoneData> painted = BoardPaintFile::Capture({}).Paint.Zones;
    ASSERT_EQ(painted.size(), 2u);

    ASSERT_TRUE(session.OnKeyDown(Key::F10));
    ASSERT_TRUE(std::filesystem::exists(file));
    PaintSession::DeleteAllPaintZones();
    // The counts are full again before the load, so the 1 and 0 seen afterwards show that loading
    // pays for its zones: 2 - 1 Dash and 1 - 1 Heavy.
    session.ResetCounts(kBoardCounts);
    ASSERT_EQ(Zones(), 0u);

    ASSERT_TRUE(session.OnKeyDown(Key::F11));
    Step();
    EXPECT_EQ(BoardPaintFile::Capture({}).Paint.Zones, painted);
    EXPECT_EQ(session.CurrentCounts(), (VaroAvailablePowerSetup{.Dash = 1, .Heavy = 0}));
    for (const Ref<VaroPowerZone>& zone : VaroPowerZone::Painted()) {
        EXPECT_EQ(zone->Object().Parent(), folder);
    }

    session.DeletePaintFile();
    EXPECT_FALSE(std::filesystem::exists(file));
    session.LoadPaint(); // nothing to read: the board stays as it is
    EXPECT_EQ(log.Count("Can't load game, can't find file " + file.string()), 1u);
    // A failed load changes neither the zones nor the counts, and it adds no error.
    EXPECT_EQ(Zones(), 2u);
    EXPECT_EQ(session.CurrentCounts(), (VaroAvailablePowerSetup{.Dash = 1, .Heavy = 0}));
    EXPECT_EQ(Errors(), 0u);
}

// A restart asks the level flow for a reset behind a None cover that forgets the paint file and
// keeps the zones; a retry keeps both.
TEST_F(PaintSessionTest, RestartAndRetryAskTheLevelFlowForAReset) {
    const std::filesystem::path file = DataFolderPath() / "Test_B1.mbs";
    session.Choose(VaroPower::Dash);
    session.PaintChosen({-3, 0, 0}, Quat());
    session.ClearSelection();
    // A protected zone stands next to the painted one, so the final count of two shows that a
    // restart keeps both kinds.
    Paint("PowerZone_Dash", {3, 0, 0}, true);
    session.SavePaint();
    ASSERT_TRUE(std::filesystem::exists(file));

    std::vector<VaroLevelEvents::ResetRequest> requests;
    SceneObject& flow = Make("Flow");
    // Nothing here carries out the reset; the requests are only recorded. What has changed after a
    // call was therefore done by the call itself.
    VaroLevelEvents::ResetRequested().Subscribe(
        flow, [&](const VaroLevelEvents::ResetRequest& request) { requests.push_back(request); });

    PaintSession::RequestRetry();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].cover, VaroLevelEvents::Cover::None);
    EXPECT_FALSE(requests[0].beforeReset);
    EXPECT_TRUE(std::filesystem::exists(file));

    session.RequestRestart();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].cover, VaroLevelEvents::Cover::None);
    // The file is already gone when the request arrives, so RequestRestart deletes it and does not
    // leave that to the reset.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(requests[1].beforeReset) << "a restart keeps the painted zones";
    EXPECT_EQ(Zones(), 2u);
    // The callback holds a reference to the local list, so the subscription has to end before the
    // list goes out of scope.
    VaroLevelEvents::ResetRequested().Unsubscribe(flow);
}

TEST_F(PaintSessionTest, BothPaintersEditThroughTheirOwnSessionLayout) {
    SceneObject& second = Make("SecondPainter");
    auto& screenPainter = second.AddComponent<VaroPainter2>();
    SceneObject& firstObject = Make("FirstPainter");
    auto& firstPainter = firstObject.AddComponent<VaroPainter>();
    // Comparing the data pointers checks that each session refers to the shared table itself and
    // not merely to equal contents.
    EXPECT_EQ(screenPainter.Session().Shortcuts().data(), PaintSession::kScreenShortcuts.data());
    EXPECT_EQ(firstPainter.Session().Shortcuts().data(), PaintSession::kFirstPainterShortcuts.data());
    // Dash has the numeric value 2, so its template sits in the third slot. The list is filled
    // after the component was added, and the session still has to find it.
    screenPainter.m_PowerZoneModels = {"", "", "PowerZone_Dash"};
    screenPainter.ResetPaintLevel({.Dash = 1});
    screenPainter.OnUseSpell(VaroPower::Dash);
    // The session reads the painter's templates as they are now.
    EXPECT_EQ(screenPainter.Session().ChosenModel(), "PowerZone_Dash");
}

} // namespace
} // namespace varo::test
