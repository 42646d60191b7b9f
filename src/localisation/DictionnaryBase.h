#pragma once

#include "platform/FieldCodec.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace varo {

// The line dictionary: one plain text file per language, one line per key, split at line feeds
// only (a CR before the LF stays part of the text).
class DictionnaryBase {
public:
    enum class Lang {
        English,
        French,
        Chinese,
        German,
        Japanese,
        Spanish,
        Portuguese,
        Russian,
        Italian,
        Count
    };

    enum class Keys {
        SUBTITTLE,
        DESCRIPTION_1,
        DESCRIPTION_2,
        DESCRIPTION_3,
        DESCRIPTION_4,
        DESCRIPTION_5,
        FEATURES,
        GAME_TYPE,
        COMMENT_0,
        l,
        DIFFICULTY,
        AGE,
        COMMENT_1,
        COMMENT_2,
        COMMENT_3,
        COMMENT_4,
        COMMENT_5,
        COMMENT_6,
        SCREENSHOTS,
        COMMENT_61,
        COMMENT_7,
        COMMENT_8,
        COMMENT_9,
        COMMENT_10,
        COMMENT_11,
        COMMENT_12,
        CREAT_PROFILE,
        NAME,
        EASY,
        HARD,
        DELETE,
        Count,
    };

    static constexpr const char* errorStr = "Error Key {0} not Found !";

    // Made on first use in the language FindLang picks; made again after the language option
    // changes.
    static DictionnaryBase& instance();

    // The device language among the nine, else English.
    static Lang FindLang();
    // Reads the language's file ("English", "French", ...); a missing one leaves no lines, so
    // every key reads as not found.
    bool Load(Lang lang);
    // The lines of `fileText`, split at every LF.
    static std::vector<std::string> SplitLines(const std::string& fileText);

    std::string LabelToText(Keys key) const;
    std::string LabelToText(const std::string& key) const;

    static std::string_view NameOf(Lang lang);
    // The key's enumeration name; a number beyond the enumeration is written in decimal.
    static std::string NameOf(int key);

    std::vector<std::string> datas;
    std::vector<std::string> reverseDico;

private:
    static std::string Error(const std::string& key);
};

std::span<const EnumEntry> DescribeEnum(DictionnaryBase::Keys);
std::span<const EnumEntry> DescribeEnum(DictionnaryBase::Lang);

} // namespace varo
