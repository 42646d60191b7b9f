// What the engine remembers between calls (component kinds per object, world matrices, the
// first-frame waiting list, resolved input and animator names) must never answer differently
// from working it out afresh.
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "support/EngineFixture.h"
#include "support/InputEvents.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

// Each test warms a remembered answer, changes what it rests on, then asks again and compares with
// a value worked out by hand or by a second route. The small classes here supply a base class, an
// interface outside Component and a call counter to ask about. Changes that the engine handles in
// its frame are followed by Step before the check, while transform and animator reads are checked
// straight after the change. The early reads matter: without them there would be no older answer
// to go stale.
class Kind {
public:
    // Makes Kind polymorphic although it does not derive from Component, so a component can be
    // tested for it at run time.
    virtual ~Kind() = default;
};
class Base : public Component {};
class Derived : public Base, public Kind {};
class Other : public Component {};

// Counts calls instead of setting a flag, so a first frame delivered twice fails as well as one
// never delivered.
class FirstFrameCounter : public Component {
public:
    void OnFirstFrame() override { ++firstFrames; }
    int firstFrames = 0;
};

class EngineCaches : public EngineTest {};

TEST_F(EngineCaches, ComponentKindsFollowAddsAndRemovals) {
    SceneObject& o = Make("O");
    // Asking while the object is empty gives a "no" that the later adds must overturn.
    EXPECT_FALSE(o.MayHaveComponent<Base>());
    EXPECT_FALSE(o.MayHaveComponent<Kind>());
    o.AddComponent<Other>();
    EXPECT_FALSE(o.MayHaveComponent<Base>()); // asked again after an add: still none
    Derived& d = o.AddComponent<Derived>();
    // by its class, a base class and an interface, as GetComponent finds it
    EXPECT_TRUE(o.MayHaveComponent<Derived>());
    EXPECT_TRUE(o.MayHaveComponent<Base>());
    EXPECT_TRUE(o.MayHaveComponent<Kind>());
    // Kind is a second base of Derived, so its pointer may differ from &d; the cast gives the
    // adjusted address to compare with.
    EXPECT_EQ(o.GetComponent<Kind>(), static_cast<Kind*>(&d));
    SceneObject::Destroy(&d);
    // The removal is checked only after a step has carried out the requested destruction.
    Step();
    EXPECT_FALSE(o.MayHaveComponent<Base>());
    EXPECT_TRUE(o.MayHaveComponent<Other>());
}

TEST_F(EngineCaches, WorldMatrixFollowsEveryMoveAboveIt) {
    SceneObject& a = Make("A");
    SceneObject& b = Make("B", &a);
    SceneObject& c = Make("C", &b);
    c.GetTransform().SetLocalPosition({1, 0, 0});
    EXPECT_EQ(c.GetTransform().Position(), Vec3(1, 0, 0)); // the matrices are now kept
    a.GetTransform().SetLocalPosition({10, 0, 0});
    EXPECT_EQ(c.GetTransform().Position(), Vec3(11, 0, 0));
    b.GetTransform().SetLocalScale({2, 2, 2});
    // The scale of b doubles c's offset of 1, and a adds its 10: 10 + 2 * 1 = 12.
    EXPECT_EQ(c.GetTransform().Position(), Vec3(12, 0, 0));
    SceneObject& d = Make("D");
    d.GetTransform().SetLocalPosition({0, 5, 0});
    // With false, b keeps its local values under d: scale 2 and no offset. So c lands at (0 + 2 *
    // 1, 5, 0), and a's 10 is gone.
    b.SetParent(&d, false);
    EXPECT_EQ(c.GetTransform().Position(), Vec3(2, 5, 0));
    // the kept matrix is the one worked out afresh, bit for bit
    const Mat4 fresh =
        d.GetTransform().LocalMatrix() * b.GetTransform().LocalMatrix() * c.GetTransform().LocalMatrix();
    // Float products depend on grouping, so the exact comparison needs the same root-to-leaf
    // order, (d * b) * c.
    const Mat4 kept = c.GetTransform().LocalToWorld();
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(kept.m[i], fresh.m[i]) << i;
    }
}

TEST_F(EngineCaches, ComponentsCreatedInactiveGetTheirFirstFrameOnceActive) {
    SceneObject& hidden = Make("Hidden");
    hidden.SetActive(false);
    auto& waiting = hidden.AddComponent<FirstFrameCounter>();
    SceneObject& shown = Make("Shown");
    auto& off = shown.AddComponent<FirstFrameCounter>();
    // The second way to be inactive: the object is active but the component is disabled.
    off.SetEnabled(false);
    Step(3);
    EXPECT_EQ(waiting.firstFrames, 0);
    EXPECT_EQ(off.firstFrames, 0);
    hidden.SetActive(true);
    Step();
    EXPECT_EQ(waiting.firstFrames, 1);
    EXPECT_EQ(off.firstFrames, 0);
    off.SetEnabled(true);
    Step(2);
    EXPECT_EQ(off.firstFrames, 1);
    // The extra frames must not repeat the first frame already given.
    EXPECT_EQ(waiting.firstFrames, 1);
}

TEST_F(EngineCaches, ResolvedInputNamesReadAsTheirStrings) {
    InputModule& input = GetEngine().AddModule(std::make_unique<InputModule>());
    InputMap map;
    InputEntry jump;
    jump.name = "Jump";
    jump.positive.push_back({InputControl::Kind::Key, static_cast<int>(Key::Space)});
    map.Add(jump);
    Input::SetMap(map);
    const InputName id = Input::Resolve("Jump");
    EXPECT_EQ(Input::Resolve("Jump").id, id.id);
    input.Queue(KeyEvent(Key::Space, true));
    Step();
    EXPECT_TRUE(Input::GetButtonDown(id));
    EXPECT_TRUE(Input::GetButton(id));
    EXPECT_EQ(Input::GetAxisRaw(id), Input::GetAxisRaw("Jump"));
    // Space is released before the map changes, so a later held reading can come only from Return.
    input.Queue(KeyEvent(Key::Space, false));
    Step();
    EXPECT_TRUE(Input::GetButtonUp(id));
    EXPECT_FALSE(Input::GetButton(id));

    // a new map is read through the same id
    InputMap other;
    // The copy keeps the name "Jump" and changes just the key, which lets the old id find it.
    InputEntry moved = jump;
    moved.positive = {{InputControl::Kind::Key, static_cast<int>(Key::Return)}};
    other.Add(moved);
    Input::SetMap(other);
    input.Queue(KeyEvent(Key::Return, true));
    Step();
    EXPECT_TRUE(Input::GetButton(id));
    EXPECT_FALSE(Input::GetButton(Input::Resolve("NoSuchButton")));
    EXPECT_TRUE(
        log.Contains("Input: no button or axis named \"NoSuchButton\" in the input map", LogLevel::Warning));
}

TEST_F(EngineCaches, ResolvedAnimatorParametersFollowTheController) {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "Test";
    controller->parameters.push_back({"Speed", AnimatorParameterType::Float, 0.0f});
    controller->parameters.push_back({"Grounded", AnimatorParameterType::Bool, 0.0f});
    Animator& animator = Make("A").AddComponent<Animator>();
    animator.SetController(controller);
    const AnimatorParameterId speed = Animator::ParameterId("Speed");
    const AnimatorParameterId grounded = Animator::ParameterId("Grounded");
    animator.SetFloat(speed, 2.5f);
    animator.SetBool(grounded, true);
    EXPECT_EQ(animator.GetFloat("Speed"), 2.5f);
    EXPECT_TRUE(animator.GetBool("Grounded"));

    // another controller with the parameters in another order: the ids find them again
    auto swapped = std::make_shared<AnimatorController>(*controller);
    // Speed moves from index 0 to 1, so an id tied to its old index would write into Grounded.
    std::swap(swapped->parameters[0], swapped->parameters[1]);
    animator.SetController(swapped);
    animator.SetFloat(speed, 4.0f);
    EXPECT_EQ(animator.GetFloat("Speed"), 4.0f);
    // Grounded was set true under the first controller; under the new one it reads its default, 0.
    EXPECT_FALSE(animator.GetBool(grounded));
    // An unknown name still yields an id; reading it gives 0 and logs a warning. The copied
    // controller is also named "Test", as the message expects.
    EXPECT_EQ(animator.GetFloat(Animator::ParameterId("Missing")), 0.0f);
    EXPECT_TRUE(log.Contains("Animator on \"A\": parameter \"Missing\" does not exist in controller \"Test\"",
                             LogLevel::Warning));
}

} // namespace
} // namespace varo::test
