#pragma once

#include "platform/FieldCodec.h"

#include <optional>
#include <span>
#include <string_view>

namespace varo {

// Languages as the platform reports the device's language. The numbers are stored in data
// (translation tables), so they never change: Chinese 6, English 10, ChineseSimplified 40,
// ChineseTraditional 41, Unknown 42.
enum class Language {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};
std::span<const EnumEntry> DescribeEnum(Language);
std::string_view NameOf(Language language);

enum class PlatformKind { Linux, Windows, MacOS, Android, IOS, Other };
std::span<const EnumEntry> DescribeEnum(PlatformKind);

// Application services: quit, the system language, the platform kind.
class AppServices {
public:
    // Asks the running engine to stop after this frame (OnQuit hooks run as it stops).
    static void Quit();

    // The language of the locale environment: LANGUAGE (its first usable entry, unless the
    // locale is "C" or "POSIX"), else LC_ALL, LC_MESSAGES, LANG.
    static Language SystemLanguage();
    // "fr_FR.UTF-8", "pt-BR", "zh_TW", "zh-Hans"... Unknown for anything else.
    static Language LanguageFromLocale(std::string_view locale);
    static void SetLanguageOverride(std::optional<Language> language); // tests and options

    static PlatformKind Platform();
    static bool IsDesktop(PlatformKind kind) {
        return kind == PlatformKind::Linux || kind == PlatformKind::Windows || kind == PlatformKind::MacOS;
    }
    static bool IsMobile(PlatformKind kind) {
        return kind == PlatformKind::Android || kind == PlatformKind::IOS;
    }
    static void SetPlatformOverride(std::optional<PlatformKind> kind); // tests
};

} // namespace varo
