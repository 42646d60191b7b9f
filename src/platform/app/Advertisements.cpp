#include "platform/app/Advertisements.h"

#include "platform/Log.h"
#include "platform/StaticState.h"

namespace varo {

namespace {

struct State {
    int requests = 0;
    std::string lastPlacement;
};

State& S() {
    static State state;
    return state;
}

const bool kReset = StaticState::OnReset([] { S() = State{}; });

} // namespace

void Advertisements::ShowVideo(std::string_view placement, const std::function<void(Result)>& done) {
    ++S().requests;
    S().lastPlacement = std::string(placement);
    Log::Info("Advertisement requested: " + S().lastPlacement);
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
