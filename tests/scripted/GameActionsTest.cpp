/*
 * Exercises the GameActions helpers: switching objects and firing animator triggers from records,
 * delayed callbacks, component search down a hierarchy, and array lookup. Records are either
 * filled in by hand or read from JSON scene text through a component registered here, which shows
 * that the field names and object references survive loading. Whatever depends on animators or
 * timers is observed only after Step has run frames; activation is checked straight after the
 * call.
 */
#include "scripted/GameActions.h"

#include "platform/SceneLoader.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {

// Holds records for the scene loader to fill, and doubles as a timer's owner and as the component
// the hierarchy searches look for.
class ActionList : public Component {
public:
    std::vector<DataEnum_Animation> toPlay;
    std::vector<DataEnum_Source_Volume> sources;
    DataEvent_Particle burst;
    DataEnum_Sound sound;
};
// These names are the keys used in the JSON scenes below, so renaming one means changing those
// texts too.
VARO_REGISTER_COMPONENT(ActionList) {
    type.Field("toPlay", &ActionList::toPlay)
        .Field("sources", &ActionList::sources)
        .Field("burst", &ActionList::burst)
        .Field("sound", &ActionList::sound);
}

namespace {

class Actions : public EngineTest {};

TEST_F(Actions, EnableAndDisableInAnyCaseSwitchTheObject) {
    SceneObject& target = Make("Target");
    for (const char* trigger : {"disable", "DISABLE", "Disable"}) {
        // Each spelling starts from an active object, otherwise the first success would hide a
        // later failure.
        target.SetActive(true);
        DataEnum_Animation a;
        a.item = &target;
        a.trigger = trigger;
        GameActions::PlayAnimations(a);
        EXPECT_FALSE(target.ActiveSelf()) << trigger;
    }
    DataEnum_Animation enable;
    enable.item = &target;
    enable.trigger = "EnAbLe";
    // With forcing off, only the trigger word itself can activate the object.
    enable.forceEnabled = false;
    GameActions::PlayAnimations(enable);
    EXPECT_TRUE(target.ActiveSelf());
}

TEST_F(Actions, OtherTriggersActivateOnlyWhenForced) {
    SceneObject& shown = Make("Shown");
    SceneObject& hidden = Make("Hidden");
    shown.SetActive(false);
    hidden.SetActive(false);
    // The two records differ only in forceEnabled: the first keeps its default, which is expected
    // to activate the object.
    std::vector<DataEnum_Animation> list(2);
    list[0].item = &shown;
    list[0].trigger = "Open";
    list[1].item = &hidden;
    list[1].trigger = "Open";
    list[1].forceEnabled = false;
    GameActions::PlayAnimations(list);
    EXPECT_TRUE(shown.ActiveSelf());
    EXPECT_FALSE(hidden.ActiveSelf());
    GameActions::PlayAnimations(static_cast<const DataEnum_Animation*>(nullptr)); // absent: nothing
}

TEST_F(Actions, TriggersReachTheAnimatorOfAnActiveObjectOnly) {
    const Json machine = Json::parse(R"({
      "parameters": [{"name": "Open", "type": "trigger"}],
      "states": [{"name": "Closed"}, {"name": "Opened"}],
      "transitions": [{"to": "Opened", "conditions": [{"parameter": "Open", "mode": "If"}]}]
    })");
    auto makeDoor = [&](const char* name) -> Animator& {
        Animator& a = Make(name).AddComponent<Animator>();
        std::vector<LoadProblem> found;
        a.SetController(AnimatorController::FromJson(machine, "door.json", found));
        return a;
    };
    Animator& forced = makeDoor("Forced");
    Animator& hidden = makeDoor("Hidden");
    forced.Object().SetActive(false);
    hidden.Object().SetActive(false);
    // The object is inactive and no force flag is passed, yet the trigger has to arrive, so this
    // overload must activate the object first.
    GameActions::PlayAnimations(&forced, "Open");
    DataEnum_Animation notForced;
    notForced.item = &hidden.Object();
    notForced.trigger = "Open";
    notForced.forceEnabled = false;
    GameActions::PlayAnimations(notForced);
    // Activated only after the call: had the trigger been kept for later, the next Step would move
    // this animator to Opened as well.
    hidden.Object().SetActive(true);
    Step();
    EXPECT_TRUE(forced.IsInState("Opened"));
    EXPECT_TRUE(hidden.IsInState("Closed")) << "no trigger is fired on an inactive object";
}

TEST_F(Actions, RecordsComeFromSceneData) {
    Scene& scene = LoadSceneJson(R"({"objects": [
        {"name": "Panel", "active": false},
        {"name": "Script", "components": [{"type": "ActionList",
            "toPlay": [{"item": "Panel", "trigger": "enable", "index": 2, "forceEnabled": false}]}]}
    ]})");
    // The message is evaluated only when the assertion fails, so front() is never called on an
    // empty list.
    ASSERT_TRUE(problems.empty()) << problems.front().Text();
    auto* list = scene.FindPath("Script")->GetComponent<ActionList>();
    ASSERT_EQ(list->toPlay.size(), 1u);
    EXPECT_EQ(list->toPlay[0].index, 2);
    GameActions::PlayAnimations(list->toPlay);
    EXPECT_TRUE(scene.FindPath("Panel")->ActiveSelf());
}

// The sound and particle records read their item and their own fields.
TEST_F(Actions, SoundAndParticleRecordsComeFromSceneData) {
    Scene& scene = LoadSceneJson(R"({"objects": [
        {"name": "Speaker", "components": [{"type": "AudioSource"}]},
        {"name": "Sparks", "components": [{"type": "ParticleSystem"}]},
        {"name": "Script", "components": [{"type": "ActionList",
            "sources": [{"item": "Speaker", "trigger": "Fade", "index": 1, "delay": 0.5}],
            "burst": {"item": "Sparks", "time": "None"},
            "sound": {"item": null, "trigger": "Hit"}}]}
    ]})");
    ASSERT_TRUE(problems.empty()) << problems.front().Text();
    const auto* list = scene.FindPath("Script")->GetComponent<ActionList>();
    ASSERT_EQ(list->sources.size(), 1u);
    // The JSON names an object, while the field holds a component: the reference must resolve to
    // the AudioSource on that object.
    EXPECT_EQ(list->sources[0].item.Get(), scene.FindPath("Speaker")->GetComponent<AudioSource>());
    EXPECT_EQ(list->sources[0].trigger, "Fade");
    EXPECT_EQ(list->sources[0].index, 1);
    EXPECT_FLOAT_EQ(list->sources[0].delay, 0.5f);
    EXPECT_EQ(list->burst.item.Get(), scene.FindPath("Sparks")->GetComponent<ParticleSystem>());
    EXPECT_EQ(list->sound.trigger, "Hit");
}

TEST_F(Actions, TimerCallsBackAfterGameTime) {
    auto& owner = Make("Owner").AddComponent<ActionList>();
    int zero = 0;
    GameActions::Timer(owner, 0.0f, [&] { ++zero; });
    // Checked without a Step, so the callback has to run before Timer returns.
    EXPECT_EQ(zero, 1) << "a zero timer calls back in the frame it starts";

    std::vector<std::any> received;
    // The trailing list is handed to the callback as its datas, here a single int that is cast
    // back below.
    GameActions::Timer(owner, 0.1f, [&](std::vector<std::any>& datas) { received = datas; }, {std::any(42)});
    GetEngine().GetTime().timeScale = 0.0f;
    Step(30);
    EXPECT_TRUE(received.empty()) << "paused game time delays it";
    GetEngine().GetTime().timeScale = 1.0f;
    // Seven frames have to cover the 0.1 s, which needs roughly 0.0143 s of game time per frame; a
    // configuration with shorter frames would need more steps.
    Step(7);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(received[0]), 42);
}

TEST_F(Actions, HierarchySearchIsDepthFirstIncludingInactiveObjects) {
    SceneObject& root = Make("Root");
    SceneObject& a = Make("A", &root);
    SceneObject& a1 = Make("A1", &a);
    SceneObject& b = Make("B", &root);
    // A1 now sits under an inactive parent, and the search must still reach it.
    a.SetActive(false);
    auto& deep = a1.AddComponent<ActionList>();
    auto& side = b.AddComponent<ActionList>();
    // B is nearer to the root than A1, so a breadth-first search would return side; depth-first
    // goes through A to A1 first.
    EXPECT_EQ(GameActions::GetComponentHierarchy<ActionList>(root), &deep);
    // The parentheses around the expected list keep its comma from splitting the macro's
    // arguments.
    EXPECT_EQ(GameActions::GetComponentsHierarchy<ActionList>(root),
              (std::vector<ActionList*>{&deep, &side}));
    auto& own = root.AddComponent<ActionList>();
    // The starting object is searched before its children, so its own component now wins over
    // deep.
    EXPECT_EQ(GameActions::GetComponentHierarchy<ActionList>(root), &own);
    EXPECT_EQ(GameActions::GetComponentHierarchy<ActionList>(b), &side);
}

TEST(ActionArrays, IndexOfAndContainsUseElementEquality) {
    const std::vector<std::string> names = {"a", "b", "b"};
    // "b" stands at 1 and 2, and the first match is the one returned.
    EXPECT_EQ(GameActions::IndexOf<std::string>(names, "b"), 1);
    EXPECT_EQ(GameActions::IndexOf<std::string>(names, "z"), -1);
    EXPECT_TRUE(GameActions::Contains<std::string>(names, "a"));
    // The element type is written out because an empty brace list gives the compiler nothing to
    // deduce it from.
    EXPECT_FALSE(GameActions::Contains<std::string>({}, "a"));
}

} // namespace
} // namespace varo::test
