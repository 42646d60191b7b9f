/*
 * Checks where the data folder comes from, how files in it are made, listed by pattern and
 * deleted, and how integer preferences last from one engine to the next. The plain tests drive the
 * static DataFolder calls directly, with environment variables swapped in and put back around
 * them. The fixtures instead point DataFolder at a directory of their own, named after the running
 * test. That override is static state, so a test that needs the environment to decide must first
 * clear it with an empty path.
 */
#include "platform/files/DataFolder.h"
#include "platform/files/Preferences.h"
#include "support/EngineFixture.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>

namespace varo::test {
namespace {

// Sets (or, with null, clears) an environment variable for the life of the object.
class ScopedEnv {
public:
    // Saves the old value before changing anything. The text is copied into a string because the
    // pointer from getenv may stop being valid once setenv or unsetenv runs.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist, so it is removed again. A variable
        // that existed with an empty value holds an empty string here and is set back to that, not
        // removed.
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    // A copy would restore the variable a second time, possibly after other code had changed it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Gives a path with nothing at it, clearing what an earlier run left. The directory itself is not
// created, so a test that writes there by its own means must create it first.
std::filesystem::path FreshDir(const std::string& name) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("varo_" + name);
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(FilesTest, TheDataFolderComesFromTheSettingThenXdgThenHome) {
    struct Case {
        const char* dataDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A null means the variable is unset and "" means set but empty; both fall through to the next
    // source. With all three unset the result is an empty path.
    const Case cases[] = {
        {"/saves/here", "/xdg", "/home/p", "/saves/here"},
        {nullptr, "/xdg", "/home/p", "/xdg/varo"},
        {"", "/xdg", "/home/p", "/xdg/varo"}, // an empty setting is no setting
        {nullptr, nullptr, "/home/p", "/home/p/.local/share/varo"},
        {nullptr, "", "/home/p", "/home/p/.local/share/varo"},
        {nullptr, nullptr, nullptr, ""},
    };
    // Path() prefers the override to the environment, so one left set would hide every row of the
    // table.
    DataFolder::SetOverride({});
    for (const Case& c : cases) {
        // These three live for one pass of the loop, so each row starts again from the real
        // environment.
        ScopedEnv data("VARO_DATA_DIR", c.dataDir);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DataFolder::FromEnvironment(), std::filesystem::path(c.expected));
        EXPECT_EQ(DataFolder::Path(), std::filesystem::path(c.expected));
    }
    // Lives to the end of the test, so the same variable is there both while the override wins and
    // after it is cleared.
    ScopedEnv data("VARO_DATA_DIR", "/from/env");
    DataFolder::SetOverride("/from/test");
    EXPECT_EQ(DataFolder::Path(), std::filesystem::path("/from/test"));
    DataFolder::SetOverride({});
    EXPECT_EQ(DataFolder::Path(), std::filesystem::path("/from/env"));
}

class FilesFolderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The test's own name keeps the folders of different tests apart.
        dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        DataFolder::SetOverride(dir);
    }
    std::filesystem::path dir;
};

TEST_F(FilesFolderTest, FilesAreMadeFoundListedAndDeletedInTheFolder) {
    EXPECT_FALSE(DataFolder::Exists("SaveSlot0.mbs"));
    for (const char* name :
         {"SaveSlot0.mbs", "SaveSlot1.mbs", "Config.mbs", "notes.txt", "Boards/W1_B1.mbs"}) {
        // The returned stream is a temporary that closes at the end of the statement, so the text
        // is on disk before the checks read it.
        DataFolder::OpenWrite(name) << "x";
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "Boards" / "W1_B1.mbs")) << "folders made on the way";
    EXPECT_TRUE(DataFolder::Exists("Config.mbs"));
    std::string text;
    DataFolder::OpenRead("Config.mbs") >> text;
    EXPECT_EQ(text, "x");

    // The files were made with Config.mbs third, so finding it first shows that the list is sorted
    // and not in order of creation.
    const std::vector<std::string> saves = {"Config.mbs", "SaveSlot0.mbs", "SaveSlot1.mbs"};
    EXPECT_EQ(DataFolder::List("*.mbs"), saves) << "sorted, and not the subfolders' files";
    // The question mark stands for exactly one character, which leaves out Config.mbs, the first
    // entry of the expected list.
    EXPECT_EQ(DataFolder::List("SaveSlot?.mbs"), std::vector<std::string>(saves.begin() + 1, saves.end()));
    // Names come back relative to the folder listed, without the "Boards/" part.
    EXPECT_EQ(DataFolder::List("*.mbs", "Boards"), std::vector<std::string>{"W1_B1.mbs"});
    EXPECT_TRUE(DataFolder::List("*", "Missing").empty());

    EXPECT_TRUE(DataFolder::Delete("SaveSlot1.mbs"));
    // The result tells whether a file was removed, so a second delete of the same name gives
    // false.
    EXPECT_FALSE(DataFolder::Delete("SaveSlot1.mbs"));
    EXPECT_FALSE(DataFolder::Exists("SaveSlot1.mbs"));
    EXPECT_TRUE(DataFolder::CreateFolder("Screenshot/Old"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Screenshot" / "Old"));
}

TEST(FilesTest, PatternsMatchLikeFileNames) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // A star may match nothing, as in ".mbs", and the pattern must cover the whole name, so a
    // trailing ".bak" fails. The last row needs four letters a and the name has three, so no way
    // of sharing out the stars can match.
    const Case cases[] = {
        {"SaveSlot0.mbs", "*.mbs", true},
        {"SaveSlot0.mbs.bak", "*.mbs", false},
        {".mbs", "*.mbs", true},
        {"a.mbs", "?.mbs", true},
        {"ab.mbs", "?.mbs", false},
        {"W1_B2.mbs", "W*_B*.mbs", true},
        {"W1_B2.mb", "W*_B*.mbs", false},
        {"anything", "*", true},
        {"", "*", true},
        {"abc", "abc", true},
        {"abc", "ABC", false},
        {"aaa", "a*a*a*a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataFolder::MatchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
    }
}

TEST_F(FilesFolderTest, TheAppDataFolderFollowsTheEngineUnlessSet) {
    EXPECT_EQ(AppFolder::DataPath(), GetEngine().DataDir());
    AppFolder::SetDataPath("/opt/varo/data");
    EXPECT_EQ(AppFolder::DataPath(), std::filesystem::path("/opt/varo/data"));
    // An empty path ends the setting, and the folder follows the engine again. It also keeps this
    // static value from reaching later tests.
    AppFolder::SetDataPath({});
    EXPECT_EQ(AppFolder::DataPath(), GetEngine().DataDir());
}

// Each "run" of the game is a new engine over the same data folder.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        NewRun();
    }
    void NewRun() {
        // The old engine is destroyed before the new one is built; assigning straight away would
        // have both alive at once.
        engine.reset();
        engine = std::make_unique<Engine>(EngineConfig{});
        DataFolder::SetOverride(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(PrefsTest, SavedIntegersComeBackInTheNextRunAndUnsavedOnesDoNot) {
    EXPECT_EQ(Preferences::GetInt("shown"), 0) << "a missing key reads 0";
    EXPECT_EQ(Preferences::GetInt("shown", 5), 5);
    Preferences::SetInt("shown", 7);
    Preferences::SetInt("done", 1);
    // The smallest int, written as a subtraction because 2147483648 does not fit an int and so
    // cannot simply be negated.
    Preferences::SetInt("rateme", -2147483647 - 1);
    ASSERT_TRUE(Preferences::Save());
    Preferences::SetInt("shown", 8); // never saved

    NewRun();
    EXPECT_EQ(Preferences::GetInt("shown"), 7);
    EXPECT_EQ(Preferences::GetInt("done"), 1);
    EXPECT_EQ(Preferences::GetInt("rateme"), -2147483647 - 1);
    EXPECT_TRUE(Preferences::HasKey("done"));
    Preferences::DeleteKey("done");
    EXPECT_FALSE(Preferences::HasKey("done"));
    ASSERT_TRUE(Preferences::Save());

    NewRun();
    EXPECT_FALSE(Preferences::HasKey("done"));
    // DeleteAll without a Save changes only the values in memory, so Reload brings back the 7 from
    // the file.
    Preferences::DeleteAll();
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("shown"), 7) << "reload forgets what was not saved";
    EXPECT_FALSE(std::filesystem::exists(dir / "preferences.json.tmp"));
}

TEST_F(PrefsTest, ADamagedFileStartsEmptyAndIsReplacedWhole) {
    // FreshDir leaves no directory behind, and an ofstream does not create one.
    std::filesystem::create_directories(dir);
    // The text stops in the middle of a value, so it is not valid JSON. Reading "shown" then gives
    // 0 and not 3: nothing is picked out of the broken text.
    std::ofstream(dir / "preferences.json") << "{\"shown\": 3, \"done\": ";
    EXPECT_EQ(Preferences::GetInt("shown"), 0);
    Preferences::SetInt("shown", 4);
    ASSERT_TRUE(Preferences::Save());
    NewRun();
    EXPECT_EQ(Preferences::GetInt("shown"), 4);
    std::ifstream kept(dir / "preferences.json.damaged");
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string keptText((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(keptText, "{\"shown\": 3, \"done\": ") << "the damaged file is kept, not lost";
}

} // namespace
} // namespace varo::test
