// The language of the run.
#include "localisation/LanguageOption.h"
#include "main/AppSetup.h"
#include "platform/Engine.h"
#include "platform/Log.h"

#include <cstdio>

namespace varo {
namespace {

const bool kLanguage = AppSetup::OnStart(15, [](AppContext& app) {
    LanguageOption::ApplyStored();
    if (!app.commandLine.language) {
        return;
    }
    const std::optional<Language> language = LanguageOption::Parse(*app.commandLine.language);
    if (!language) {
        std::fprintf(stderr, "varo: unknown language \"%s\" (see varo --help)\n",
                     app.commandLine.language->c_str());
        app.exitCode = 2;
        return;
    }
    // For this run only: the stored choice stays the player's.
    LanguageOption::Choose(*language, false);
});

} // namespace
} // namespace varo
