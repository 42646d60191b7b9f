/*
 * Loads one language's lines into a shared instance made on demand and looks them up by key number
 * or key name. A line's position in the file is its key's number, so the enumeration, the name
 * table and the files must keep the same order. The instance is rebuilt when the generation
 * counter of LanguageOption has moved since it was made. Failed lookups return a readable error
 * text instead of throwing.
 */
#include "localisation/DictionnaryBase.h"

#include "localisation/LanguageOption.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/app/AppServices.h"
#include "platform/app/Resources.h"

#include <algorithm>
#include <cctype>

namespace varo {

namespace {

// Owns the shared dictionary. A rebuild destroys the old object, so a reference from instance()
// must not be kept across a language change.
std::unique_ptr<DictionnaryBase> g_instance;
int g_generation = -1;

const bool kReset = StaticState::OnReset([] {
    g_instance.reset();
    g_generation = -1;
});

// NameOf indexes this table directly, so the entry at position i must carry the value i, and the
// closing Count entry must stay last.
const EnumEntry kKeys[] = {{"SUBTITTLE", 0},      {"DESCRIPTION_1", 1},
                           {"DESCRIPTION_2", 2},  {"DESCRIPTION_3", 3},
                           {"DESCRIPTION_4", 4},  {"DESCRIPTION_5", 5},
                           {"FEATURES", 6},       {"GAME_TYPE", 7},
                           {"COMMENT_0", 8},      {"l", 9},
                           {"DIFFICULTY", 10},    {"AGE", 11},
                           {"COMMENT_1", 12},     {"COMMENT_2", 13},
                           {"COMMENT_3", 14},     {"COMMENT_4", 15},
                           {"COMMENT_5", 16},     {"COMMENT_6", 17},
                           {"SCREENSHOTS", 18},   {"COMMENT_61", 19},
                           {"COMMENT_7", 20},     {"COMMENT_8", 21},
                           {"COMMENT_9", 22},     {"COMMENT_10", 23},
                           {"COMMENT_11", 24},    {"COMMENT_12", 25},
                           {"CREAT_PROFILE", 26}, {"NAME", 27},
                           {"EASY", 28},          {"HARD", 29},
                           {"DELETE", 30},        {"Count", 31}};

// These names serve twice: Load uses them as resource names, and FindLang compares them with the
// device language's name, ignoring case.
const EnumEntry kLangs[] = {{"English", 0},  {"French", 1},  {"Chinese", 2},    {"German", 3},
                            {"Japanese", 4}, {"Spanish", 5}, {"Portuguese", 6}, {"Russian", 7},
                            {"Italian", 8},  {"Count", 9}};

std::string Lower(std::string_view text) {
    std::string out(text);
    // Taking unsigned char matters because tolower is undefined for negative values, which plain
    // char can give for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

std::span<const EnumEntry> DescribeEnum(DictionnaryBase::Keys) {
    return kKeys;
}

std::span<const EnumEntry> DescribeEnum(DictionnaryBase::Lang) {
    return kLangs;
}

DictionnaryBase& DictionnaryBase::instance() {
    if (!g_instance || g_generation != LanguageOption::Generation()) {
        g_instance = std::make_unique<DictionnaryBase>();
        g_generation = LanguageOption::Generation();
        g_instance->Load(FindLang());
        // Names are made per loaded line, not per key. A file of 10 lines knows the names of keys
        // 0 to 9, so DIFFICULTY (10) is not found; a line at index 32, past the table, gets the
        // name "32".
        for (std::size_t i = 0; i < g_instance->datas.size(); ++i) {
            g_instance->reverseDico.push_back(NameOf(static_cast<int>(i)));
        }
    }
    return *g_instance;
}

DictionnaryBase::Lang DictionnaryBase::FindLang() {
    const Language device = AppServices::SystemLanguage();
    std::string name = Lower(varo::NameOf(device));
    // Simplified Chinese has no entry of its own in the table and shares the Chinese one.
    if (device == Language::ChineseSimplified || device == Language::Chinese) {
        name = "chinese";
    }
    for (int i = 0; i < static_cast<int>(Lang::Count); ++i) {
        if (Lower(kLangs[i].name) == name) {
            return static_cast<Lang>(i);
        }
    }
    return Lang::English;
}

bool DictionnaryBase::Load(Lang lang) {
    const std::string name(NameOf(lang));
    const std::optional<std::string> file = Resources::LoadText(name);
    if (!file) {
        Log::Error("Dictionary: no line file \"" + name + "\" among the resources");
        // Clearing keeps lines of an earlier load from showing under the wrong language.
        datas.clear();
        return true;
    }
    datas = SplitLines(*file);
    return true;
}

std::vector<std::string> DictionnaryBase::SplitLines(const std::string& fileText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = fileText.find('\n', start);
        if (end == std::string::npos) {
            // The rest after the last LF is always added, even when empty: "a\nb\n" gives "a", "b"
            // and "", and an empty text gives one empty line.
            lines.push_back(fileText.substr(start));
            return lines;
        }
        lines.push_back(fileText.substr(start, end - start));
        start = end + 1;
    }
}

std::string DictionnaryBase::Error(const std::string& key) {
    std::string text = errorStr;
    // errorStr must contain "{0}": if find returned npos, replace would throw. The key AGE gives
    // "Error Key AGE not Found !".
    text.replace(text.find("{0}"), 3, key);
    return text;
}

std::string DictionnaryBase::LabelToText(Keys key) const {
    const int index = static_cast<int>(key);
    // A file with fewer lines than there are keys passes here for its first keys only; the others
    // get the error text.
    if (index >= 0 && index < static_cast<int>(datas.size())) {
        return datas[static_cast<std::size_t>(index)];
    }
    return Error(NameOf(index));
}

std::string DictionnaryBase::LabelToText(const std::string& key) const {
    const auto it = std::find(reverseDico.begin(), reverseDico.end(), key);
    if (it == reverseDico.end()) {
        return Error(key);
    }
    const auto index = static_cast<std::size_t>(it - reverseDico.begin());
    // The name list is filled by instance() and not by Load, so a later Load can leave it longer
    // than the lines; hence the second range check.
    return index < datas.size() ? datas[index] : Error(key);
}

std::string_view DictionnaryBase::NameOf(Lang lang) {
    const int index = static_cast<int>(lang);
    // Count itself is accepted, because the table has an entry for it.
    return index >= 0 && index <= static_cast<int>(Lang::Count) ? kLangs[index].name : "English";
}

std::string DictionnaryBase::NameOf(int key) {
    if (key >= 0 && key <= static_cast<int>(Keys::Count)) {
        return kKeys[key].name;
    }
    return std::to_string(key);
}

} // namespace varo
