/*
 * Exercises the application services: language detection, quitting, link opening, analytics,
 * advertisements and named resources. Tests that touch the engine or the disk share a fixture that
 * gives each one an empty folder of its own and redirects the user data folder into it. The pure
 * text conversions run without the fixture. Link tests replace either the launch function, to
 * record the arguments, or the program that is run, to check what a real process receives.
 */
#include "platform/app/Advertisements.h"
#include "platform/app/Analytics.h"
#include "platform/app/AppServices.h"
#include "platform/app/LinkOpener.h"
#include "platform/app/Resources.h"
#include "platform/files/DataFolder.h"
#include "support/EngineFixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace varo::test {
namespace {

class AppTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The running test's name is part of the folder name, so tests do not see each other's
        // files. Deleting the folder before creating it clears what an earlier run left behind.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("varo_app_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DataFolder::SetOverride(dir / "user");
    }
    std::filesystem::path dir;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Encoding suffixes such as ".UTF-8" and modifiers such as "@euro" do not matter, and "-" works
// like "_". For Chinese, the region or script picks the variant: plain "zh" stays general, and in
// "zh-Hant-CN" the script wins over the region.
TEST(AppLanguageTest, TheLocaleNamesTheLanguage) {
    struct Case {
        const char* locale;
        Language language;
    };
    const Case cases[] = {
        {"en_US.UTF-8", Language::English},
        {"fr_FR", Language::French},
        {"de_DE@euro", Language::German},
        {"pt-BR", Language::Portuguese},
        {"ja_JP.eucJP", Language::Japanese},
        {"ru", Language::Russian},
        {"zh", Language::Chinese},
        {"zh_CN.UTF-8", Language::ChineseSimplified},
        {"zh_SG", Language::ChineseSimplified},
        {"zh-Hans", Language::ChineseSimplified},
        {"zh_TW.Big5", Language::ChineseTraditional},
        {"zh_HK", Language::ChineseTraditional},
        {"zh-Hant-CN", Language::ChineseTraditional},
        {"nb_NO", Language::Norwegian},
        {"C", Language::Unknown},
        {"", Language::Unknown},
        {"xx_YY", Language::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppServices::LanguageFromLocale(c.locale), c.language) << c.locale;
    }
    // the codes that translation tables store
    EXPECT_EQ(static_cast<int>(Language::Chinese), 6);
    EXPECT_EQ(static_cast<int>(Language::English), 10);
    EXPECT_EQ(static_cast<int>(Language::ChineseSimplified), 40);
    EXPECT_EQ(static_cast<int>(Language::ChineseTraditional), 41);
    EXPECT_EQ(static_cast<int>(Language::Unknown), 42);
    // Checks both directions: the enum's description must hold an entry with this name, and NameOf
    // must turn that entry's value back into the same name.
    for (const char* name : {"English", "French", "Chinese", "German", "Japanese", "Spanish", "Portuguese",
                             "Russian", "Italian"}) {
        bool found = false;
        for (const EnumEntry& e : DescribeEnum(Language{})) {
            found =
                found || (name == std::string_view(e.name) && NameOf(static_cast<Language>(e.value)) == name);
        }
        EXPECT_TRUE(found) << name;
    }
}

// Each row adds a variable that outranks the ones before it: LC_MESSAGES beats LANG, LC_ALL beats
// LC_MESSAGES, and LANGUAGE beats LANG. LANGUAGE is a list split by colons whose first known
// language wins, so "xx:de" gives German.
TEST(AppLanguageTest, TheEnvironmentIsReadInItsOrder) {
    struct Case {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        Language expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "it_IT.UTF-8", Language::Italian},
        {nullptr, nullptr, "es_ES", "it_IT", Language::Spanish},
        {nullptr, "fr_FR", "es_ES", "it_IT", Language::French},
        {"ko:en", nullptr, nullptr, "it_IT", Language::Korean},
        {"xx:de", nullptr, nullptr, "it_IT", Language::German},
        {"ko", "C", nullptr, "it_IT", Language::Unknown}, // a plain C locale ignores LANGUAGE
        {nullptr, nullptr, nullptr, nullptr, Language::Unknown},
    };
    // Null removes the variable rather than setting it to empty text. Each case goes through all
    // four names, so nothing carries over from the row before.
    auto set = [](const char* name, const char* value) {
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    for (const Case& c : cases) {
        set("LANGUAGE", c.language);
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        EXPECT_EQ(AppServices::SystemLanguage(), c.expected)
            << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " "
            << (c.lang ? c.lang : "-");
    }
    // The last row left the four variables unset, which gives Unknown, so Japanese can only come
    // from the override. Passing nullopt takes the override off again.
    AppServices::SetLanguageOverride(Language::Japanese);
    EXPECT_EQ(AppServices::SystemLanguage(), Language::Japanese);
    AppServices::SetLanguageOverride(std::nullopt);
}

TEST_F(AppTest, QuitAsksTheEngineToStopAndThePlatformIsKnown) {
    EXPECT_FALSE(GetEngine().QuitRequested());
    AppServices::Quit();
    EXPECT_TRUE(GetEngine().QuitRequested());
    // Read before the override is set, so this expects the tests to run on a Linux build.
    EXPECT_EQ(AppServices::Platform(), PlatformKind::Linux);
    EXPECT_TRUE(AppServices::IsDesktop(AppServices::Platform()));
    AppServices::SetPlatformOverride(PlatformKind::Android);
    EXPECT_TRUE(AppServices::IsMobile(AppServices::Platform()));
}

TEST(AppLinkTest, TextIsEscapedForALink) {
    // Letters, digits and "-", "_", ".", "~" pass unchanged; the other bytes here become "%" and
    // two uppercase hex digits.
    EXPECT_EQ(LinkOpener::EscapeUrl("Hello world & more?"), "Hello%20world%20%26%20more%3F");
    EXPECT_EQ(LinkOpener::EscapeUrl("a-b_c.d~e"), "a-b_c.d~e");
    EXPECT_EQ(LinkOpener::EscapeUrl("\"';$(rm -rf ~)`\n"), "%22%27%3B%24%28rm%20-rf%20~%29%60%0A");
    // Escaping works on bytes, not characters: the accented letter is two bytes in UTF-8 and
    // becomes two escapes.
    EXPECT_EQ(LinkOpener::EscapeUrl("\xc3\xa9t\xc3\xa9"), "%C3%A9t%C3%A9");
    // The address keeps its "@". The subject and body are escaped, so a character such as "&" or
    // "?" in them cannot be read as link syntax.
    EXPECT_EQ(LinkOpener::MailLink("team@example.org", "Bug: level 3", "It \"froze\";\nthen quit"),
              "mailto:team@example.org?subject=Bug%3A%20level%203&body=It%20%22froze%22%3B%0Athen%20quit");
}

TEST_F(AppTest, OnlyWebAndMailLinksAreOpened) {
    std::vector<std::vector<std::string>> launched;
    // The replacement records the argument list and starts no process. Its return value of true is
    // what lets Open report success.
    LinkOpener::SetLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    EXPECT_TRUE(LinkOpener::Open("https://example.org/store?id=1"));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(LinkOpener::Open("MAILTO:team@example.org"));
    // Covers text that looks like a program option, a local file with and without a scheme, a
    // script scheme, a web link holding a line break, and empty text.
    for (const char* refused : {"--help", "file:///etc/passwd", "/etc/passwd", "javascript:alert(1)",
                                "https://example.org/\nhttps://evil.example", ""}) {
        EXPECT_FALSE(LinkOpener::Open(refused)) << refused;
    }
    // Two entries for the two accepted links show that the refused ones were turned down before
    // the launcher was called.
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.org/store?id=1"}));
}

TEST_F(AppTest, HostileTextInALinkCannotStartACommand) {
    // A stand-in opener that writes down the arguments it was given.
    const auto opener = dir / "opener.sh";
    const auto args = dir / "args.txt";
    // The script writes the argument count and the first argument to a temporary name and then
    // renames it. The wait loop below tests only that the file exists, so without the rename it
    // could read a half-written one.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << args.string()
                          << ".part\"\nmv \"" << args.string() << ".part\" \"" << args.string() << "\"\n";
    ::chmod(opener.c_str(), 0755);
    LinkOpener::SetProgram(opener.string());

    // This file appears only if some part of the link text is run as a command.
    const auto pwned = dir / "pwned";
    // Combines a closing quote, semicolons, both forms of command substitution and a line break,
    // each followed by the same touch command.
    const std::string hostile = "x\"; touch " + pwned.string() + "; echo '$(touch " + pwned.string() +
                                ")` touch " + pwned.string() + "`\n" + "touch " + pwned.string();
    const std::string link = LinkOpener::MailLink("team@example.org", hostile, hostile);
    ASSERT_TRUE(LinkOpener::Open(link));
    // The script runs as a separate process, so its result is polled for: 200 tries of 25 ms, at
    // most about 5 seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(args); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(std::filesystem::exists(args)) << "the opener ran";
    // The first line is the argument count and the rest is the argument itself, so a link split at
    // its spaces would show a count above 1.
    EXPECT_EQ(ReadFile(args), "1\n" + link + "\n") << "one argument, exactly the link";
    EXPECT_FALSE(std::filesystem::exists(pwned));

    // even unescaped, a link is one argument: no shell ever reads it
    std::filesystem::remove(args);
    const std::string raw = "https://example.org/?q=$(touch " + pwned.string() + ");touch " + pwned.string();
    ASSERT_TRUE(LinkOpener::Open(raw));
    // The result of the first run was removed above; otherwise this loop would end at once and the
    // old text would be compared.
    for (int i = 0; i < 200 && !std::filesystem::exists(args); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(ReadFile(args), "1\n" + raw + "\n");
    EXPECT_FALSE(std::filesystem::exists(pwned));

    // A program that cannot be started must reach the caller as false, not as a link that was
    // opened.
    LinkOpener::SetProgram((dir / "no-such-opener").string());
    EXPECT_FALSE(LinkOpener::Open("https://example.org"));
}

TEST_F(AppTest, AnalyticsEventsAreAppendedAsJsonLines) {
    ASSERT_TRUE(Analytics::CustomEvent("Level Finished", {{"levelFinished", "W01_Start"}}));
    // JSON writes the line break as an escape inside the string, so the record still takes one
    // physical line and parses back to the same name.
    ASSERT_TRUE(Analytics::CustomEvent("Odd\nname", {{"n", 3}}));
    std::ifstream in(dir / "user" / "analytics.jsonl");
    std::vector<Json> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(Json::parse(line));
    }
    ASSERT_EQ(lines.size(), 2u) << "one line per event, even with a line break in a name";
    EXPECT_EQ(lines[0]["event"], "Level Finished");
    EXPECT_EQ(lines[0]["data"], (Json{{"levelFinished", "W01_Start"}}));
    // The trailing "Z" marks the time as UTC in ISO 8601 notation.
    EXPECT_TRUE(lines[0]["time"].get<std::string>().ends_with("Z"));
    EXPECT_EQ(lines[1]["event"], "Odd\nname");
    Analytics::SetEnabled(false);
    EXPECT_FALSE(Analytics::CustomEvent("Ignored"));
}

TEST_F(AppTest, AdvertisementRequestsAreLoggedAndCompleteAtOnce) {
    bool done = false;
    // No frame is stepped before the check below, so the callback has to run inside the call. The
    // second request passes no callback and is still counted.
    Advertisements::ShowVideo(
        "PauseMenu", [&](Advertisements::Result r) { done = r == Advertisements::Result::Finished; });
    Advertisements::ShowVideo("Exit");
    EXPECT_TRUE(done);
    EXPECT_EQ(Advertisements::RequestCount(), 2);
    EXPECT_EQ(Advertisements::LastPlacement(), "Exit");
    EXPECT_TRUE(log.Contains("Advertisement requested: PauseMenu", LogLevel::Info));
}

TEST_F(AppTest, ResourcesLoadByName) {
    const auto data = dir / "data";
    std::filesystem::create_directories(data / "resources");
    std::ofstream(data / "resources" / "English.txt") << "Play\nQuit\n";
    std::ofstream(data / "resources" / "TranslationsAsset.json") << R"({"langs": [10, 14]})";
    // A lone brace is not valid JSON. The loader answers with an empty result, just as for a
    // resource that does not exist.
    std::ofstream(data / "resources" / "Broken.json") << "{";
    AppFolder::SetDataPath(data);
    // Resources are named without their extension: the text loader finds the .txt file and the
    // JSON loader the .json file.
    EXPECT_EQ(Resources::LoadText("English"), "Play\nQuit\n");
    EXPECT_EQ(Resources::LoadJson("TranslationsAsset"), (Json{{"langs", {10, 14}}}));
    EXPECT_FALSE(Resources::LoadJson("Broken"));
    EXPECT_FALSE(Resources::LoadText("French"));
    EXPECT_FALSE(Resources::LoadText("../resources/English.txt"));
}

} // namespace
} // namespace varo::test
