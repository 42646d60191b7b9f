// `--trace-hash`: a fingerprint of the run (see RunTrace), printed after the last frame, so that
// two runs of the same scripted input can be compared from outside.
#include "main/AppSetup.h"
#include "platform/Engine.h"
#include "platform/RunTrace.h"

#include <cstdio>
#include <memory>

namespace varo {
namespace {

// After every other start step, so the trace sees the same frames as a test that builds the
// same modules and then loads the scene.
const bool kStart = AppSetup::OnStart(90, [](AppContext& app) {
    if (app.commandLine.traceHash) {
        app.engine.AddModule(std::make_unique<RunTrace>());
    }
});

const bool kFinish = AppSetup::OnFinish(90, [](AppContext& app) {
    if (const RunTrace* trace = app.engine.GetModule<RunTrace>()) {
        std::printf("varo: trace %s\n", trace->Summary().c_str());
    }
});

} // namespace
} // namespace varo
