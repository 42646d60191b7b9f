#pragma once

#include "platform/Notice.h"
#include "platform/app/AppServices.h"

#include <optional>
#include <span>
#include <string_view>

namespace varo {

// The language the player chose. At first start the game follows the device's language; once
// chosen (options, the language key, --lang) the choice is kept in the stored preferences and
// every text, label and picture on screen follows it at once.
class LanguageOption {
public:
    static constexpr const char* kPreferenceKey = "lang";

    // The nine languages the game is translated into, in the order the language key cycles.
    static std::span<const Language> Supported();
    // "English", "fr", "pt-BR", "zh"... (names and locale codes); null for anything else.
    static std::optional<Language> Parse(std::string_view text);

    // Applies the stored choice, when there is one (start-up).
    static void ApplyStored();
    // Makes `language` the device language the game reads, stores it when `remember`, and tells
    // every text to refresh.
    static void Choose(Language language, bool remember = true);
    // The next of the nine after the current language (the debug key).
    static Language Next();

    // Bumped by every choice: tables and the dictionary choose their language again.
    static int Generation();
    // Published after every choice.
    static Notice<>& Changed();
};

} // namespace varo
