/*
 * Writes a small data folder to the temp directory, runs CheckTranslations over it once and looks
 * for each expected problem in the joined report. The table, the line files and the scene mix
 * faulty data with sound data. Problems are matched as substrings of one text, so their order and
 * number are not tested.
 */
#include "localisation/TranslationCheck.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace varo::test {
namespace {

void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream ends with this statement, so the file is flushed and closed before the
    // check reads it.
    std::ofstream(file, std::ios::binary) << text;
}

std::string All(const std::vector<LoadProblem>& problems) {
    std::string text;
    for (const LoadProblem& p : problems) {
        text += p.Text() + "\n";
    }
    return text;
}

// A small data folder: a table missing a language and a text, eight line files (one short), and
// components that name entries and keys that do not exist.
TEST(TranslationCheckTest, MissingTextsKeysAndEntriesAreNamed) {
    // The process id keeps test processes that run at once out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("varo-texts-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Write(dir / "resources/TranslationsAsset.json", R"({
        "langs": ["English", "French", "Chinese", "German", "Japanese", "Spanish", "Portuguese", "Russian"],
        "categories": [{"name": "UI", "entries": [
            {"name": "Play", "texts": ["Play", "Jouer", "", "Spielen", "a", "b", "c", "d"]},
            {"name": "Short", "texts": ["Only one"]}]}]})");
    std::string lines;
    for (int k = 0; k < 31; ++k) {
        lines += "line\n";
    }
    // Italian gets neither a line file nor a table column, so it is reported for both.
    for (const char* lang : {"English", "French", "Chinese", "German", "Japanese", "Spanish", "Portuguese"}) {
        Write(dir / "resources" / (std::string(lang) + ".txt"), lines);
    }
    Write(dir / "resources/Russian.txt", "just one line");
    Write(dir / "scenes/Menu.json", R"({"objects": [
        {"name": "Title", "components": [{"type": "UiText"}, {"type": "Translation", "category": 0, "entry": 5}]},
        {"name": "Named", "components": [{"type": "UiText"}, {"type": "Translation", "category": 0, "entry": 0, "entName": "Quit"}]},
        {"name": "Label", "components": [{"type": "UiText", "text": "NOPE"}, {"type": "LabelWithLang", "useTextAsKey": true}]},
        {"name": "Fine", "components": [{"type": "UiText"}, {"type": "Translation", "category": 0, "entry": 0, "entName": "Play"}]}]})");

    const std::string out = All(CheckTranslations(dir));
    for (const char* expected :
         {"the game's language Italian is missing", "(Play).texts[2]\": no text in Chinese",
          "(Short).texts\": 1 texts for 8 languages",
          "Russian.txt: field \"line 2\": no text for the key DESCRIPTION_1", "missing line file", "Title",
          "no entry 5 in category 0", "entry 0 is \"Play\", not \"Quit\"", "no dictionary key \"NOPE\""}) {
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
    }
    // This component's entName matches entry 0, so no problem may mention it.
    EXPECT_EQ(out.find("Fine"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace varo::test
