/*
 * Two paths share `ended`: the ShowLogos routine steps through the child objects while OnFrame
 * watches for Cancel. Whichever path sets the flag first calls EndSplash, which passes the next
 * state and both transitions to the level manager.
 */
#include "flow/SplashScreen.h"

#include "flow/VaroManageLevels.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"

namespace varo {

VARO_REGISTER_COMPONENT(SplashScreen) {
    type.Field("timeByImage", &SplashScreen::timeByImage)
        .Field("stateOnEnd", &SplashScreen::stateOnEnd)
        .Field("inTransition", &SplashScreen::inTransition)
        .Field("outTransition", &SplashScreen::outTransition);
}

void SplashScreen::OnFirstFrame() {
    SceneObject& self = Object();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        self.Child(i)->SetActive(false);
    }
    // Started after the loop above, so that the routine's first logo is not hidden again.
    StartRoutine(ShowLogos());
}

void SplashScreen::OnFrame() {
    if (!ended && Input::GetButtonDown("Cancel")) {
        ended = true;
        EndSplash();
    }
}

Routine SplashScreen::ShowLogos() {
    for (std::size_t i = 0; i < Object().ChildCount(); ++i) {
        SceneObject* logo = Object().Child(i);
        logo->SetActive(true);
        co_await WaitSeconds{timeByImage};
        logo->SetActive(false);
        // Cancel handed over during this logo's wait, so the routine leaves without a second
        // EndSplash.
        if (ended) {
            co_return;
        }
    }
    // Three children at 1 second each get here after about 3 seconds; with no children the loop is
    // skipped and the splash ends without a wait.
    if (!ended) {
        ended = true;
        EndSplash();
    }
}

void SplashScreen::EndSplash() {
    VaroManageLevels* levels = VaroManageLevels::Single();
    if (levels == nullptr) {
        Log::Warning("The splash screen has no level manager to hand over to");
        return;
    }
    levels->LoadScene(stateOnEnd, inTransition, outTransition);
}

} // namespace varo
