/*
 * Reads and edits a table whose entries hold text, font and size in parallel columns, one column
 * per position in `language`. Getters find the entry by index and the column by language, and give
 * a fallback value when the cell is missing. The edit methods change the entries only, so the
 * caller keeps `language` and `defaultFont` in step.
 */
#include "localisation/TranslateFiles.h"

#include "platform/StaticState.h"

#include <algorithm>

namespace varo {

std::uint32_t TranslateFiles::count = 0;

namespace {

// The numbering of new entries is static and shared by every table, so a state reset starts it
// again at 0.
const bool kReset = StaticState::OnReset([] { TranslateFiles::count = 0; });

template <class T>
const T* Cell(const std::vector<T>& column, std::size_t at) {
    // A column may be shorter than `language`; null lets each getter choose its own fallback.
    return at < column.size() ? &column[at] : nullptr;
}

} // namespace

int TranslateFiles::GetIndexLanguage(Language l) const {
    const auto it = std::find(language.begin(), language.end(), l);
    return it == language.end() ? -1 : static_cast<int>(it - language.begin());
}

// An unlisted language reads column 0, where GetIndexLanguage gives -1: with English first and
// German not listed, German gets the English cell.
std::size_t TranslateFiles::Column(Language l) const {
    const int index = GetIndexLanguage(l);
    return index < 0 ? 0 : static_cast<std::size_t>(index);
}

const TextEntry* TranslateFiles::At(int index) const {
    return index >= 0 && index < static_cast<int>(entries.size()) ? &entries[static_cast<std::size_t>(index)]
                                                                  : nullptr;
}

std::string TranslateFiles::GetTextLanguage(int index, Language l) const {
    const TextEntry* e = At(index);
    const std::string* cell = e ? Cell(e->text, Column(l)) : nullptr;
    return cell ? *cell : "";
}

std::string TranslateFiles::GetFontLanguage(int index, Language l) const {
    const TextEntry* e = At(index);
    const std::string* cell = e ? Cell(e->font, Column(l)) : nullptr;
    return cell ? *cell : "";
}

int TranslateFiles::GetSizeLanguage(int index, Language l) const {
    const TextEntry* e = At(index);
    const int* cell = e ? Cell(e->size, Column(l)) : nullptr;
    // -1 marks a missing cell, apart from the 0 that new entries start with.
    return cell ? *cell : -1;
}

std::string TranslateFiles::GetLabelEntry(int index) const {
    const TextEntry* e = At(index);
    return e ? e->label : "";
}

void TranslateFiles::AddEntry() {
    TextEntry e;
    e.label = "New Entry " + std::to_string(count++);
    for (std::size_t i = 0; i < language.size(); ++i) {
        e.text.push_back("Text " + std::string(NameOf(language[i])));
        e.font.push_back(i < defaultFont.size() ? defaultFont[i] : "");
        e.size.push_back(0);
    }
    entries.push_back(std::move(e));
}

// `language` must already hold the new language at `index`, since its name and default font are
// read from there.
void TranslateFiles::InsertLanguage(int index) {
    if (index < 0 || index >= static_cast<int>(language.size())) {
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    for (TextEntry& e : entries) {
        // A short column takes the new cell at its end: position 2 in a column of one cell becomes
        // 1.
        const auto clampAt = [&](const auto& column) { return std::min(at, column.size()); };
        e.text.insert(e.text.begin() + static_cast<std::ptrdiff_t>(clampAt(e.text)),
                      "Text " + std::string(NameOf(language[at])));
        e.font.insert(e.font.begin() + static_cast<std::ptrdiff_t>(clampAt(e.font)),
                      at < defaultFont.size() ? defaultFont[at] : "");
        e.size.insert(e.size.begin() + static_cast<std::ptrdiff_t>(clampAt(e.size)), 0);
    }
}

void TranslateFiles::RemoveLanguage(int index) {
    if (index < 0) {
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    for (TextEntry& e : entries) {
        // Each column is checked by itself, since their lengths may differ.
        if (at < e.text.size()) {
            e.text.erase(e.text.begin() + index);
        }
        if (at < e.font.size()) {
            e.font.erase(e.font.begin() + index);
        }
        if (at < e.size.size()) {
            e.size.erase(e.size.begin() + index);
        }
    }
}

void TranslateFiles::RemoveEntry(int index) {
    if (At(index) != nullptr) {
        entries.erase(entries.begin() + index);
    }
}

} // namespace varo
