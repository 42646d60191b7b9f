/*
 * Moves the game to its next language on request or, with the debug flag set, on F9; both ways
 * share one method.
 */
#include "localisation/LanguageSwitch.h"

#include "localisation/LanguageOption.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"

#include <string>

namespace varo {

VARO_REGISTER_COMPONENT(LanguageSwitch) {
    type.Field("debugKey", &LanguageSwitch::debugKey)
        .Operation("NextLanguage", &LanguageSwitch::NextLanguage);
}

void LanguageSwitch::NextLanguage() {
    const Language next = LanguageOption::Next();
    // `remember` keeps its default of true, so the switch is stored as well.
    LanguageOption::Choose(next);
    Log::Info("Language: " + std::string(NameOf(next)));
}

void LanguageSwitch::OnFrame() {
    if (debugKey && Input::GetKeyDown(Key::F9)) {
        NextLanguage();
    }
}

} // namespace varo
