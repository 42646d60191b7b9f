/*
 * Turns one frame's input and facts into a single power decision, and holds the arithmetic for the
 * dash speed and the teleport handle. FoldActionInput merges the two buttons into one set of
 * edges; DecidePower reads that set with the zone and the current state and returns an action plus
 * the next state. Nothing here keeps state of its own: what changes is the on-screen flags passed
 * in and the collision matrix entry that SetDematPassThrough writes.
 */
#include "hero/VaroHeroPowerRules.h"

#include "platform/physics/CollisionMatrix.h"

#include <cmath>

namespace varo {

// A waiting on-screen press is used up here and gives press for one frame. Later frames give held
// while pressedTouch is true, then release once. A tap already let go by the next frame still
// gives press, then release.
ActionInput FoldActionInput(bool inputsActive, ActionInput button, HudActionState& hud) {
    if (!inputsActive) {
        return {};
    }
    ActionInput result = button;
    if (hud.m_HudAction) {
        result.press = true;
        hud.m_HudAction = false;
        hud.activated = true;
    } else if (hud.activated) {
        if (hud.pressedTouch) {
            result.held = true;
        } else {
            result.release = true;
            hud.activated = false;
        }
    }
    return result;
}

namespace {

PowerDecision Stay(const PowerFacts& facts, PowerAction action = PowerAction::Nothing) {
    return {action, facts.state};
}

// A press that no power takes ends a running instant stop.
PowerDecision FallThrough(const PowerFacts& facts) {
    if (facts.inputsActive && facts.state == VaroHeroState::InstantStop) {
        return {PowerAction::EndInstantStop, VaroHeroState::None};
    }
    return Stay(facts);
}

} // namespace

PowerDecision DecidePower(const PowerFacts& facts) {
    const VaroHeroState state = facts.state;
    if (state == VaroHeroState::Dead) {
        return Stay(facts);
    }
    // Without a press just two changes are possible: an aim is dropped outside the zones, and an
    // instant stop ends on release inside its zone.
    if (!facts.input.press) {
        if (facts.zone == VaroPower::None && state == VaroHeroState::SetupTeleport) {
            return {PowerAction::CancelTeleport, VaroHeroState::None};
        }
        if (facts.zone == VaroPower::InstantStop && facts.input.release &&
            state == VaroHeroState::InstantStop) {
            return {PowerAction::EndInstantStop, VaroHeroState::None};
        }
        return Stay(facts);
    }
    // Asked before the zone, so a press in a gate does not also start the power of the zone there.
    if (facts.inGate) {
        return Stay(facts, PowerAction::PassGate);
    }
    const bool idle = state == VaroHeroState::None;
    switch (facts.zone) {
    case VaroPower::Dash:
        if (!idle) {
            return FallThrough(facts);
        }
        return Stay(facts, facts.dashOrJetRuns ? PowerAction::Nothing : PowerAction::StartDash);
    case VaroPower::Fire:
        return idle ? Stay(facts, PowerAction::Fire) : FallThrough(facts);
    case VaroPower::Bareer:
        return idle ? Stay(facts, PowerAction::SpawnBarrier) : FallThrough(facts);
    case VaroPower::Jet:
        if (!idle) {
            return FallThrough(facts);
        }
        return Stay(facts,
                    facts.jetSurface && !facts.dashOrJetRuns ? PowerAction::StartJet : PowerAction::Nothing);
    case VaroPower::Grenade:
        return idle ? Stay(facts, PowerAction::FireGrenade) : FallThrough(facts);
    case VaroPower::Teleport:
        // The state goes back to None even if the target later proves invalid.
        if (state == VaroHeroState::SetupTeleport) {
            return {PowerAction::ConfirmTeleport, VaroHeroState::None};
        }
        if (idle) {
            return {PowerAction::StartAim, VaroHeroState::SetupTeleport};
        }
        return Stay(facts);
    case VaroPower::InstantStop:
        if (!idle) {
            return Stay(facts, PowerAction::InstantStopBusy);
        }
        return {PowerAction::StartInstantStop, VaroHeroState::InstantStop};
    default:
        return FallThrough(facts);
    }
}

// Falls in a straight line as the dash runs out: with force 400 and duration 0.5, 0.5 left gives
// 400 and 0.25 left gives 200. The duration test also prevents a division by zero.
float DashSpeed(float left, float duration, float force, bool facingRight) {
    if (left <= 0.0f || duration <= 0.0f) {
        return 0.0f;
    }
    const float speed = left / duration * force;
    return facingRight ? speed : -speed;
}

// Mirrors the handle left to right: at angle 30 and radius 2 it stands at about (1.73, -1) from
// him facing right and (-1.73, -1) facing left.
HandlePose TeleportHandlePose(Vec3 hero, float angle, bool facingRight, float radius) {
    const float turn = facingRight ? angle : 180.0f - angle;
    // Clockwise on screen is a negative turn about z.
    const Quat rotation = Quat::Euler(0.0f, 0.0f, -turn);
    return {hero + rotation.Rotate({radius, 0.0f, 0.0f}), rotation};
}

} // namespace varo

namespace varo {

void SetDematPassThrough(bool dematerialised) {
    CollisionMatrix::SetLayersCollide("Player", "Demat", !dematerialised);
}

} // namespace varo
