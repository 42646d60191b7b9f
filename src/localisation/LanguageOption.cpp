/*
 * Applies a chosen language as an override in AppServices, saves it on request and notifies
 * subscribers. Choose is the one path for a change, and ApplyStored goes through it with the saved
 * value. A counter rises with each choice, so that caches such as the dictionary can tell that
 * they are stale.
 */
#include "localisation/LanguageOption.h"

#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/files/Preferences.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace varo {

namespace {

// The order here is the order in which Next steps through the languages.
constexpr std::array kSupported{Language::English,    Language::French,   Language::Chinese,
                                Language::German,     Language::Japanese, Language::Spanish,
                                Language::Portuguese, Language::Russian,  Language::Italian};

int g_generation = 0;
Notice<> g_changed;

const bool kReset = StaticState::OnReset([] {
    g_generation = 0;
    g_changed = Notice<>();
});

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

std::span<const Language> LanguageOption::Supported() {
    return kSupported;
}

std::optional<Language> LanguageOption::Parse(std::string_view text) {
    const std::string lower = Lower(text);
    // Enumeration names are tried first, ignoring case; text that matches none is then read as a
    // locale.
    for (const EnumEntry& e : DescribeEnum(Language{})) {
        if (Lower(e.name) == lower) {
            return static_cast<Language>(e.value);
        }
    }
    const Language fromLocale = AppServices::LanguageFromLocale(text);
    if (fromLocale != Language::Unknown) {
        return fromLocale;
    }
    return std::nullopt;
}

void LanguageOption::ApplyStored() {
    if (!Preferences::HasKey(kPreferenceKey)) {
        return;
    }
    const int stored = Preferences::GetInt(kPreferenceKey, -1);
    // The range is checked before the cast, so only values from 0 up to, but not including,
    // Unknown become a Language. The default of -1 fails here too.
    if (stored < 0 || stored >= static_cast<int>(Language::Unknown)) {
        Log::Warning("Language: the stored language " + std::to_string(stored) +
                     " is unknown; following the device");
        return;
    }
    // The value came from the preferences, so it is not saved again.
    Choose(static_cast<Language>(stored), false);
}

void LanguageOption::Choose(Language language, bool remember) {
    AppServices::SetLanguageOverride(language);
    if (remember) {
        Preferences::SetInt(kPreferenceKey, static_cast<int>(language));
        Preferences::Save();
    }
    // The counter must rise before the notice goes out: subscribers refresh at once through
    // DictionnaryBase::instance(), which would hand back the old lines if the generation still
    // matched.
    ++g_generation;
    g_changed.Publish();
}

Language LanguageOption::Next() {
    const Language current = AppServices::SystemLanguage();
    const auto it = std::find(kSupported.begin(), kSupported.end(), current);
    // Wraps around after the last entry, so Italian leads to English. A current language outside
    // the list also starts at English.
    if (it == kSupported.end() || it + 1 == kSupported.end()) {
        return kSupported.front();
    }
    return *(it + 1);
}

int LanguageOption::Generation() {
    return g_generation;
}

Notice<>& LanguageOption::Changed() {
    return g_changed;
}

} // namespace varo
