#include "screen/CallBackPointerDown.h"

#include "platform/SceneObject.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace varo::test {
namespace {

using CallBackPointerDownTest = EngineTest;

CallBackPointerDown& Callback(SceneObject& object, std::string& calls, char mark) {
    auto& callback = object.AddComponent<CallBackPointerDown>();
    callback.action = [&calls, mark] { calls += mark; };
    return callback;
}

// A caller that keeps what the last press found presses what a fresh look would find: the
// object's first live callback, through removals, additions and a change of object.
TEST_F(CallBackPointerDownTest, AKeptPressFindsWhatAFreshLookWould) {
    std::string calls;
    SceneObject& control = Make("Control");
    CallBackPointerDown& a = Callback(control, calls, 'a');
    CallBackPointerDown::Found found;
    EXPECT_TRUE(CallBackPointerDown::Invoke(&control, found));
    EXPECT_TRUE(CallBackPointerDown::Invoke(&control, found));
    EXPECT_EQ(calls, "aa");

    Callback(control, calls, 'b'); // after the first: the first still answers
    CallBackPointerDown::Invoke(&control, found);
    SceneObject::Destroy(&a); // being destroyed: the next one answers at once
    CallBackPointerDown::Invoke(&control, found);
    Step(); // and once it is gone
    CallBackPointerDown::Invoke(&control, found);
    EXPECT_EQ(calls, "aaabb");

    SceneObject& other = Make("Other");
    EXPECT_FALSE(CallBackPointerDown::Invoke(&other, found));
    Callback(other, calls, 'c');
    EXPECT_TRUE(CallBackPointerDown::Invoke(&other, found));
    CallBackPointerDown::Invoke(&control, found);
    EXPECT_FALSE(CallBackPointerDown::Invoke(nullptr, found));
    EXPECT_EQ(calls, "aaabbcb");
}

} // namespace
} // namespace varo::test
