/*
 * Feeds broken, oversized and out-of-range data to the JSON reader, the scene loader, the input
 * map and the `varo check` command, and expects a bounded, well-placed error instead of a crash or
 * a silent guess. The reader tests work on strings in memory. The HostileData fixture gives each
 * test a temporary data folder that the engine is configured with, so scenes and templates written
 * there go through the normal load; results are read from the problems list or the captured log.
 * The last tests run the real executable over a folder and read its output and status.
 */
#include "platform/JsonReader.h"
#include "platform/SceneLoader.h"
#include "platform/TypeRegistry.h"
#include "platform/input/InputMap.h"
#include "support/EngineFixture.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>

namespace varo::test {
namespace {

// Nested(2) gives "[[]]": valid JSON whose depth is exactly the argument, so a refusal can only
// come from the depth limit.
std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Whether an error logged holds `part`.
bool Logged(const LogCapture& capture, std::string_view part) {
    for (const std::string& text : capture.Texts(LogLevel::Error)) {
        if (text.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

TEST(JsonReaderTest, DamagedTextIsRefusedWithLineColumnAndField) {
    const struct {
        std::string text;
        std::size_t line;
        std::size_t column;
        const char* field;
        const char* message;
    } cases[] = {
        {"{\n  \"objects\": [{\"position\": [1, 1e400]}]\n}", 2, 32, "objects[0].position[1]",
         "number 1e400 is out of range"},
        {"{\"a\": -1e999}", 1, 7, "a", "out of range"},
        {"{\n  \"a\": {\"b\": 1,\n         \"b\": 2}\n}", 3, 10, "a.b",
         "the key \"b\" appears twice in one object"},
        {"[{\"k\": 1}, {\"k\": 2, \"k\": 3}]", 1, 21, "[1].k", "appears twice"},
        {Nested(kMaxJsonDepth + 1), 1, kMaxJsonDepth + 1, "...[0][0]", "nest deeper than 512 levels"},
        {Nested(7000), 1, kMaxJsonDepth + 1, "...[0][0]", "nest deeper than 512 levels"},
        {"{\n  \"a\": [1,\n  2,,]\n}", 3, 5, "a[2]", "syntax error"},
        {"{\"a\": ", 1, 7, "a", "syntax error"},
        {"", 1, 1, "", "syntax error"},
    };
    for (const auto& c : cases) {
        JsonReadError error;
        EXPECT_FALSE(ParseJson(c.text, error)) << c.text.substr(0, 60);
        EXPECT_EQ(error.line, c.line) << c.text.substr(0, 60);
        EXPECT_EQ(error.column, c.column) << c.text.substr(0, 60);
        // A deep document's path is cut to its innermost part.
        const bool cut = std::string_view(c.field).starts_with("...");
        // A cut path is compared by its start only and must stay within 64 characters; 512 steps
        // of [0] would take 1536 written out.
        EXPECT_TRUE(cut ? error.field.starts_with(c.field) && error.field.size() <= 64
                        : error.field == c.field)
            << c.text.substr(0, 60) << ": " << error.field;
        EXPECT_NE(error.message.find(c.message), std::string::npos)
            << c.text.substr(0, 60) << ": " << error.message;
    }
}

TEST(JsonReaderTest, SoundTextReadsAsTheLibraryReadsIt) {
    const std::string text = R"(// a comment
        {"b": [1, 2.5, -3, 18446744073709551615, true, null, "x", {}, []], "a": {"c": {"d": [[]]}}, "z": 1e308})";
    JsonReadError error;
    const std::optional<Json> doc = ParseJson(text, error);
    ASSERT_TRUE(doc) << error.message;
    // The last two arguments turn exceptions on and let the library skip comments, as the text
    // opens with one. The text also holds the largest unsigned 64-bit integer and 1e308, just
    // inside the range of a double, so a range check that is too strict shows up here.
    EXPECT_EQ(*doc, Json::parse(text, nullptr, true, true));
    const std::optional<nlohmann::ordered_json> ordered = ParseJsonAs<nlohmann::ordered_json>(text, error);
    ASSERT_TRUE(ordered);
    EXPECT_EQ(ordered->begin().key(), "b") << "members keep their order";
    EXPECT_TRUE(ParseJson(Nested(kMaxJsonDepth), error)) << "the limit itself is allowed";
}

TEST(JsonReaderTest, PreviewIsBoundedInDepthAndLength) {
    Json deep = Json::array();
    Json* at = &deep;
    for (int i = 0; i < 7000; ++i) {
        at->push_back(Json::array());
        at = &at->back();
    }
    EXPECT_EQ(JsonPreview(deep), "[[[[...]]]]");
    EXPECT_EQ(JsonPreview(Json::parse(R"({"a": [1, "x"], "b": {}})")), R"({"a": [1, "x"], "b": {}})");
    const std::string longText = JsonPreview(Json(std::string(100000, 'x')));
    EXPECT_LE(longText.size(), kJsonPreviewLength + 3);
    Json wide = Json::array();
    for (int i = 0; i < 100000; ++i) {
        wide.push_back(i);
    }
    EXPECT_LE(JsonPreview(wide).size(), kJsonPreviewLength + 3);
}

TEST(JsonReaderTest, MessagesAboutADeepValueStayShort) {
    Json doc = Json::parse(R"({"inputs": [{"name": "Jump", "positive": [0]}]})");
    Json* at = &doc["inputs"][0]["positive"][0];
    for (int i = 0; i < 7000; ++i) {
        *at = Json::array({0});
        at = &(*at)[0];
    }
    std::vector<std::string> problems;
    InputMap::Parse(doc, "input.json", problems);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find("unknown control [[[[...]]]]"), std::string::npos) << problems.front();
}

// A data folder of the test's own, for the loader's limits.
class HostileData : public EngineTest {
protected:
    EngineConfig MakeConfig() override {
        // The process id and test name keep runs side by side out of each other's folder. Test
        // info is null while no test runs, so this has to be called from within one. A
        // parameterized test would have a slash in its name and so a nested folder.
        m_dir = std::filesystem::temp_directory_path() /
                ("varo-hostile-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        // build.json must exist before an engine is started on this folder, and it lists "S", the
        // scene that tests write later.
        WriteFile(m_dir / "build.json", R"({"scenes": ["S"]})");
        EngineConfig config = EngineTest::MakeConfig();
        config.dataDir = m_dir;
        return config;
    }
    void TearDown() override {
        // The base teardown runs before the folder it was configured with is removed; the
        // error-code overload keeps a failed removal from throwing.
        EngineTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string ProblemTexts() const {
        std::string out;
        for (const auto& p : problems) {
            out += p.Text() + "\n";
        }
        return out;
    }
    std::filesystem::path m_dir;
};

TEST_F(HostileData, TemplateIncludingItselfStopsAtTheObjectBudget) {
    // Each copy asks for three more, so level by level the count would go 1, 3, 9, 27 and on
    // without end; only the object budget stops it.
    WriteFile(
        m_dir / "templates" / "Three.json",
        R"({"name": "T", "children": [{"template": "Three"}, {"template": "Three"}, {"template": "Three"}]})");
    WriteFile(m_dir / "scenes" / "S.json", R"({"objects": [{"template": "Three"}, {"name": "After"}]})");
    SceneLoader::CheckTemplateFile(m_dir / "templates" / "Three.json", problems);
    const std::string budget =
        "more than " + std::to_string(SceneLoader::kMaxObjectsPerBuild) + " objects in one load";
    EXPECT_NE(ProblemTexts().find(budget), std::string::npos) << ProblemTexts().substr(0, 400);
    problems.clear();

    // The same limit has to hold on the real load path, which reports to the log; the scene is
    // still returned, holding no more than the budget.
    Scene* scene = GetEngine().Scenes().LoadSceneNow("S");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(Logged(log, budget));
    EXPECT_LE(scene->ObjectCount(), SceneLoader::kMaxObjectsPerBuild);
}

TEST_F(HostileData, DeepTreesAreCutAtTheDepthLimit) {
    // Built in code, so no reading limit applies: only the loader's own.
    Json node = {{"name", "N"}};
    Json* at = &node;
    for (int i = 0; i < 7000; ++i) {
        (*at)["children"] = Json::array({{{"name", "N"}}});
        at = &(*at)["children"][0];
    }
    SceneObject* root = SceneLoader::InstantiateNode(node, "deep.json", {}, &problems);
    ASSERT_NE(root, nullptr);
    // One cut gives one problem, not one for each of the levels dropped below it.
    ASSERT_EQ(problems.size(), 1u) << ProblemTexts().substr(0, 400);
    EXPECT_NE(problems[0].message.find("nest deeper than " + std::to_string(SceneLoader::kMaxObjectDepth)),
              std::string::npos);
    int chain = 1;
    for (SceneObject* o = root; o->ChildCount() > 0; o = o->Child(0)) {
        ++chain;
    }
    EXPECT_EQ(chain, SceneLoader::kMaxObjectDepth);
}

TEST_F(HostileData, PathOfAVeryDeepObjectIsBuiltWithoutRecursion) {
    SceneObject* at = &Make("R");
    for (int i = 0; i < 7000; ++i) {
        at = &Make("c", at);
    }
    const std::string path = at->Path();
    // One character for "R", then two for each "/c": 14001 in all.
    EXPECT_EQ(path.size(), 1 + 7000 * 2);
    EXPECT_TRUE(path.starts_with("R/c/c"));
}

TEST_F(HostileData, BuildListOfTheWrongTypeIsReported) {
    // A wrong entry is skipped and the good ones kept, but text the reader refuses costs the whole
    // list: with 1e400 in it, even "S" is gone.
    const struct {
        const char* text;
        std::size_t kept;
        const char* message;
    } cases[] = {
        {R"({"scenes": "S"})", 0, "needs a \"scenes\" array"},
        {R"({"scenes": {"a": "S"}})", 0, "needs a \"scenes\" array"},
        {R"({"scenes": ["S", 3, "", ["T"]]})", 1, "field \"scenes[1]\": expected a scene name, got 3"},
        {R"({"scenes": ["S"], "extra": 1})", 1, "field \"extra\": unknown key"},
        {R"({"scenes": ["S", 1e400]})", 0, "build.json:1:"},
    };
    for (const auto& c : cases) {
        WriteFile(m_dir / "build.json", c.text);
        // The capture has to exist before the manager is built, so that errors logged by its
        // constructor are caught too.
        LogCapture capture;
        const SceneManager scenes(m_dir);
        EXPECT_EQ(scenes.BuildList().size(), c.kept) << c.text;
        EXPECT_TRUE(Logged(capture, c.message)) << c.text;
    }
}

// Scenes are read through the same reader when the game loads them: a damaged one is refused
// and the game keeps running.
TEST_F(HostileData, DamagedSceneIsRefusedAtLoadWithItsPlace) {
    WriteFile(m_dir / "scenes" / "S.json",
              "{\"objects\": [\n  {\"name\": \"A\", \"position\": [0, 1e400]}]}");
    EXPECT_EQ(GetEngine().Scenes().LoadSceneNow("S"), nullptr);
    EXPECT_TRUE(Logged(log, "S.json:2:33: field \"objects[0].position[1]\": number 1e400 is out of range"));
    Step(2);
}

// Value 1 lies between the named ones but belongs to neither, which is what the range test needs.
enum class Shade { Light = 0, Dark = 2 };
inline std::span<const EnumEntry> DescribeEnum(Shade) {
    static const EnumEntry e[] = {{"Light", 0}, {"Dark", 2}};
    return e;
}

class HostileProbe : public Component {
public:
    Shade shade = Shade::Light;
    float size = 1.0f;
    // Throws in each frame, so only tests that step the engine see it.
    void OnFrame() override { throw std::runtime_error("boom"); }
};

VARO_REGISTER_COMPONENT(HostileProbe) {
    type.Field("shade", &HostileProbe::shade).Field("size", &HostileProbe::size);
}

TEST_F(HostileData, ValuesOutOfTheirRangeAreRefused) {
    // A narrowing conversion would hide these: 4294967298 is 2^32 + 2 and cut to 32 bits becomes
    // 2, a valid Dark; 18446744073709551614 is 2^64 - 2 and read as signed becomes -2; 1e300 fits
    // a double but not a float.
    const struct {
        const char* component;
        const char* message;
    } cases[] = {
        {R"({"type": "HostileProbe", "shade": 1})", "enumeration value 1 is out of range"},
        {R"({"type": "HostileProbe", "shade": 4294967298})", "enumeration value 4294967298 is out of range"},
        {R"({"type": "HostileProbe", "shade": 18446744073709551614})", "is out of range"},
        {R"({"type": "HostileProbe", "size": 1e300})", "number 1e+300 is out of range"},
    };
    for (const auto& c : cases) {
        problems.clear();
        LoadSceneJson(std::string(R"({"objects": [{"name": "P", "components": [)") + c.component + "]}]}");
        ASSERT_EQ(problems.size(), 1u) << c.component;
        EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].Text();
    }
    problems.clear();
    Scene& scene = LoadSceneJson(
        R"({"objects": [{"name": "P", "components": [{"type": "HostileProbe", "shade": 2}]}]})");
    ASSERT_TRUE(problems.empty());
    EXPECT_EQ(scene.FindPath("P")->GetComponent<HostileProbe>()->shade, Shade::Dark);
}

TEST_F(HostileData, ExceptionInAHookNamesTheDataFile) {
    LoadSceneJson(R"({"objects": [{"name": "P", "components": [{"type": "HostileProbe"}]}]})", "Thrower");
    Step();
    EXPECT_TRUE(log.Contains("Exception in HostileProbe.OnFrame: boom (from Thrower.json)", LogLevel::Error));
}

// `varo check` over a small data folder in which one file at a time is damaged.
std::string RunCheck(const std::filesystem::path& dir, int& status) {
    // Quotes keep a path with spaces in one piece, and 2>&1 brings errors into the same pipe as
    // normal output.
    const std::string command = std::string("'") + VARO_EXECUTABLE + "' check '" + dir.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    // fgets splits lines longer than 4095 characters, and appending joins them again. Reading to
    // the end before pclose lets the command finish writing.
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        out += buffer;
    }
    // This is the wait status from pclose, not the plain exit code, so callers compare it with
    // zero only; -1 stands for a pipe that did not open.
    status = pipe != nullptr ? ::pclose(pipe) : -1;
    return out;
}

TEST(DataCheckTest, EveryDamagedFileIsNamedWithLineAndColumn) {
    const char* files[] = {"scenes/Bad.json", "templates/Bad.json", "animators/Bad.json", "sprites/Bad.json",
                           "sounds/Bad.json", "layers.json",        "build.json"};
    const struct {
        std::string text;
        const char* where;
        const char* message;
    } damages[] = {
        {"{\n  \"x\": [1, 1e400]\n}", ":2:12", "field \"x[1]\": number 1e400 is out of range"},
        {"{\n  \"x\": 1,\n  \"x\": 2\n}", ":3:3", "field \"x\": the key \"x\" appears twice in one object"},
        {Nested(7000), ":1:513", "nest deeper than 512 levels"},
    };
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("varo-check-" + std::to_string(::getpid()));
    for (const char* file : files) {
        for (const auto& damage : damages) {
            std::filesystem::remove_all(dir);
            // Each pass starts from an empty folder with a valid build.json, so the one damaged
            // file is the only cause of failure; when that file is build.json itself, the next
            // line overwrites the valid copy.
            WriteFile(dir / "build.json", R"({"scenes": []})");
            WriteFile(dir / file, damage.text);
            int status = 0;
            const std::string out = RunCheck(dir, status);
            EXPECT_NE(status, 0) << file << "\n" << out;
            EXPECT_NE(out.find(std::string(file) + damage.where), std::string::npos) << file << "\n" << out;
            EXPECT_NE(out.find(damage.message), std::string::npos) << file << "\n" << out;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(DataCheckTest, ABrokenSpriteImageFailsTheCheck) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("varo-check-png-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    WriteFile(dir / "build.json", R"({"scenes": []})");
    // The only other file is a valid build.json, so the non-zero status has to come from the
    // image.
    WriteFile(dir / "sprites" / "Cracked.png", "not an image");
    int status = 0;
    const std::string out = RunCheck(dir, status);
    EXPECT_NE(status, 0) << out;
    EXPECT_NE(out.find("Cracked.png"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace varo::test
