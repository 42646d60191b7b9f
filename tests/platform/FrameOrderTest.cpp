#include "platform/HookRecorder.h"
#include "platform/TypeRegistry.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace varo::test {

// Two recorder classes of different execution orders; the late one is registered first, so no
// order can come from registration.
class OrderProbeLate : public HookRecorder {
public:
    using HookRecorder::HookRecorder;
};
class OrderProbeEarly : public HookRecorder {
public:
    using HookRecorder::HookRecorder;
};

VARO_REGISTER_COMPONENT(OrderProbeLate) {
    type.ExecutionOrder(5);
}
VARO_REGISTER_COMPONENT(OrderProbeEarly) {
    type.ExecutionOrder(-5);
}

// Declares its frame hook privately: still a hook of its own.
class PrivateTicker : public Component {
private:
    void OnFrame() override {}
};
VARO_REGISTER_COMPONENT(PrivateTicker) {}

namespace {

TEST(FrameHooksLeft, AreKnownWhenAComponentIsMadeByTypeInCodeOrByName) {
    constexpr std::uint8_t all =
        Component::kHookPhysics | Component::kHookFrame | Component::kHookAfterFrame | Component::kHookGui;
    constexpr std::uint8_t allButFrame = all & ~Component::kHookFrame;
    static_assert(kFrameHooksLeftBy<Component> == all);
    static_assert(kFrameHooksLeftBy<PrivateTicker> == allButFrame);
    for (const auto& [name, left] : std::vector<std::pair<std::string, std::uint8_t>>{
             {"PrivateTicker", allButFrame}, {"RectTransform", all}}) {
        const ComponentTypeInfo* info = TypeRegistry::Instance().Find(name);
        ASSERT_NE(info, nullptr) << name;
        ASSERT_TRUE(info->create) << name;
        EXPECT_EQ(info->create()->MissingHooks(), left) << name;
    }
}

using Journal = std::vector<std::string>;

class FrameOrder : public EngineTest {
protected:
    template <class T>
    T& Add(SceneObject& o, const std::string& name) {
        return o.AddComponent<T>(&journal, name);
    }
    // Components named by creation: late1, early1, late2, early2 (the last two share an object).
    void MakeInterleaved() {
        Add<OrderProbeLate>(Make("A"), "late1");
        Add<OrderProbeEarly>(Make("B"), "early1");
        SceneObject& c = Make("C");
        Add<OrderProbeLate>(c, "late2");
        Add<OrderProbeEarly>(c, "early2");
    }
    // The journal's entries of one hook, in the order they were written.
    Journal Calls(const std::string& hook) const {
        Journal out;
        for (const std::string& line : journal) {
            const auto colon = line.find(':');
            if (line.compare(colon + 1, std::string::npos, hook) == 0) {
                out.push_back(line.substr(0, colon));
            }
        }
        return out;
    }

    Journal journal;
};

TEST_F(FrameOrder, HooksRunByClassOrderThenCreationOrder) {
    MakeInterleaved();
    Step(); // 1/60 s frames hold no whole 0.02 s physics step until the second one
    journal.clear();
    Step();
    const Journal expected = {"early1", "early2", "late1", "late2"};
    for (const char* hook : {"OnPhysicsStep", "OnFrame", "OnAfterFrame"}) {
        EXPECT_EQ(Calls(hook), expected) << hook;
    }
}

TEST_F(FrameOrder, AComponentEnabledLateKeepsItsCreationPlace) {
    SceneObject& o = Make("A");
    OrderProbeEarly& first = Add<OrderProbeEarly>(o, "first");
    first.SetEnabled(false);
    Add<OrderProbeEarly>(o, "second");
    Add<OrderProbeLate>(o, "late");
    Step(3);
    first.SetEnabled(true);
    Step();
    journal.clear();
    Step();
    EXPECT_EQ(Calls("OnFrame"), (Journal{"first", "second", "late"}));
}

TEST_F(FrameOrder, FirstFramesComeOnceBeforeEveryStepOfTheirFrame) {
    GetEngine().GetTime().fixedDeltaTime = 0.005f; // three physics steps in every frame
    MakeInterleaved();
    journal.clear();
    Step();
    const Journal order = {"early1", "early2", "late1", "late2"};
    ASSERT_GE(journal.size(), 4u);
    EXPECT_EQ(Calls("OnFirstFrame"), order);
    EXPECT_TRUE(std::all_of(journal.begin(), journal.begin() + 4, [](const std::string& line) {
        return line.ends_with(":OnFirstFrame");
    })) << "the first frames open the frame";
    EXPECT_EQ(Calls("OnPhysicsStep").size(), 3 * order.size()) << "every physics step of the frame";
    journal.clear();
    Step(2);
    EXPECT_TRUE(Calls("OnFirstFrame").empty());
}

TEST_F(FrameOrder, ComponentsCreatedDuringAFrameGetTheirFirstFrameNextInCreationOrder) {
    struct Spawner : Component {
        Journal* journal = nullptr;
        void OnFrame() override {
            if (Time::Get().frameCount == 2) {
                Object().AddComponent<OrderProbeLate>(journal, "late");
                Object().AddComponent<OrderProbeEarly>(journal, "early1");
                Object().AddComponent<OrderProbeEarly>(journal, "early2");
            }
        }
    };
    SceneObject& o = Make("A");
    Add<OrderProbeEarly>(o, "old");
    o.AddComponent<Spawner>().journal = &journal;
    Step(2);
    journal.clear();
    Step();
    // The frame opens with the newcomers' first frames; then every hook of the frame.
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(Journal(journal.begin(), journal.begin() + 3),
              (Journal{"early1:OnFirstFrame", "early2:OnFirstFrame", "late:OnFirstFrame"}));
    EXPECT_EQ(Calls("OnPhysicsStep"), (Journal{"old", "early1", "early2", "late"}));
    EXPECT_EQ(Calls("OnFrame"), (Journal{"old", "early1", "early2", "late"}));
    journal.clear();
    Step(2);
    EXPECT_TRUE(Calls("OnFirstFrame").empty());
}

// A newcomer destroyed at once leaves the first-frame list with a dead entry among live ones.
TEST_F(FrameOrder, ANewcomerDestroyedAtOnceLeavesTheOthersInOrder) {
    Add<OrderProbeLate>(Make("A"), "late");
    SceneObject& doomed = Make("Doomed");
    Add<OrderProbeEarly>(doomed, "doomed");
    SceneObject::DestroyImmediate(&doomed);
    Add<OrderProbeEarly>(Make("B"), "early");
    journal.clear();
    Step();
    EXPECT_EQ(Calls("OnFirstFrame"), (Journal{"early", "late"}));
    EXPECT_EQ(Calls("OnFrame"), (Journal{"early", "late"}));
}

// The hook lists drop a component freed in the middle of a walk and components whose class
// lacks the hook; the others keep their places, and one enabled afterwards still slots in by
// creation.
TEST_F(FrameOrder, DroppedEntriesLeaveTheOthersInTheirPlaces) {
    struct Hookless : Component {};
    struct Freer : HookRecorder {
        using HookRecorder::HookRecorder;
        SceneObject* victim = nullptr;
        void OnFrame() override {
            HookRecorder::OnFrame();
            if (victim != nullptr) {
                SceneObject::DestroyImmediate(std::exchange(victim, nullptr));
            }
        }
    };
    SceneObject& o = Make("A");
    HookRecorder& late = o.AddComponent<HookRecorder>(&journal, "b");
    late.SetEnabled(false);
    o.AddComponent<Hookless>();
    Freer& freer = o.AddComponent<Freer>(&journal, "freer");
    o.AddComponent<Hookless>();
    SceneObject& victim = Make("Victim");
    victim.AddComponent<HookRecorder>(&journal, "victim");
    o.AddComponent<HookRecorder>(&journal, "c");
    Step(2);
    freer.victim = &victim;
    journal.clear();
    Step();
    EXPECT_EQ(Calls("OnFrame"), (Journal{"freer", "c"})) << "the freed one is skipped in its frame";
    late.SetEnabled(true);
    Step();
    journal.clear();
    Step(2);
    EXPECT_EQ(Calls("OnFrame"), (Journal{"b", "freer", "c", "b", "freer", "c"}));
    EXPECT_EQ(Calls("OnAfterFrame"), (Journal{"b", "freer", "c", "b", "freer", "c"}));
}

// A steady schedule skips the components it last found inactive without reading them; every
// change to what it read must reach the next walk, whether made between frames or by a hook
// earlier in the same walk.
TEST_F(FrameOrder, EveryActivityChangeReachesTheNextWalk) {
    struct Changer : HookRecorder {
        using HookRecorder::HookRecorder;
        std::function<void()> change;
        void OnFrame() override {
            HookRecorder::OnFrame();
            if (change) {
                std::exchange(change, nullptr)();
            }
        }
    };
    struct Case {
        const char* name;
        std::function<void(SceneObject& parent, SceneObject& holder, Component& target)> off;
        std::function<void(SceneObject& parent, SceneObject& holder, Component& target)> on;
    };
    const Case cases[] = {
        {"disabled", [](SceneObject&, SceneObject&, Component& t) { t.SetEnabled(false); },
         [](SceneObject&, SceneObject&, Component& t) { t.SetEnabled(true); }},
        {"object hidden", [](SceneObject&, SceneObject& h, Component&) { h.SetActive(false); },
         [](SceneObject&, SceneObject& h, Component&) { h.SetActive(true); }},
        {"parent hidden", [](SceneObject& p, SceneObject&, Component&) { p.SetActive(false); },
         [](SceneObject& p, SceneObject&, Component&) { p.SetActive(true); }},
    };
    for (const Case& c : cases) {
        for (const bool fromHook : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromHook ? ", by a hook" : ", between frames"));
            journal.clear();
            Changer& changer = Add<Changer>(Make("Changer"), "changer");
            SceneObject& parent = Make("Parent");
            SceneObject& holder = Make("Holder", &parent);
            HookRecorder& target = Add<HookRecorder>(holder, "target");
            Step(3); // the walk has settled on its flags
            auto apply = [&](const auto& change) {
                if (fromHook) {
                    changer.change = [&] { change(parent, holder, target); };
                } else {
                    change(parent, holder, target);
                }
            };
            apply(c.off);
            journal.clear();
            Step(2);
            EXPECT_EQ(Calls("OnFrame"), (Journal{"changer", "changer"}));
            apply(c.on);
            Step(); // on again (from a hook: for the rest of this walk)
            journal.clear();
            Step(2);
            EXPECT_EQ(Calls("OnFrame"), (Journal{"changer", "target", "changer", "target"}));
            SceneObject::DestroyImmediate(&changer.Object());
            SceneObject::DestroyImmediate(&parent);
        }
    }
}

// A destruction asked for by an earlier hook keeps the later component out of the rest of
// the walk, even when the walk trusted its flags until then.
TEST_F(FrameOrder, AComponentAskedToGoGetsNoFurtherHookInThatWalk) {
    struct Killer : HookRecorder {
        using HookRecorder::HookRecorder;
        Component* victim = nullptr;
        void OnFrame() override {
            HookRecorder::OnFrame();
            if (victim != nullptr) {
                SceneObject::Destroy(std::exchange(victim, nullptr));
            }
        }
    };
    Killer& killer = Add<Killer>(Make("Killer"), "killer");
    HookRecorder& victim = Add<HookRecorder>(Make("Victim"), "victim");
    Step(3);
    killer.victim = &victim;
    journal.clear();
    Step(2);
    EXPECT_EQ(Calls("OnFrame"), (Journal{"killer", "killer"}));
}

} // namespace
} // namespace varo::test
