/*
 * Looks for gaps in the translated texts of a data folder and returns them as a list of problems.
 * CheckTranslations makes one Checker, which reads the default table first, then the dictionary
 * line files, then walks the JSON of the scenes and templates folders for components that refer to
 * a table entry or a dictionary key. Tables named by components are loaded on demand through the
 * same cache, so a table is read and checked once however many components use it. Problems are
 * listed in the order they are found.
 */
#include "localisation/TranslationCheck.h"

#include "localisation/DictionnaryBase.h"
#include "localisation/LanguageOption.h"
#include "localisation/TranslationAsset.h"
#include "platform/JsonReader.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace varo {

namespace {

// Gives the whole file as raw bytes, or nullopt when it cannot be opened. An empty file gives an
// empty string, so callers can tell it from a missing one.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file that cannot be opened gives nullopt without adding a problem, while one that opens but
// does not parse adds one. A caller that needs the file to exist must report its absence itself,
// as CheckTranslations does for the default table.
std::optional<Json> ReadJson(const std::filesystem::path& file, std::vector<LoadProblem>& problems) {
    const std::optional<std::string> text = ReadFile(file);
    if (!text) {
        return std::nullopt;
    }
    JsonReadError error;
    std::optional<Json> doc = ParseJson(*text, error);
    if (!doc) {
        problems.push_back(error.Problem(file.string()));
    }
    return doc;
}

// The first regular file wins: with both Menu.txt and Menu.json present, "Menu" resolves to
// Menu.txt. Because the bare name is tried first, a name that already carries its extension is
// found too.
std::optional<std::filesystem::path> FindResource(const std::filesystem::path& dir, const std::string& name) {
    for (const std::string& file : {name, name + ".txt", name + ".json"}) {
        if (std::filesystem::is_regular_file(dir / file)) {
            return dir / file;
        }
    }
    return std::nullopt;
}

class Checker {
public:
    Checker(const std::filesystem::path& dataDir, std::vector<LoadProblem>& problems)
        : m_resources(dataDir / "resources"), m_problems(problems) {}

    // A table, read and checked once.
    const TranslationAsset* Table(const std::string& name) {
        // A null entry is a valid hit: a table that failed to load is not tried again, so its read
        // problems are listed once.
        if (auto it = m_tables.find(name); it != m_tables.end()) {
            return it->second.get();
        }
        std::shared_ptr<TranslationAsset> table;
        const auto path = FindResource(m_resources, name);
        if (path) {
            if (const std::optional<Json> doc = ReadJson(*path, m_problems)) {
                table = TranslationAsset::Read(*doc, path->string(), m_problems);
            }
        }
        // A table is set only when a path was found, so path can be dereferenced here.
        if (table) {
            CheckTable(*table, path->string());
        }
        // The map shares ownership and a stored entry is not replaced, so the returned pointer
        // stays valid as long as the Checker lives.
        m_tables[name] = table;
        return table.get();
    }

    void CheckTable(const TranslationAsset& table, const std::string& file) {
        // The loop runs over the game's languages, not the table's, so an extra language in the
        // table is not reported.
        for (Language l : LanguageOption::Supported()) {
            if (std::find(table.langs.begin(), table.langs.end(), l) == table.langs.end()) {
                m_problems.push_back(
                    {file, "", "langs", "the game's language " + std::string(NameOf(l)) + " is missing"});
            }
        }
        for (std::size_t c = 0; c < table.categories.size(); ++c) {
            const TranslationCategory& category = table.categories[c];
            for (std::size_t e = 0; e < category.entries.size(); ++e) {
                const TranslationEntry& entry = category.entries[e];
                const std::string field = "categories[" + std::to_string(c) + "].entries[" +
                                          std::to_string(e) + "] (" + entry.name + ")";
                if (entry.texts.size() != table.langs.size()) {
                    m_problems.push_back({file, "", field + ".texts",
                                          std::to_string(entry.texts.size()) + " texts for " +
                                              std::to_string(table.langs.size()) + " languages"});
                    // With unequal counts the texts cannot be paired with the languages by index,
                    // and the loop below could read past the end of table.langs.
                    continue;
                }
                for (std::size_t l = 0; l < entry.texts.size(); ++l) {
                    // A gap counts only when another language has a text. The texts "Play", "",
                    // "Jouer" give one problem, for texts[1], while three empty texts give none.
                    if (entry.texts[l].empty() &&
                        !std::all_of(entry.texts.begin(), entry.texts.end(),
                                     [](const std::string& t) { return t.empty(); })) {
                        m_problems.push_back({file, "", field + ".texts[" + std::to_string(l) + "]",
                                              "no text in " + std::string(NameOf(table.langs[l]))});
                    }
                }
            }
        }
    }

    void CheckDictionaries() {
        for (int i = 0; i < static_cast<int>(DictionnaryBase::Lang::Count); ++i) {
            const std::string name(DictionnaryBase::NameOf(static_cast<DictionnaryBase::Lang>(i)));
            const auto path = FindResource(m_resources, name);
            const std::optional<std::string> text = path ? ReadFile(*path) : std::nullopt;
            if (!text) {
                m_problems.push_back({(m_resources / (name + ".txt")).string(), "", "", "missing line file"});
                continue;
            }
            std::vector<std::string> lines = DictionnaryBase::SplitLines(*text);
            // Drops one empty last element, as a closing newline can leave, so that it does not
            // count as a surplus line. If it was really the empty text of the last key, the size
            // test in the loop below still reports it.
            if (lines.size() > 1 && lines.back().empty()) {
                lines.pop_back();
            }
            const int keys = static_cast<int>(DictionnaryBase::Keys::Count);
            for (int k = 0; k < keys; ++k) {
                if (k >= static_cast<int>(lines.size()) || lines[static_cast<std::size_t>(k)].empty()) {
                    m_problems.push_back({path->string(), "", "line " + std::to_string(k + 1),
                                          "no text for the key " + DictionnaryBase::NameOf(k)});
                }
            }
            if (static_cast<int>(lines.size()) > keys) {
                m_problems.push_back({path->string(), "", "line " + std::to_string(keys + 1),
                                      "more lines than keys (" + std::to_string(keys) + ")"});
            }
        }
    }

    // Every translated component in a scene or template file.
    void CheckFile(const std::filesystem::path& file) {
        std::vector<LoadProblem> ignored; // the scene check reports files that do not parse
        if (const std::optional<Json> doc = ReadJson(file, ignored)) {
            Walk(*doc, file.string(), "");
        }
    }

private:
    void Walk(const Json& j, const std::string& file, const std::string& path) {
        if (j.is_object()) {
            const std::string name =
                j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
            // Under the path "Menu", an object named "Title" becomes "Menu/Title", and one without
            // a name keeps "Menu".
            const std::string here = name.empty() ? path : (path.empty() ? name : path + "/" + name);
            if (j.contains("components") && j["components"].is_array()) {
                for (const Json& c : j["components"]) {
                    CheckComponent(c, j["components"], file, here);
                }
            }
            for (const auto& item : j.items()) {
                // Components were checked above together with their siblings. They are not walked
                // again, so objects nested inside a component are not searched.
                if (item.key() != "components") {
                    Walk(item.value(), file, here);
                }
            }
        } else if (j.is_array()) {
            for (const Json& item : j) {
                Walk(item, file, path);
            }
        }
    }

    void CheckComponent(const Json& c, const Json& siblings, const std::string& file,
                        const std::string& path) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            return;
        }
        const std::string type = c["type"].get<std::string>();
        if (type == "Translation" || type == "TranslationLevelName" || type == "TextPrint") {
            const std::string tableName = c.contains("translations") && c["translations"].is_string()
                                              ? c["translations"].get<std::string>()
                                              : TranslationAsset::kResourceName;
            const TranslationAsset* table = Table(tableName);
            // An absent field becomes -1, which is no entry's index, and GetText decides below
            // whether the pair exists.
            const int category = c.value("category", -1);
            const int entry = c.value("entry", -1);
            // The order of these branches matters: the table must be non-null before GetText is
            // called, and GetText must have found the entry before category and entry serve as
            // plain indexes in the name comparison.
            if (table == nullptr) {
                m_problems.push_back({file, path, type, "no translation table \"" + tableName + "\""});
            } else if (!table->GetText(category, entry, 0)) {
                m_problems.push_back({file, path, type + ".entry",
                                      "no entry " + std::to_string(entry) + " in category " +
                                          std::to_string(category) + " of " + tableName});
            } else if (c.contains("entName") && c["entName"].is_string() &&
                       !c["entName"].get<std::string>().empty() &&
                       table->categories[static_cast<std::size_t>(category)]
                               .entries[static_cast<std::size_t>(entry)]
                               .name != c["entName"].get<std::string>()) {
                m_problems.push_back({file, path, type + ".entName",
                                      "entry " + std::to_string(entry) + " is \"" +
                                          table->categories[static_cast<std::size_t>(category)]
                                              .entries[static_cast<std::size_t>(entry)]
                                              .name +
                                          "\", not \"" + c["entName"].get<std::string>() + "\""});
            }
        } else if (type == "LabelWithLang" && c.value("useTextAsKey", false)) {
            // The key is the text of the label's own UI text.
            for (const Json& sibling : siblings) {
                // Each UiText beside the label is checked, and a label with no UiText sibling
                // passes without a problem.
                if (sibling.is_object() && sibling.value("type", "") == "UiText") {
                    const std::string key = sibling.value("text", "");
                    const auto keys = DescribeEnum(DictionnaryBase::Keys{});
                    // The search stops before the last described entry, so a label whose text is
                    // that name is reported as unknown.
                    const bool known = std::any_of(keys.begin(), keys.end() - 1,
                                                   [&](const EnumEntry& e) { return key == e.name; });
                    if (!known) {
                        m_problems.push_back(
                            {file, path, "LabelWithLang", "no dictionary key \"" + key + "\""});
                    }
                }
            }
        }
    }

    std::filesystem::path m_resources;
    std::vector<LoadProblem>& m_problems;
    std::map<std::string, std::shared_ptr<TranslationAsset>> m_tables;
};

std::vector<std::filesystem::path> JsonIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting keeps the report in the same order from run
    // to run.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::vector<LoadProblem> CheckTranslations(const std::filesystem::path& dataDir) {
    std::vector<LoadProblem> problems;
    // The checker keeps a reference to problems, so the list has to be declared first and outlive
    // it.
    Checker check(dataDir, problems);
    // Loading the default table here gets it checked even when no component refers to it. If it
    // exists but does not parse, both the parse problem and this one are listed.
    if (check.Table(TranslationAsset::kResourceName) == nullptr) {
        problems.push_back({(dataDir / "resources" / "TranslationsAsset.json").string(), "", "",
                            "missing or unreadable translation table"});
    }
    check.CheckDictionaries();
    for (const char* folder : {"scenes", "templates"}) {
        for (const auto& file : JsonIn(dataDir / folder)) {
            check.CheckFile(file);
        }
    }
    return problems;
}

} // namespace varo
