/*
 * Drives the effect through one routine, CheckEnd, which waits twice on the shared flag `end`:
 * first for the screen to be covered, then for the request to uncover it. Intro stores the
 * callback and starts the routine; NotifyEndIntro and Outro both raise the flag, and the routine
 * clears it between the two waits. `started` tells whether the routine is under way, and Outro is
 * ignored without it.
 */
#include "flow/TransitionCamera.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"

namespace varo {

TransitionCamera::Singleton TransitionCamera::_instance;

VARO_REGISTER_COMPONENT(TransitionCamera) {
    type.Field("transitionIN", &TransitionCamera::transitionIN)
        .Field("transitionOUT_default", &TransitionCamera::transitionOUT_default)
        .Operation("NotifyEndIntro", &TransitionCamera::NotifyEndIntro);
}

TransitionCamera* TransitionCamera::instance() {
    return _instance.Get();
}

Animator* TransitionCamera::animator() {
    // The instance can be found by a scene scan before its OnCreate has run, so the animator is
    // looked up on demand.
    if (!init) {
        Init();
    }
    return transitionAnim.Get();
}

std::string_view TransitionCamera::TriggerName(ETransition kind) {
    switch (kind) {
    case ETransition::Cloud:
        return "Cloud";
    case ETransition::matrix:
        return "matrix";
    case ETransition::fade:
        return "fade";
    case ETransition::dead:
        return "dead";
    case ETransition::None:
        break;
    }
    return {};
}

void TransitionCamera::OnCreate() {
    // A duplicate that fails to claim the instance leaves before Init.
    if (!_instance.Claim(*this)) {
        return;
    }
    Init();
}

void TransitionCamera::OnDestroy() {
    _instance.Release(*this);
}

void TransitionCamera::Init() {
    transitionAnim.Reset(GetComponent<Animator>());
    init = true;
}

void TransitionCamera::Intro(ETransition trans, std::function<void()> introEnd) {
    if (TransitionCamera* effect = instance()) {
        effect->StartIntro(trans, std::move(introEnd));
    }
}

void TransitionCamera::Outro(ETransition trans) {
    if (TransitionCamera* effect = instance()) {
        effect->RequestOutro(trans);
    }
}

void TransitionCamera::NotifyEndIntro() {
    end = true;
}

void TransitionCamera::StartIntro(ETransition trans, std::function<void()> onIntroEnd) {
    if (!init) {
        Init();
    }
    end = false;
    inT = trans == ETransition::None ? transitionIN : trans;
    introEnd = std::move(onIntroEnd);
    // A new intro replaces one in progress. The old callback was overwritten just above, so if it
    // had not run yet it never will.
    if (started) {
        StopRoutine(m_check);
        started = false;
    }
    m_check = StartRoutine(CheckEnd());
    if (!m_check && !started) {
        // An effect that cannot run (its object is inactive) covers nothing: the caller goes on
        // at once, as without an effect.
        if (auto callback = introEnd) {
            callback();
        }
    }
}

void TransitionCamera::RequestOutro(ETransition trans) {
    if (!init) {
        Init();
    }
    if (!started) {
        return;
    }
    outT = trans == ETransition::None ? transitionOUT_default : trans;
    end = true;
}

Routine TransitionCamera::CheckEnd() {
    started = true;
    if (Animator* anim = transitionAnim.Get()) {
        if (inT != ETransition::None) {
            anim->SetTrigger("IN");
            anim->SetTrigger(TriggerName(inT));
        } else {
            anim->SetTrigger("OUT");
        }
    }
    // A None "in" part passes at once, without waiting for a frame.
    auto introOver = [this] { return end || inT == ETransition::None; };
    if (!introOver()) {
        co_await WaitUntil{introOver};
    }
    // Cleared before the callback, which may itself call Outro and raise the flag again; clearing
    // it afterwards would lose that request and leave the second wait hanging.
    end = false;
    // Called through a copy, because the callback may start another intro, and that assigns
    // `introEnd` while the call is still running.
    if (auto callback = introEnd) {
        callback();
    }
    auto outroAsked = [this] { return end; };
    if (!outroAsked()) {
        co_await WaitUntil{outroAsked};
    }
    if (Animator* anim = transitionAnim.Get()) {
        if (outT != ETransition::None) {
            anim->SetTrigger("OUT");
            anim->SetTrigger(TriggerName(outT));
        } else {
            anim->SetTrigger("IN");
        }
    }
    started = false;
}

} // namespace varo
