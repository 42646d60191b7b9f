/*
 * Connects scripted input, recording and expectation checks to the start and finish of a run. The
 * start step adds the InputModule and sets it to play or record as the command line asks; the
 * finish step fetches the same module, writes the recording and compares the final scenes with the
 * timeline's expectations. Failures reach the caller through exitCode.
 */
#include "main/AppSetup.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SdlEvents.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInput.h"

#include <cstdio>
#include <memory>
#include <string>

namespace varo {

namespace {

// Windowed runs hear the SDL events (the event hub first, then the devices); every run can
// play a scripted timeline and record what it played.
const bool kRegistered = AppSetup::OnStart(10, [](AppContext& app) {
    if (!app.headless) {
        // The hub is added only if no earlier step did so.
        if (app.engine.GetModule<SdlEventModule>() == nullptr) {
            app.engine.AddModule(std::make_unique<SdlEventModule>());
        }
        std::string error;
        if (!InputModule::InitControllers(&error)) {
            // Missing controllers only cause a warning, and the run goes on.
            Log::Warning("Input: no game controllers (" + error + ")");
        }
    }
    InputModule& input = app.engine.AddModule(std::make_unique<InputModule>());
    if (app.commandLine.inputFile) {
        std::string error;
        auto timeline = InputTimeline::Load(*app.commandLine.inputFile, error);
        if (!timeline) {
            Log::Error("Input: " + error);
            app.exitCode = 2;
            // Returning here skips StartRecording, so a run whose timeline fails to load records
            // nothing.
            return;
        }
        // A headless run ends with its timeline; a windowed one only at the timeline's end frame.
        const bool quitAtEnd = app.headless || timeline->end.has_value();
        input.Play(std::move(*timeline), quitAtEnd);
    }
    if (app.commandLine.recordFile) {
        input.StartRecording();
    }
});

const bool kFinish = AppSetup::OnFinish(10, [](AppContext& app) {
    InputModule* input = app.engine.GetModule<InputModule>();
    if (input == nullptr) {
        return;
    }
    if (app.commandLine.recordFile && input->Recorder() != nullptr) {
        const InputTimeline& recorded = input->Recorder()->Timeline();
        std::string error;
        if (!recorded.Write(*app.commandLine.recordFile, error)) {
            Log::Error("Input: " + error);
            // An earlier failure code is kept: a 2 from the start step stays 2, and only 0 becomes
            // 1.
            app.exitCode = app.exitCode != 0 ? app.exitCode : 1;
        } else {
            std::printf("varo: input recorded to %s (%lld frames, %zu events)\n",
                        app.commandLine.recordFile->c_str(), static_cast<long long>(recorded.end.value_or(0)),
                        recorded.events.size());
        }
    }
    // Without a player, or with a timeline that expects nothing, there is no check and no message.
    if (const InputPlayer* player = input->Player();
        player != nullptr && !player->Timeline().expectations.empty()) {
        const auto failures = CheckExpectations(player->Timeline(), app.engine.Scenes());
        for (const auto& failure : failures) {
            Log::Error(failure);
        }
        if (!failures.empty()) {
            app.exitCode = app.exitCode != 0 ? app.exitCode : 1;
        } else {
            std::printf("varo: input expectations met (%zu)\n", player->Timeline().expectations.size());
        }
    }
});

} // namespace

} // namespace varo
