#pragma once

#include "platform/FieldCodec.h"
#include "platform/app/AppServices.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varo {

// One named text in every language of its table, in the table's language order.
class TranslationEntry {
public:
    TranslationEntry() = default;
    TranslationEntry(std::string a_name, std::vector<std::string> a_texts)
        : name(std::move(a_name)), texts(std::move(a_texts)) {}

    const std::string& Name() const { return name; }
    const std::vector<std::string>& Text() const { return texts; }
    int NbLang() const { return static_cast<int>(texts.size()); }
    // One more language: a new, empty last text.
    void AddTextLanguage() { texts.emplace_back(); }
    // One language fewer; the others keep their order.
    void RemoveTextLanguage(int index);

    std::string name;
    std::vector<std::string> texts;

    template <class F>
    static void Describe(F& f) {
        f.Field("name", &TranslationEntry::name)
            .Required()
            .Field("texts", &TranslationEntry::texts)
            .Required();
    }
};

class TranslationCategory {
public:
    TranslationCategory() = default;
    explicit TranslationCategory(std::string a_name) : name(std::move(a_name)) {}
    TranslationCategory(std::string a_name, std::vector<TranslationEntry> a_entries)
        : name(std::move(a_name)), entries(std::move(a_entries)) {}

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    std::vector<TranslationEntry>& Entries() { return entries; }
    const std::vector<TranslationEntry>& Entries() const { return entries; }
    int NbEntries() const { return static_cast<int>(entries.size()); }

    bool ContainsEntry(const std::string& entry) const;
    int ContainsEntry(const std::vector<TranslationEntry>& given) const;
    // Appends the given entries whose name is new.
    void MergeKeepPresent(const std::vector<TranslationEntry>& given);
    // Each given entry replaces the entry of its name (the new one goes to the end) or is appended.
    void MergeKeepNew(const std::vector<TranslationEntry>& given);
    void AddEntriesLanguage();
    void RemoveEntriesLanguage(int index);

    std::string name;
    std::vector<TranslationEntry> entries;

    template <class F>
    static void Describe(F& f) {
        f.Field("name", &TranslationCategory::name)
            .Required()
            .Field("entries", &TranslationCategory::entries);
    }
};

// The game's texts: named categories of named entries, each with one text per language of
// `langs`. Looked up by category, entry and language position.
class TranslationAsset {
public:
    static constexpr const char* kResourceName = "TranslationsAsset";

    std::vector<TranslationCategory> categories;
    std::vector<Language> langs;
    bool simulateLang = false;
    int simulatedLang = 0;
    Language cachedLang = Language::Unknown;
    bool cached = false;
    std::string resourceName; // the resource it was read from, "" when made in code

    std::vector<Language>& Langs() { return langs; }
    const std::vector<Language>& Langs() const { return langs; }
    std::vector<TranslationCategory>& Categories() { return categories; }
    const std::vector<TranslationCategory>& Categories() const { return categories; }

    // The device's language when listed, else the Chinese variant the table holds, else English
    // (even when the table lacks it). Chosen once, again after the language option changes.
    Language GetActiveLang();
    // The active language's position in `langs`; -1 when it is not listed.
    int GetActiveLangIndex();
    // Null for any index outside the table.
    std::optional<std::string> GetText(int category, int entry, int lang) const;
    std::optional<std::string> GetText(int category, int entry) {
        return GetText(category, entry, GetActiveLangIndex());
    }
    // The position of a category or entry by name; -1 when absent (checks and tools).
    int FindCategory(const std::string& name) const;
    int FindEntry(int category, const std::string& name) const;

    // Authoring, for tools that build the table.
    bool AddCategory(std::string name);
    bool RemoveCategory(const std::string& name);
    int CheckMerge(const std::string& name, const std::vector<TranslationEntry>& given) const;
    bool MergeCategory(const std::string& name, const std::vector<TranslationEntry>& given, bool hardMerge);
    bool ClearCategory(const std::string& name);
    bool RenameCategory(const std::string& oldName, const std::string& newName);
    void AddLanguage(Language l);
    void RemoveLanguage(Language l);

    // The table in a resource (JSON: {"langs": ["English", ...], "categories": [...]}). Null when
    // missing or not a table; a damaged one is logged with its field.
    static std::shared_ptr<TranslationAsset> LoadResource(const std::string& name);
    // Every problem of a table as "file, field: message" (the data check).
    static std::shared_ptr<TranslationAsset> Read(const Json& doc, const std::string& file,
                                                  std::vector<LoadProblem>& problems);

    template <class F>
    static void Describe(F& f) {
        f.Field("langs", &TranslationAsset::langs)
            .Required()
            .Field("categories", &TranslationAsset::categories)
            .Required()
            .Field("simulateLang", &TranslationAsset::simulateLang)
            .Field("simulatedLang", &TranslationAsset::simulatedLang);
    }

private:
    int m_choiceGeneration = -1;
};

// A table field of scene data: the name of a table resource.
template <>
struct FieldCodec<std::shared_ptr<TranslationAsset>> {
    static bool Read(const Json& j, std::shared_ptr<TranslationAsset>& out, ReadContext& ctx);
    static Json Write(const std::shared_ptr<TranslationAsset>& v) {
        return v && !v->resourceName.empty() ? Json(v->resourceName) : Json(nullptr);
    }
};

} // namespace varo
