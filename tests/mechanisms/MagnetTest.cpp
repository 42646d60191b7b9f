/*
 * Checks which objects a magnet takes, how it carries them and when it lets them go. Most tests
 * stand the hero on a wide deck and let real trigger and contact reports do the work, while the
 * rules test calls the trigger handlers directly. A hold is recorded on both sides, in the
 * magnet's list of objects and in the m_Magnet of the held VaroMagnetizable, and the two must
 * agree after a take, a release or a reset. The last test covers the balance sensor, which
 * remembers a collider but counts it as weight only while the hero is heavy.
 */
#include "hero/VaroBareer.h"
#include "mechanisms/MechanismFixture.h"
#include "mechanisms/VaroBalanceMagnet.h"
#include "platform/Layers.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

class MagnetTest : public MechanismFixture {
protected:
    void SetUp() override {
        MechanismFixture::SetUp();
        // The deck spans x from -15 to 15 with its top at 0, and its trigger strip fills y from 0
        // to 0.5, where the hero's feet come to rest.
        deck = &MagnetDeck("Deck", {0.0f, 0.0f}, 30.0f);
        hero = &SpawnHero({0.0f, kFeet + 0.02f});
        Step(5);
        ASSERT_TRUE(hero->Grounded());
    }
    Vec3 HeroAt() const { return hero->GetTransform().Position(); }
    SceneObject& DeckObject() const { return deck->Object(); }

    VaroMagnet* deck = nullptr;
    VaroHero* hero = nullptr;
};

// Moves of 2 units per frame equal 100 units per second, so the hero has to be shifted by the same
// delta in the same frame to pass.
TEST_F(MagnetTest, HeroOnTheDeckFollowsEveryMoveOfIt) {
    ASSERT_TRUE(deck->HasObject(&hero->Object()));
    EXPECT_EQ(hero->GetComponent<VaroMagnetizable>()->m_Magnet, deck);
    // A box of ground beside the deck, not held, stays where it is.
    SceneObject& crate = Ground("Crate", {20.0f, 5.0f}, {1.0f, 1.0f});
    // The crate beyond the deck's edge is the control: the deck slides 40 units in all and passes
    // below it without taking it along.
    auto& mover = DeckObject().AddComponent<Mover>();
    mover.delta = {2.0f, 0.0f, 0.0f};
    for (int i = 0; i < 20; ++i) {
        const Vec3 before = HeroAt();
        Step();
        EXPECT_NEAR(HeroAt().x - before.x, 2.0f, 1e-3f) << "frame " << i;
    }
    EXPECT_EQ(crate.GetTransform().Position(), (Vec3{20.0f, 5.0f, 0.0f}));
    EXPECT_TRUE(hero->Grounded()) << "carried on the deck, not thrown off it";
    // Up and down too: the body is moved with the transform.
    const float y0 = HeroAt().y;
    mover.delta = {0.0f, 0.2f, 0.0f};
    Step(10);
    // The lift is 10 * 0.2 = 2 units. The deck then stands still for 10 frames so that the hero
    // settles before his height is compared.
    mover.delta = {};
    Step(10);
    EXPECT_NEAR(HeroAt().y - y0, 2.0f, 0.05f);
}

TEST_F(MagnetTest, InstantStopLetsTheHeroGoUntilItEnds) {
    // The last flag passed to Hold is the instant stop; the balance test below uses the one before
    // it for the heavy power.
    VaroHeroTestAccess::Hold(*hero, false, false, true);
    Step();
    EXPECT_FALSE(deck->HasObject(&hero->Object()));
    EXPECT_TRUE(log.Contains("Magnet Player OFF", LogLevel::Info));
    VaroHeroTestAccess::Hold(*hero, false, false, false);
    // His feet never left the strip, so no new entry is reported; the magnet has to take him back
    // from the trigger still being occupied.
    Step();
    EXPECT_TRUE(deck->HasObject(&hero->Object())) << "taken back while his feet stay in the trigger";
}

TEST_F(MagnetTest, OneMagnetAtATimeAndOnlyTheHolderReleases) {
    // Placed over the same spot, so his feet are in both triggers at once and the magnet that came
    // first must keep him.
    VaroMagnet& other = MagnetDeck("Other", {0.0f, 0.0f}, 4.0f);
    Step(3);
    EXPECT_TRUE(deck->HasObject(&hero->Object()));
    EXPECT_FALSE(other.HasObject(&hero->Object()));
    // Releasing through the magnet that does not hold him changes nothing and logs nothing.
    const std::size_t offs = log.Count("Magnet Player OFF");
    other.RemoveMagnetizable(hero->GetComponent<VaroMagnetizable>());
    EXPECT_EQ(hero->GetComponent<VaroMagnetizable>()->m_Magnet, deck);
    EXPECT_EQ(log.Count("Magnet Player OFF"), offs);
}

using MagnetRules = MechanismFixture;

// The trigger's rules, called as the physics would: only his feet take the hero, never while
// his instant stop holds him; enemies and barriers are taken by any collider and let go on leaving.
TEST_F(MagnetRules, TriggerTakesHisFeetEnemiesAndBarriersOnly) {
    VaroHero& hero = StandingHero();
    SceneObject& away = Make("Magnet");
    // Far from the hero and without a collider of its own, so the physics reports nothing to this
    // magnet and the calls below are its only input.
    away.GetTransform().SetPosition({100.0f, 0.0f, 0.0f});
    auto& magnet = away.AddComponent<VaroMagnet>();
    Collider& feet = *hero.Found().footCollider;
    Collider& hitBox = *hero.Found().hitBox->GetComponent<Collider>();

    magnet.OnTriggerEnter(hitBox);
    EXPECT_FALSE(magnet.HasObject(&hero.Object())) << "his hit box is not his feet";
    VaroHeroTestAccess::Hold(hero, false, false, true);
    // No step between Hold and this call: the instant stop is read at the moment the trigger
    // reports.
    magnet.OnTriggerEnter(feet);
    EXPECT_FALSE(magnet.HasObject(&hero.Object())) << "not while instantly stopped";
    VaroHeroTestAccess::Hold(hero, false, false, false);
    magnet.OnTriggerEnter(feet);
    EXPECT_TRUE(magnet.HasObject(&hero.Object()));
    magnet.OnTriggerExit(hitBox);
    EXPECT_TRUE(magnet.HasObject(&hero.Object())) << "his hit box leaving does not let him go";
    magnet.OnTriggerExit(feet);
    EXPECT_FALSE(magnet.HasObject(&hero.Object()));

    struct Case {
        const char* tag;
        bool magnetizable;
        bool taken;
    };
    // The third case has the component without a fitting tag, the fourth the tag without the
    // component; both are needed to be taken.
    const Case cases[] = {{"VaroEnemy", true, true},
                          {"VaroBarrier", true, true},
                          {"ground", true, false},
                          {"VaroEnemy", false, false}};
    for (const Case& c : cases) {
        SceneObject& o = Make(std::string("Other_") + c.tag);
        o.SetTag(c.tag);
        auto& box = o.AddComponent<BoxCollider>();
        if (c.magnetizable) {
            o.AddComponent<VaroMagnetizable>();
        }
        magnet.OnTriggerEnter(box);
        EXPECT_EQ(magnet.HasObject(&o), c.taken)
            << c.tag << (c.magnetizable ? "" : " without VaroMagnetizable");
        // Called for objects that weren't taken too: leaving must do no harm when nothing is held.
        magnet.OnTriggerExit(box);
        EXPECT_FALSE(magnet.HasObject(&o)) << c.tag;
    }
}

TEST_F(MagnetTest, ResetAndDestructionReleaseHeldObjects) {
    VaroMono::LevelReset();
    // Checked with no step in between, because the hero is still in the strip and the next frames
    // take him again, as the assertion after Step(3) shows.
    EXPECT_FALSE(deck->HasObject(&hero->Object()));
    EXPECT_FALSE(hero->GetComponent<VaroMagnetizable>()->m_Magnet);
    Step(3);
    ASSERT_TRUE(deck->HasObject(&hero->Object()));
    SceneObject::Destroy(&hero->Object());
    // The hero is gone after this step, so the hero pointer must not be used below.
    Step();
    EXPECT_TRUE(deck->m_Objects.empty());
    // Moving the deck once more runs the carrying after the hero's end; an entry left in the list
    // would be used here.
    DeckObject().AddComponent<Mover>().delta = {1.0f, 0.0f, 0.0f};
    Step();
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(MagnetTest, ABarrierTouchingTheSolidDeckIsCarriedUntilTheContactEnds) {
    // A barrier of the hero's kind: static, on the ground layer, standing on the deck.
    SceneObject& wall = SceneObject::Create("Wall");
    wall.SetTag("VaroBarrier");
    wall.SetLayer(Layers::NameToLayer("Ground"));
    // Centred at 2 and 4 high, the wall has its foot at y = 0, right on top of the deck.
    wall.GetTransform().SetPosition({8.0f, 2.0f, 0.0f});
    wall.AddComponent<Body>().bodyType = BodyType::Static;
    wall.AddComponent<BoxCollider>().size = {0.8f, 4.0f};
    wall.AddComponent<VaroMagnetizable>();
    Step(2);
    ASSERT_TRUE(deck->HasObject(&wall));
    auto& mover = DeckObject().AddComponent<Mover>();
    mover.delta = {0.0f, -0.5f, 0.0f};
    Step(2);
    // Two frames of -0.5 take the centre from 2 to 1.
    EXPECT_NEAR(wall.GetTransform().Position().y, 1.0f, 1e-4f);
    EXPECT_TRUE(deck->HasObject(&wall)) << "still touching: they moved together";
    // Without its collider the contact ends and the wall is let go where it stands.
    wall.GetComponent<BoxCollider>()->SetEnabled(false);
    Step();
    EXPECT_FALSE(deck->HasObject(&wall));
    // Read only after the step that ends the contact. The deck keeps sinking by 0.5 per frame, so
    // an unchanged height proves the wall is no longer carried.
    const float y = wall.GetTransform().Position().y;
    Step(2);
    EXPECT_EQ(wall.GetTransform().Position().y, y);
}

TEST_F(MagnetTest, BalanceSensorWeighsOnlyAHeavyHero) {
    SceneObject& pan = Make("Sensor");
    pan.GetTransform().SetPosition({0.0f, 0.8f, 0.0f});
    auto& box = pan.AddComponent<BoxCollider>();
    // Centred at 0.8, the box covers y from 0 to 1.6 and x from -2 to 2, around the standing hero.
    box.size = {4.0f, 1.6f};
    box.isTrigger = true;
    auto& sensor = pan.AddComponent<VaroBalanceMagnet>();
    Step(2);
    // The collider is remembered although he isn't heavy yet; that is what lets HasWeight change
    // below without a new entry.
    ASSERT_TRUE(sensor.m_WeightingCollider);
    EXPECT_FALSE(sensor.HasWeight());
    VaroHeroTestAccess::Hold(*hero, false, true);
    EXPECT_TRUE(sensor.HasWeight()) << "read live, without a new trigger report";
    VaroMono::LevelReset();
    EXPECT_FALSE(sensor.m_WeightingCollider);
}

} // namespace
} // namespace varo::test
