#pragma once

#include "platform/app/AppServices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varo {

// The older table format, with a font and a size per language. Kept for the tools that still
// read it; the game itself reads TranslationAsset.
struct TextEntry {
    std::string label = "New Entry";
    std::vector<std::string> text;
    std::vector<std::string> font; // font file names, one per language
    std::vector<int> size;
};

class TranslateFiles {
public:
    static std::uint32_t count;

    std::vector<Language> language;
    std::vector<std::string> defaultFont;
    std::vector<TextEntry> entries;

    int GetIndexLanguage(Language l) const;
    std::string GetTextLanguage(int index, Language l) const;
    // "" (no font) when `index` is outside the entries.
    std::string GetFontLanguage(int index, Language l) const;
    int GetSizeLanguage(int index, Language l) const;
    std::string GetLabelEntry(int index) const;
    void AddEntry();
    void InsertLanguage(int index);
    void RemoveLanguage(int index);
    void RemoveEntry(int index);

private:
    // The column of `l`: its position, 0 when not listed.
    std::size_t Column(Language l) const;
    const TextEntry* At(int index) const;
};

} // namespace varo
