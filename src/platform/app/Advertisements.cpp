/*
 * Records each video request in per-service state, logs it and reports it as finished within the
 * same call.
 */
#include "platform/app/Advertisements.h"

#include "platform/Log.h"
#include "platform/ServiceState.h"

namespace varo {

namespace {

struct State {
    int requests = 0;
    std::string lastPlacement;
};

State& S() {
    return ServiceState<State>();
}

} // namespace

void Advertisements::ShowVideo(std::string_view placement, const std::function<void(Result)>& done) {
    ++S().requests;
    S().lastPlacement = std::string(placement);
    Log::Info("Advertisement requested: " + S().lastPlacement);
    // Runs last, so the callback already sees this request in RequestCount and LastPlacement.
    if (done) {
        done(Result::Finished);
    }
}

int Advertisements::RequestCount() {
    return S().requests;
}
const std::string& Advertisements::LastPlacement() {
    return S().lastPlacement;
}

} // namespace varo
