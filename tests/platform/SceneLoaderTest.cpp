/*
 * Checks that scene and template JSON turns into live objects with the right field values,
 * references and error texts. LoaderProbe is a component with many registered field kinds; the
 * tests load JSON that names it, then read the built object back. Data problems are collected in a
 * list with file, object and field, and the rest of the file still loads. Template tests copy one
 * node more than once or override it from a scene node. The last test calls a registered operation
 * by its name.
 */
#include "platform/SceneLoader.h"

#include "platform/Layers.h"
#include "platform/TypeRegistry.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {

enum class Mood { Calm = 0, Angry = 3 };
// The unnamed parameter only picks this overload by type. The names are those JSON may use for a
// mood, and the array is static because the span only points at it.
inline std::span<const EnumEntry> DescribeEnum(Mood) {
    static const EnumEntry e[] = {{"Calm", 0}, {"Angry", 3}};
    return e;
}

struct Waypoint {
    Vec2 at;
    float wait = 0.0f;
    // Lists the members for whatever visitor is passed; Field has to return something with a Field
    // of its own for the chain to compile. Data may leave a member out, as the second route entry
    // does with "wait".
    template <class F>
    static void Describe(F& f) {
        f.Field("at", &Waypoint::at).Field("wait", &Waypoint::wait);
    }
};

// A component with one field of every kind the loader handles.
class LoaderProbe : public Component {
public:
    int count = 0;
    float speed = 1.0f;
    bool flag = false;
    std::string label;
    Vec3 offset;
    Rgba tint;
    Curve curve;
    Mood mood = Mood::Calm;
    std::vector<Waypoint> route;
    Ref<SceneObject> target;
    Ref<LoaderProbe> partner;
    std::vector<Ref<SceneObject>> targets;
    // -1 tells a hook that never ran from one that saw a count of 0. It is not registered below,
    // so data cannot set it.
    int createdWithCount = -1; // what OnCreate saw: fields are set before any hook

    void OnCreate() override { createdWithCount = count; }
    void Bump(int by) { count += by; }
};

VARO_REGISTER_COMPONENT(LoaderProbe) {
    // The strings are the keys used in JSON and in problem texts; a key not listed is refused as
    // an unknown field. Bump is registered as an operation, to be called by name.
    type.Field("count", &LoaderProbe::count)
        .Field("speed", &LoaderProbe::speed)
        .Field("flag", &LoaderProbe::flag)
        .Field("label", &LoaderProbe::label)
        .Field("offset", &LoaderProbe::offset)
        .Field("tint", &LoaderProbe::tint)
        .Field("curve", &LoaderProbe::curve)
        .Field("mood", &LoaderProbe::mood)
        .Field("route", &LoaderProbe::route)
        .Field("target", &LoaderProbe::target)
        .Field("partner", &LoaderProbe::partner)
        .Field("targets", &LoaderProbe::targets)
        .Operation("Bump", &LoaderProbe::Bump);
}

namespace {

class Loader : public EngineTest {};

TEST_F(Loader, SetsEveryFieldKindAndResolvesReferences) {
    // Hero refers to Board and Board/Spawn, which come later in the file, so references can be
    // resolved only once those objects exist. "partner" names an object, yet the field receives
    // that object's LoaderProbe.
    Scene& scene = LoadSceneJson(R"({"objects": [
        {"name": "Hero", "tag": "Player", "layer": "UI", "position": [1, 2, 3], "rotation": 90, "scale": 2,
         "components": [{"type": "LoaderProbe", "count": 7, "speed": 2.5, "flag": true, "label": "hi",
                         "offset": [1, 2], "tint": "#ff000080", "curve": [[0, 0], [1, 10]], "mood": "Angry",
                         "route": [{"at": [1, 1], "wait": 0.5}, {"at": [2, 0]}],
                         "target": "Board/Spawn", "partner": "Board"}],
         "children": [{"name": "Body", "active": false}]},
        {"name": "Board", "components": [{"type": "LoaderProbe", "label": "board"}],
         "children": [{"name": "Spawn", "position": [5, 0]}]}
    ]})");
    // The message is evaluated only when the check fails, so front() is not called on the empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front().Text();
    SceneObject* hero = scene.FindPath("Hero");
    ASSERT_NE(hero, nullptr);
    auto* probe = hero->GetComponent<LoaderProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->createdWithCount, 7);
    EXPECT_EQ(probe->speed, 2.5f);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->label, "hi");
    EXPECT_EQ(probe->offset, (Vec3{1, 2, 0}));
    // The last two hex digits are alpha: 0x80 is 128, and 128/255 is about 0.5.
    EXPECT_NEAR(probe->tint.a, 128.0f / 255.0f, 1e-6);
    // Halfway between the keys (0, 0) and (1, 10).
    EXPECT_FLOAT_EQ(probe->curve.Evaluate(0.5f), 5.0f);
    EXPECT_EQ(probe->mood, Mood::Angry);
    ASSERT_EQ(probe->route.size(), 2u);
    EXPECT_EQ(probe->route[1].at, (Vec2{2, 0}));
    EXPECT_EQ(probe->target.Get(), scene.FindPath("Board/Spawn"));
    EXPECT_EQ(probe->partner->label, "board");
    EXPECT_EQ(hero->Tag(), "Player");
    EXPECT_EQ(hero->Layer(), Layers::NameToLayer("UI"));
    EXPECT_EQ(hero->GetTransform().LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_NEAR(hero->GetTransform().EulerAngles().z, 90.0f, 1e-3);
    EXPECT_FALSE(hero->FindChild("Body")->ActiveSelf());
}

TEST_F(Loader, RefusesBadDataNamingFileObjectAndFieldAndLoadsTheRest) {
    struct Case {
        const char* node;
        const char* problem;
    };
    // Each text is matched in full. The object is given by path ("A/B" for a child), the field
    // down to the list index ("route[0].at"). A path that leads nowhere is a broken reference,
    // while an object that exists without a LoaderProbe gets a message of its own.
    const std::vector<Case> cases = {
        {R"({"name": "A", "components": [{"type": "NoSuchThing"}]})",
         R"(bad.json: object "A", field "NoSuchThing": unknown component type "NoSuchThing")"},
        {R"({"name": "A", "components": [{"type": "LoaderProbe", "nope": 1}]})",
         R"(bad.json: object "A", field "LoaderProbe.nope": unknown field)"},
        {R"({"name": "A", "components": [{"type": "LoaderProbe", "count": "seven"}]})",
         R"(bad.json: object "A", field "LoaderProbe.count": expected an integer, got a string)"},
        {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "LoaderProbe", "target": "Missing/Path"}]}]})",
         R"(bad.json: object "A/B", field "LoaderProbe.target": broken reference "Missing/Path")"},
        {R"({"name": "A", "components": [{"type": "LoaderProbe", "partner": "A/Child"}], "children": [{"name": "Child"}]})",
         R"(bad.json: object "A", field "LoaderProbe.partner": the object has no component of the referenced kind ("A/Child"))"},
        {R"({"name": "A", "components": [{"type": "LoaderProbe", "mood": "Sleepy"}]})",
         R"(bad.json: object "A", field "LoaderProbe.mood": unknown value "Sleepy" (expected one of Calm, Angry))"},
        {R"({"name": "A", "components": [{"type": "LoaderProbe", "route": [{"at": [1]}]}]})",
         R"(bad.json: object "A", field "LoaderProbe.route[0].at": expected an array of 2 numbers, got an array of 1)"},
        {R"({"name": "A", "layer": "Nowhere"})",
         R"(bad.json: object "A", field "layer": unknown layer "Nowhere")"},
        {R"({"name": "A", "colour": 1})", R"(bad.json: object "A", field "colour": unknown key)"},
        {R"({"name": "A", "template": "NoSuchTemplate"})",
         R"(bad.json: object "A", field "template": unknown or unreadable template "NoSuchTemplate")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        problems.clear();
        Scene scratch("bad", -1);
        const Json doc = Json::parse(std::string(R"({"objects": [)") + c.node + R"(, {"name": "Fine"}]})");
        SceneLoader::BuildScene(doc, "bad.json", scratch, problems);
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems.front().Text(), c.problem);
        EXPECT_NE(scratch.FindPath("Fine"), nullptr) << "the rest of the file still loads";
        scratch.DestroyAll();
    }
}

TEST_F(Loader, TemplatesAreCopiedWithInnerReferencesIntoTheCopy) {
    const Json templ =
        Json::parse(R"({"name": "Zone", "components": [{"type": "LoaderProbe", "target": "Glow"}],
                                      "children": [{"name": "Glow"}]})");
    InstantiateOptions atThree;
    atThree.position = Vec3{3, 0, 0};
    InstantiateOptions renamed;
    renamed.name = "Zone2";
    SceneObject* a = SceneLoader::InstantiateNode(templ, "Zone.json", atThree, &problems);
    SceneObject* b = SceneLoader::InstantiateNode(templ, "Zone.json", renamed, &problems);
    ASSERT_TRUE(problems.empty()) << problems.front().Text();
    // Both copies hold a child called Glow; each target must lead to the one inside its own copy.
    EXPECT_EQ(a->GetComponent<LoaderProbe>()->target.Get(), a->FindChild("Glow"));
    EXPECT_EQ(b->GetComponent<LoaderProbe>()->target.Get(), b->FindChild("Glow"));
    EXPECT_EQ(a->GetTransform().Position(), (Vec3{3, 0, 0}));
    EXPECT_EQ(b->Name(), "Zone2");
}

using TemplateScene = TestDataEngineTest;

TEST_F(TemplateScene, SceneNodesOverrideTheirTemplate) {
    Scene& scene = LoadSceneJson(R"({"objects": [
        {"template": "ProbeTemplate", "name": "Custom", "position": [4, 0],
         "components": [{"type": "LoaderProbe", "count": 9, "target": "Other"}],
         "children": [{"name": "Inner", "active": false}, {"name": "Extra"}]},
        {"name": "Other"}
    ]})");
    ASSERT_TRUE(problems.empty()) << problems.front().Text();
    SceneObject* custom = scene.FindPath("Custom");
    ASSERT_NE(custom, nullptr);
    auto probes = custom->GetComponents<LoaderProbe>();
    // Same type means the node's values are laid over the template's component: count is 9 from
    // the node and label stays as the template has it. A second probe would mean it was added
    // instead.
    ASSERT_EQ(probes.size(), 1u) << "the override changes the template's component";
    EXPECT_EQ(probes[0]->count, 9);
    EXPECT_EQ(probes[0]->label, "from template");
    EXPECT_EQ(probes[0]->target.Get(), scene.FindPath("Other"));
    // "Inner" matches the template's child by name and is switched off; "Extra" matches none and
    // is added.
    EXPECT_FALSE(custom->FindChild("Inner")->ActiveSelf());
    EXPECT_NE(custom->FindChild("Extra"), nullptr);
    EXPECT_EQ(custom->GetTransform().Position(), (Vec3{4, 0, 0}));
}

TEST_F(TemplateScene, AnOverrideMayReplaceAListOfReferencesOfTheTemplate) {
    // ProbeTemplate's "targets" holds one inner reference; the node replaces the list.
    Scene& scene = LoadSceneJson(R"({"objects": [
        {"template": "ProbeTemplate", "name": "P",
         "components": [{"type": "LoaderProbe", "targets": ["A", "B", "A", "B", "A"]}]},
        {"name": "A"}, {"name": "B"}
    ]})");
    ASSERT_TRUE(problems.empty()) << problems.front().Text();
    auto* probe = scene.FindPath("P")->GetComponent<LoaderProbe>();
    // Replaced, not extended: the template's one entry plus these five would make 6.
    ASSERT_EQ(probe->targets.size(), 5u);
    EXPECT_EQ(probe->targets[1].Get(), scene.FindPath("B"));
    EXPECT_EQ(probe->target.Get(), scene.FindPath("P/Inner")) << "the copy's own reference still points inside";
}

TEST_F(Loader, OperationsAreCalledByName) {
    SceneObject& o = Make("A");
    auto& probe = o.AddComponent<LoaderProbe>();
    // The result is the number of components that took the call: 1 here, 0 for the unknown name.
    EXPECT_EQ(o.SendMessage("Bump", 3), 1);
    EXPECT_EQ(probe.count, 3);
    EXPECT_EQ(o.SendMessage("Missing"), 0);
    // True says the operation was found, not that it succeeded: a string does not fit Bump's int,
    // the error is logged, and count stays 3.
    EXPECT_TRUE(CallOperation(probe, "Bump", std::string("x")));
    EXPECT_EQ(probe.count, 3);
    EXPECT_TRUE(log.Contains("Exception in LoaderProbe.Bump: wrong argument type for operation Bump",
                             LogLevel::Error));
}

} // namespace
} // namespace varo::test
