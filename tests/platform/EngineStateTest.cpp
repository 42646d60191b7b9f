#include "platform/Engine.h"
#include "platform/EngineStateStore.h"
#include "platform/Log.h"
#include "platform/audio/Mixer.h"
#include "platform/files/DataFolder.h"
#include "platform/files/Preferences.h"
#include "platform/input/Input.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"
#include "support/InputEvents.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace varo::test {
namespace {

// A data folder of this test, set as the process's setting while it lives.
class ScopedDataFolder {
public:
    explicit ScopedDataFolder(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(m_path);
        DataFolder::SetOverride(m_path);
    }
    ~ScopedDataFolder() {
        DataFolder::SetOverride({});
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::unique_ptr<Engine> MakeEngine() {
    return std::make_unique<Engine>(EngineConfig{ShippedDataDir(), true});
}

// One service's state: `change` alters it from its start, `changed` tells whether it is altered.
struct ServiceCase {
    const char* service;
    std::function<void()> change;
    std::function<bool()> changed;
};

const ServiceCase kServiceCases[] = {
    {"input: a key held",
     [] {
         Input::BeginFrame();
         Input::Apply(KeyEvent(Key::Space, true));
     },
     [] { return Input::GetKey(Key::Space); }},
    {"camera: the target size", [] { Camera::SetTargetSize(320, 200); },
     [] { return Camera::TargetWidth() == 320; }},
    {"mixer: a group's volume", [] { Mixer::Group("Music")->SetVolumeDb(-20.0f); },
     [] { return Mixer::Group("Music")->VolumeDb() != 0.0f; }},
    {"collision matrix: a pair switched off", [] { CollisionMatrix::SetLayersCollide(3, 4, false); },
     [] { return !CollisionMatrix::LayersCollide(3, 4); }},
    {"preferences: an unsaved value", [] { Preferences::SetInt("engine-state-test", 5); },
     [] { return Preferences::HasKey("engine-state-test"); }},
    {"log: the error count", [] { Log::Error("engine-state-test"); }, [] { return Log::ErrorCount() != 0; }},
};

// What one engine (or the process before any engine) does to a service, the next engine does not see.
TEST(EngineStateTest, AnEngineStartsWithItsOwnServiceState) {
    Log::SetQuiet(true);
    Log::SetEcho(false);
    const ScopedDataFolder folder("varo-engine-state");
    for (const bool firstIsAnEngine : {true, false}) {
        for (const ServiceCase& c : kServiceCases) {
            SCOPED_TRACE(std::string(c.service) +
                         (firstIsAnEngine ? ", after an engine" : ", with no engine"));
            {
                std::unique_ptr<Engine> first = firstIsAnEngine ? MakeEngine() : nullptr;
                ASSERT_FALSE(c.changed()) << "starts altered";
                c.change();
                ASSERT_TRUE(c.changed()) << "the change did not take";
            }
            const std::unique_ptr<Engine> second = MakeEngine();
            EXPECT_FALSE(c.changed());
        }
    }
    Log::SetEcho(true);
}

// The data folder is the process's setting: made before an engine starts, it holds through its
// start and through the engines after it, and goes only when set again.
TEST(EngineStateTest, TheDataFolderSetBeforeAnEngineOutlivesIt) {
    const ScopedDataFolder folder("varo-engine-state-folder");
    AppFolder::SetDataPath("/opt/varo/data");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("engine " + std::to_string(run + 1));
        const std::unique_ptr<Engine> engine = MakeEngine();
        EXPECT_EQ(DataFolder::Path(), folder.Path());
        EXPECT_EQ(AppFolder::DataPath(), std::filesystem::path("/opt/varo/data"));
    }
    EXPECT_EQ(DataFolder::Path(), folder.Path());
    AppFolder::SetDataPath({});
}

std::vector<std::string> g_gone;
EngineStateStore* g_store = nullptr;

struct Inner {
    int value = 7;
    ~Inner() { g_gone.push_back("inner"); }
};

// Asks for another state while it is made, so the table grows under it.
struct Outer {
    int inner = g_store->Get<Inner>().value;
    ~Outer() { g_gone.push_back("outer"); }
};

TEST(EngineStateStoreTest, StatesMadeInsideOthersAreKeptAndGoNewestFirst) {
    g_gone.clear();
    {
        EngineStateStore store;
        g_store = &store;
        EXPECT_EQ(store.Get<Outer>().inner, 7);
        EXPECT_TRUE(store.Has<Inner>());
        store.Get<Inner>().value = 9;
        EXPECT_EQ(store.Get<Inner>().value, 9);
        EXPECT_EQ(&store.Get<Outer>(), &store.Get<Outer>());
    }
    g_store = nullptr;
    // Inner was finished first, so it goes last: an outer state may still use it while it goes.
    EXPECT_EQ(g_gone, (std::vector<std::string>{"outer", "inner"}));
}

// The fixture sets its data folder once, before its engine.
class EngineStateFixtureTest : public EngineTest {};

TEST_F(EngineStateFixtureTest, TheTestsDataFolderIsInPlaceFromTheEngineOn) {
    ASSERT_EQ(DataFolder::Path(), DataFolderPath()); // else the save below would land elsewhere
    Preferences::SetInt("written", 1);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_TRUE(std::filesystem::exists(DataFolderPath() / Preferences::kFileName));
}

} // namespace
} // namespace varo::test
