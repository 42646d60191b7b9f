/*
 * Drives scene loading, unloading and object lookup through a running engine and checks what the
 * scene manager reports afterwards. Requests made with LoadScene, LoadSceneAsync and
 * UnloadSceneAsync take effect as a frame runs, so the tests call Step before they look at the
 * result, whereas LoadSceneNow hands back the scene at once. The fixture starts with a scene named
 * "Test" loaded and active, and the expected name lists count on it.
 */
#include "platform/Routine.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

// tests/data holds the build list ["First", "Second"] and both scenes.
class Scenes : public TestDataEngineTest {
protected:
    SceneManager& Manager() { return GetEngine().Scenes(); }
};

TEST_F(Scenes, LoadReplacingAllByNameAndByBuildIndex) {
    Manager().LoadScene("First");
    EXPECT_EQ(Manager().LoadedSceneNames(), (std::vector<std::string>{"Test"}))
        << "loads at the end of the frame";
    Step();
    EXPECT_EQ(Manager().LoadedSceneNames(), (std::vector<std::string>{"First"}));
    EXPECT_EQ(Manager().ActiveScene()->Name(), "First");
    EXPECT_EQ(Manager().ActiveScene()->BuildIndex(), 0);
    // Build indices count from 0, so 1 picks "Second", which replaces "First".
    Manager().LoadScene(1);
    Step();
    EXPECT_EQ(Manager().LoadedSceneNames(), (std::vector<std::string>{"Second"}));
    EXPECT_NE(Manager().ActiveScene()->FindPath("Other/Deep"), nullptr);
}

TEST_F(Scenes, AsyncLoadNextToTheLoadedScenesThenUnload) {
    struct Flow : Component {
        std::vector<std::string> seen;
        Routine Run() {
            auto load = Engine::Current().Scenes().LoadSceneAsync("Second", LoadMode::Additive);
            seen.push_back(load->IsDone() ? "done at once" : "pending");
            // Captures the operation by value, so the condition still has it when it is polled in
            // later frames.
            auto loaded = [load] { return load->IsDone(); };
            co_await WaitUntil{loaded};
            seen.push_back("loaded on frame " + std::to_string(Time::Get().frameCount));
            auto unload = Engine::Current().Scenes().UnloadSceneAsync("Second");
            auto unloaded = [unload] { return unload->IsDone(); };
            co_await WaitUntil{unloaded};
            seen.push_back("unloaded on frame " + std::to_string(Time::Get().frameCount));
        }
    };
    int loadedEvents = 0;
    Manager().OnSceneLoaded([&](Scene& s, LoadMode mode) {
        // One matching event adds 1 and a wrong one adds 100, so a total of 1 proves exactly one
        // event with the right scene and mode; a repeated event would give 2.
        loadedEvents += (s.Name() == "Second" && mode == LoadMode::Additive) ? 1 : 100;
    });
    auto& flow = Make("Flow").AddComponent<Flow>();
    flow.StartRoutine(flow.Run());
    Step();
    EXPECT_EQ(Manager().LoadedSceneNames(), (std::vector<std::string>{"Test", "Second"}));
    EXPECT_EQ(Manager().ActiveScene()->Name(), "Test") << "an additive load does not change the active scene";
    // The wait for the load ends in frame 2, where the routine asks for the unload; its second
    // wait ends in frame 3. Three more steps are enough to run the routine to its end.
    Step(3);
    EXPECT_EQ(flow.seen, (std::vector<std::string>{"pending", "loaded on frame 2", "unloaded on frame 3"}));
    EXPECT_EQ(Manager().LoadedSceneNames(), (std::vector<std::string>{"Test"}));
    EXPECT_EQ(loadedEvents, 1);
    ASSERT_TRUE(Manager().SetActiveScene(Manager().GetSceneByName("Test")));
}

TEST_F(Scenes, NewObjectsGoToTheActiveScene) {
    Scene* second = Manager().LoadSceneNow("Second", LoadMode::Additive);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(Manager().SetActiveScene(second));
    // Create is given no scene, so the active one decides where the object goes.
    SceneObject& o = SceneObject::Create("Made");
    EXPECT_EQ(o.GetScene(), second);
}

TEST_F(Scenes, LookupsSpanTheLoadedScenesAndSkipInactiveObjects) {
    ASSERT_NE(Manager().LoadSceneNow("First", LoadMode::Additive), nullptr);
    ASSERT_NE(Manager().LoadSceneNow("Second", LoadMode::Additive), nullptr);
    SceneObject& tagged = Make("Tagged");
    tagged.SetTag("Player");
    EXPECT_EQ(Manager().FindWithTag("Player"), &tagged);
    // FindObject takes a bare name and reaches a nested object in a scene that is not active;
    // FindPath needs the full path from the scene's root.
    EXPECT_EQ(Manager().FindObject("Deep"), Manager().GetSceneByName("Second")->FindPath("Other/Deep"));
    EXPECT_EQ(Manager().FindObjectsOfType<Component>().size(), 1u) << "the probe of First";
    // This object carries the only component found above, so switching it off empties the default
    // search; passing true brings inactive objects back in.
    Manager().GetSceneByName("First")->FindPath("InFirst")->SetActive(false);
    EXPECT_EQ(Manager().FindObjectOfType<Component>(), nullptr);
    EXPECT_NE(Manager().FindObjectOfType<Component>(true), nullptr);
    EXPECT_EQ(Manager().FindObject("InFirst"), nullptr);
    EXPECT_TRUE(Manager().FindAllWithTag("Nobody").empty());
}

TEST_F(Scenes, MissingSceneOrIndexIsAnErrorAndChangesNothing) {
    Manager().LoadScene("Nowhere");
    Manager().LoadScene(7);
    Step();
    EXPECT_EQ(Manager().LoadedSceneNames(), (std::vector<std::string>{"Test"}));
    EXPECT_TRUE(log.Contains("Scene \"Nowhere\" could not be loaded", LogLevel::Error));
    EXPECT_TRUE(log.Contains("Scene with build index 7 is not in the build list", LogLevel::Error));
}

TEST_F(Scenes, UnloadingASceneRunsTheHooksOfItsObjects) {
    Scene* first = Manager().LoadSceneNow("First", LoadMode::Additive);
    ASSERT_NE(first, nullptr);
    Ref<SceneObject> inFirst(first->FindPath("InFirst"));
    // Without this check a wrong path would leave the reference empty from the start, and the
    // expectation after the unload would pass for nothing.
    ASSERT_TRUE(inFirst);
    Manager().UnloadSceneAsync("First");
    Step();
    EXPECT_FALSE(inFirst);
    EXPECT_EQ(Manager().GetSceneByName("First"), nullptr);
}

} // namespace
} // namespace varo::test
