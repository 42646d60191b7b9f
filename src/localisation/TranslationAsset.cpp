/*
 * Holds the table of translated texts, picks the language to show, looks texts up, and lets tools
 * edit the table. A text is reached by three positions (category, entry and language), and a
 * language's position in `langs` is also its position in an entry's `texts`, so adding or removing
 * a language changes both together. The language choice is cached and made again when
 * LanguageOption's generation number changes. Loading goes from resource to JSON to Read, which
 * gives a table only when it found no problem.
 */
#include "localisation/TranslationAsset.h"

#include "localisation/LanguageOption.h"
#include "platform/Log.h"
#include "platform/app/Resources.h"

#include <algorithm>

namespace varo {

namespace {

bool Listed(const std::vector<Language>& langs, Language l) {
    return std::find(langs.begin(), langs.end(), l) != langs.end();
}

} // namespace

void TranslationEntry::RemoveTextLanguage(int index) {
    if (index >= 0 && index < NbLang()) {
        texts.erase(texts.begin() + index);
    }
}

bool TranslationCategory::ContainsEntry(const std::string& entry) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const TranslationEntry& e) { return e.name == entry; });
}

int TranslationCategory::ContainsEntry(const std::vector<TranslationEntry>& given) const {
    return static_cast<int>(std::count_if(given.begin(), given.end(),
                                          [&](const TranslationEntry& e) { return ContainsEntry(e.name); }));
}

void TranslationCategory::MergeKeepPresent(const std::vector<TranslationEntry>& given) {
    for (const TranslationEntry& e : given) {
        // The check sees entries appended earlier in this loop, so of two given entries with one
        // new name the first stays.
        if (!ContainsEntry(e.name)) {
            entries.push_back(e);
        }
    }
}

void TranslationCategory::MergeKeepNew(const std::vector<TranslationEntry>& given) {
    for (const TranslationEntry& e : given) {
        const auto old = std::find_if(entries.begin(), entries.end(), [&](const TranslationEntry& present) {
            return present.name == e.name;
        });
        if (old != entries.end()) {
            entries.erase(old);
        }
        // Positions shift: A, B, C merged with a new B becomes A, C, B, so C moves from 2 to 1. Of
        // two given entries with one name the last stays.
        entries.push_back(e);
    }
}

void TranslationCategory::AddEntriesLanguage() {
    for (TranslationEntry& e : entries) {
        e.AddTextLanguage();
    }
}

void TranslationCategory::RemoveEntriesLanguage(int index) {
    for (TranslationEntry& e : entries) {
        e.RemoveTextLanguage(index);
    }
}

Language TranslationAsset::GetActiveLang() {
    // The cache counts only while the generation it was made under is still current, so a new
    // choice is picked up at the next lookup without any call to this table.
    if (cached && cachedLang != Language::Unknown && m_choiceGeneration == LanguageOption::Generation()) {
        return cachedLang;
    }
    const Language device = AppServices::SystemLanguage();
    // Cases run from exact to near: a table of English and Chinese gives Chinese to a
    // ChineseSimplified device, while a device language with no match gets English.
    Language chosen = Language::English;
    if (Listed(langs, device)) {
        chosen = device;
    } else if (Listed(langs, Language::Chinese) &&
               (device == Language::ChineseSimplified || device == Language::ChineseTraditional)) {
        chosen = Language::Chinese;
    } else if (Listed(langs, Language::ChineseSimplified) && device == Language::Chinese) {
        chosen = Language::ChineseSimplified;
    }
    cachedLang = chosen;
    cached = true;
    m_choiceGeneration = LanguageOption::Generation();
    return chosen;
}

int TranslationAsset::GetActiveLangIndex() {
    const Language active = GetActiveLang();
    // Searched on each call because only the language is cached, and edits to `langs` can move its
    // position.
    const auto it = std::find(langs.begin(), langs.end(), active);
    return it == langs.end() ? -1 : static_cast<int>(it - langs.begin());
}

std::optional<std::string> TranslationAsset::GetText(int category, int entry, int lang) const {
    // A `lang` of -1 from GetActiveLangIndex ends here, so an unlisted language gives null, not
    // another language's text.
    if (category < 0 || entry < 0 || lang < 0 || category >= static_cast<int>(categories.size())) {
        return std::nullopt;
    }
    const TranslationCategory& c = categories[static_cast<std::size_t>(category)];
    if (entry >= c.NbEntries()) {
        return std::nullopt;
    }
    const TranslationEntry& e = c.entries[static_cast<std::size_t>(entry)];
    // Checked against the entry itself, whose texts may be fewer than `langs`.
    if (lang >= e.NbLang()) {
        return std::nullopt;
    }
    return e.texts[static_cast<std::size_t>(lang)];
}

int TranslationAsset::FindCategory(const std::string& name) const {
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (categories[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int TranslationAsset::FindEntry(int category, const std::string& name) const {
    if (category < 0 || category >= static_cast<int>(categories.size())) {
        return -1;
    }
    const auto& entries = categories[static_cast<std::size_t>(category)].entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool TranslationAsset::AddCategory(std::string name) {
    if (name.empty()) {
        name = "Category";
    }
    // An empty name became "Category" above, so a second unnamed category is refused as a
    // duplicate.
    if (FindCategory(name) >= 0) {
        return false;
    }
    categories.emplace_back(std::move(name));
    return true;
}

bool TranslationAsset::RemoveCategory(const std::string& name) {
    const int index = FindCategory(name);
    if (index < 0) {
        return false;
    }
    // Later categories move down by one; indices stored elsewhere, such as Translation's
    // `category`, do not follow.
    categories.erase(categories.begin() + index);
    return true;
}

// -1 means no such category and 0 no name collision; given A and B where only B is present, the
// result is 1.
int TranslationAsset::CheckMerge(const std::string& name, const std::vector<TranslationEntry>& given) const {
    const int index = FindCategory(name);
    return index < 0 ? -1 : categories[static_cast<std::size_t>(index)].ContainsEntry(given);
}

bool TranslationAsset::MergeCategory(const std::string& name, const std::vector<TranslationEntry>& given,
                                     bool hardMerge) {
    const int langCount = static_cast<int>(langs.size());
    // Runs before any change, so one entry with the wrong number of texts refuses the whole merge:
    // with 3 languages, an entry of 2 texts leaves the table as it was.
    if (std::any_of(given.begin(), given.end(),
                    [&](const TranslationEntry& e) { return e.NbLang() != langCount; })) {
        return false;
    }
    const int index = FindCategory(name);
    if (index < 0) {
        return false;
    }
    TranslationCategory& c = categories[static_cast<std::size_t>(index)];
    if (hardMerge) {
        c.MergeKeepNew(given);
    } else {
        c.MergeKeepPresent(given);
    }
    return true;
}

bool TranslationAsset::ClearCategory(const std::string& name) {
    const int index = FindCategory(name);
    if (index < 0) {
        return false;
    }
    categories[static_cast<std::size_t>(index)].entries.clear();
    return true;
}

bool TranslationAsset::RenameCategory(const std::string& oldName, const std::string& newName) {
    // This also refuses renaming an existing category to its own name.
    if (FindCategory(newName) >= 0) {
        return false;
    }
    for (auto it = categories.rbegin(); it != categories.rend(); ++it) {
        if (it->name == oldName) {
            it->name = newName;
            return true;
        }
    }
    return false;
}

void TranslationAsset::AddLanguage(Language l) {
    if (Listed(langs, l)) {
        return;
    }
    // The new language goes last here and in each entry, so existing positions keep their meaning;
    // its texts start empty.
    langs.push_back(l);
    for (TranslationCategory& c : categories) {
        c.AddEntriesLanguage();
    }
}

void TranslationAsset::RemoveLanguage(Language l) {
    const auto it = std::find(langs.begin(), langs.end(), l);
    if (it == langs.end()) {
        return;
    }
    // Taken before `langs` shrinks, since the texts are removed by this position.
    const int index = static_cast<int>(it - langs.begin());
    for (TranslationCategory& c : categories) {
        c.RemoveEntriesLanguage(index);
    }
    langs.erase(it);
}

std::shared_ptr<TranslationAsset> TranslationAsset::Read(const Json& doc, const std::string& file,
                                                         std::vector<LoadProblem>& problems) {
    auto asset = std::make_shared<TranslationAsset>();
    ReadContext ctx;
    ctx.file = file;
    ctx.problems = &problems;
    // The caller's list may already hold problems, so only growth beyond this size counts against
    // this table.
    const std::size_t before = problems.size();
    if (!FieldCodec<TranslationAsset>::Read(doc, *asset, ctx) || problems.size() != before) {
        return nullptr;
    }
    return asset;
}

std::shared_ptr<TranslationAsset> TranslationAsset::LoadResource(const std::string& name) {
    const std::optional<Json> doc = Resources::LoadJson(name);
    if (!doc) {
        return nullptr;
    }
    std::vector<LoadProblem> problems;
    auto asset = Read(*doc, "resources/" + name, problems);
    for (const LoadProblem& p : problems) {
        Log::Error(p.Text());
    }
    if (asset) {
        // Kept so that the field codec can write the table back as its name.
        asset->resourceName = name;
    }
    return asset;
}

bool FieldCodec<std::shared_ptr<TranslationAsset>>::Read(const Json& j,
                                                         std::shared_ptr<TranslationAsset>& out,
                                                         ReadContext& ctx) {
    // Null is accepted as no table, which leaves Translation::OnCreate to take the shared one.
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) {
        return ctx.Fail(std::string("expected the name of a translation table, got ") + JsonTypeName(j));
    }
    out = TranslationAsset::LoadResource(j.get<std::string>());
    if (!out) {
        return ctx.Fail("no translation table \"" + j.get<std::string>() + "\" among the resources");
    }
    return true;
}

} // namespace varo
