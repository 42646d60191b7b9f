/*
 * Answers questions about the host: which language the user's environment asks for and which
 * platform the program was built for. It also passes a quit request to the running engine.
 * Language detection reads the locale variables in order of precedence and maps their codes
 * through a table. An override kept in the service state, when set, replaces the detected language
 * or platform.
 */
#include "platform/app/AppServices.h"

#include "platform/Engine.h"
#include "platform/ServiceState.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace varo {

namespace {

// NameOf uses a language's number as the position in this table, so the row at position n must
// carry the value n. A new language has to keep both in step.
constexpr EnumEntry kLanguages[] = {
    {"Afrikaans", 0},
    {"Arabic", 1},
    {"Basque", 2},
    {"Belarusian", 3},
    {"Bulgarian", 4},
    {"Catalan", 5},
    {"Chinese", 6},
    {"Czech", 7},
    {"Danish", 8},
    {"Dutch", 9},
    {"English", 10},
    {"Estonian", 11},
    {"Faroese", 12},
    {"Finnish", 13},
    {"French", 14},
    {"German", 15},
    {"Greek", 16},
    {"Hebrew", 17},
    {"Hungarian", 18},
    {"Icelandic", 19},
    {"Indonesian", 20},
    {"Italian", 21},
    {"Japanese", 22},
    {"Korean", 23},
    {"Latvian", 24},
    {"Lithuanian", 25},
    {"Norwegian", 26},
    {"Polish", 27},
    {"Portuguese", 28},
    {"Romanian", 29},
    {"Russian", 30},
    {"SerboCroatian", 31},
    {"Slovak", 32},
    {"Slovenian", 33},
    {"Spanish", 34},
    {"Swedish", 35},
    {"Thai", 36},
    {"Turkish", 37},
    {"Ukrainian", 38},
    {"Vietnamese", 39},
    {"ChineseSimplified", 40},
    {"ChineseTraditional", 41},
    {"Unknown", 42},
};

constexpr EnumEntry kPlatforms[] = {{"Linux", 0},   {"Windows", 1}, {"MacOS", 2},
                                    {"Android", 3}, {"IOS", 4},     {"Other", 5}};

struct Iso {
    const char* code;
    Language language;
};

// Several codes may lead to one language, as "he" and "iw" or "nb", "nn" and "no" do. Codes must
// be lower case, because the tag is lowered before the comparison. Chinese has no row since "zh"
// is handled before this table is searched.
constexpr Iso kIso[] = {
    {"af", Language::Afrikaans},     {"ar", Language::Arabic},        {"eu", Language::Basque},
    {"be", Language::Belarusian},    {"bg", Language::Bulgarian},     {"ca", Language::Catalan},
    {"cs", Language::Czech},         {"da", Language::Danish},        {"nl", Language::Dutch},
    {"en", Language::English},       {"et", Language::Estonian},      {"fo", Language::Faroese},
    {"fi", Language::Finnish},       {"fr", Language::French},        {"de", Language::German},
    {"el", Language::Greek},         {"he", Language::Hebrew},        {"iw", Language::Hebrew},
    {"hu", Language::Hungarian},     {"is", Language::Icelandic},     {"id", Language::Indonesian},
    {"in", Language::Indonesian},    {"it", Language::Italian},       {"ja", Language::Japanese},
    {"ko", Language::Korean},        {"lv", Language::Latvian},       {"lt", Language::Lithuanian},
    {"nb", Language::Norwegian},     {"nn", Language::Norwegian},     {"no", Language::Norwegian},
    {"pl", Language::Polish},        {"pt", Language::Portuguese},    {"ro", Language::Romanian},
    {"ru", Language::Russian},       {"sh", Language::SerboCroatian}, {"hr", Language::SerboCroatian},
    {"sr", Language::SerboCroatian}, {"bs", Language::SerboCroatian}, {"sk", Language::Slovak},
    {"sl", Language::Slovenian},     {"es", Language::Spanish},       {"sv", Language::Swedish},
    {"th", Language::Thai},          {"tr", Language::Turkish},       {"uk", Language::Ukrainian},
    {"vi", Language::Vietnamese},
};

// An empty optional means no override, so the value is detected.
struct State {
    std::optional<Language> language;
    std::optional<PlatformKind> platform;
};

State& S() {
    return ServiceState<State>();
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char above 127 can be.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string EnvValue(const char* name) {
    const char* v = std::getenv(name);
    // getenv returns null for an unset variable, and a string must not be built from null. Unset
    // and empty variables look the same to callers.
    return v != nullptr ? v : "";
}

// True for locales that express no language, including forms with a codeset such as "C.UTF-8".
bool IsPlainLocale(std::string_view locale) {
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

} // namespace

std::span<const EnumEntry> DescribeEnum(Language) {
    return kLanguages;
}
std::span<const EnumEntry> DescribeEnum(PlatformKind) {
    return kPlatforms;
}

std::string_view NameOf(Language language) {
    const auto index = static_cast<std::size_t>(language);
    // A number outside the table, including a negative one that wraps to a huge index, reads as
    // "Unknown".
    return index < std::size(kLanguages) ? kLanguages[index].name : "Unknown";
}

// Takes "pt_BR.UTF-8" apart as follows: the codeset is cut off, "pt_br" is split into "pt" and
// "br", and "pt" gives Portuguese. The territory matters only for Chinese, and an empty or
// unlisted code gives Unknown.
Language AppServices::LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or a tag with '-' (zh-Hant-TW)
    const std::size_t cut = locale.find_first_of(".@");
    const std::string tag = Lower(locale.substr(0, cut));
    const std::size_t sep = tag.find_first_of("_-");
    const std::string language = tag.substr(0, sep);
    // The test for npos is needed because npos + 1 wraps to 0, which would make the whole tag the
    // rest and a bare "zh" look like one with a territory.
    const std::string rest = sep == std::string::npos ? std::string() : tag.substr(sep + 1);
    if (language == "zh") {
        if (rest.empty()) {
            return Language::Chinese;
        }
        // A script is matched as a prefix and a territory as the whole rest: "zh-Hant-TW" leaves
        // "hant-tw" and "zh_TW" leaves "tw", both traditional. "zh_CN" and "zh-Hans-HK" fall
        // through to simplified.
        if (rest.starts_with("hant") || rest == "tw" || rest == "hk" || rest == "mo") {
            return Language::ChineseTraditional;
        }
        return Language::ChineseSimplified;
    }
    for (const Iso& iso : kIso) {
        if (language == iso.code) {
            return iso.language;
        }
    }
    return Language::Unknown;
}

Language AppServices::SystemLanguage() {
    if (S().language) {
        return *S().language;
    }
    std::string locale;
    // The first variable that is not empty decides, so LC_ALL outranks LC_MESSAGES and LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = EnvValue(name);
        if (!locale.empty()) {
            break;
        }
    }
    // The LANGUAGE list is a preference order that counts only when the locale is not a plain one.
    if (!IsPlainLocale(locale)) {
        const std::string list = EnvValue("LANGUAGE");
        std::size_t start = 0;
        while (start < list.size()) {
            // The last entry has no colon after it, so npos is clamped to the list's size. With
            // "xx:de", the first pass reads "xx", which is unknown, and the second starts at 3,
            // ends at 5 and returns German. Empty entries are unknown too and are skipped.
            const std::size_t end = std::min(list.find(':', start), list.size());
            const Language l = LanguageFromLocale(std::string_view(list).substr(start, end - start));
            if (l != Language::Unknown) {
                return l;
            }
            start = end + 1;
        }
    }
    return IsPlainLocale(locale) ? Language::Unknown : LanguageFromLocale(locale);
}

// Passing nullopt removes the override and returns to the environment's language.
void AppServices::SetLanguageOverride(std::optional<Language> language) {
    S().language = language;
}

// Only asks the engine to quit, and does nothing when none is running.
void AppServices::Quit() {
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->RequestQuit();
    }
}

// The choice is made at compile time unless an override is set. Android is tested before Linux
// because its compilers define __linux__ as well.
PlatformKind AppServices::Platform() {
    if (S().platform) {
        return *S().platform;
    }
#if defined(__ANDROID__)
    return PlatformKind::Android;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    // __APPLE__ is defined for both iOS and macOS, so the target condition has to separate them.
    return PlatformKind::IOS;
#else
    return PlatformKind::MacOS;
#endif
#elif defined(_WIN32)
    return PlatformKind::Windows;
#elif defined(__linux__)
    return PlatformKind::Linux;
#else
    return PlatformKind::Other;
#endif
}

void AppServices::SetPlatformOverride(std::optional<PlatformKind> kind) {
    S().platform = kind;
}

} // namespace varo
