#pragma once

#include "hero/VaroHeroState.h"
#include "hero/VaroPower.h"
#include "platform/Math.h"

namespace varo {

// The decision half of the hero's power handling, kept free of scene access so the hero's frame
// step only gathers facts, asks these rules, and carries out the answer.

// This frame's action input: the button's own edges with the on-screen button folded in.
struct ActionInput {
    bool press = false;
    bool held = false;
    bool release = false;
    bool operator==(const ActionInput&) const = default;
};

// The on-screen button's memory between frames.
struct HudActionState {
    bool m_HudAction = false; // pressed since the last frame
    bool activated = false;   // a press of it is in progress
    bool pressedTouch = false;
};

// Folds the on-screen button into the button's states; all false while inputs are inactive
// (the on-screen memory is then left as it is).
ActionInput FoldActionInput(bool inputsActive, ActionInput button, HudActionState& hud);

// What a frame's power handling does.
enum class PowerAction {
    Nothing,
    CancelTeleport, // no zone, no press, while aiming
    EndInstantStop, // release in the zone, or a press that no power takes
    PassGate,       // carried to the linked gate
    StartDash,
    Fire,
    SpawnBarrier,
    StartJet,
    FireGrenade,
    StartAim,
    ConfirmTeleport, // the tunnel is made only when the target is valid
    StartInstantStop,
    InstantStopBusy, // a press in an instant-stop zone while another state runs: only logged
};

// Facts the decision needs, gathered by the hero.
struct PowerFacts {
    VaroHeroState state = VaroHeroState::None;
    VaroPower zone = VaroPower::None;
    ActionInput input;
    bool inputsActive = true;
    bool inGate = false; // standing in a teleport gate
    bool dashOrJetRuns = false;
    bool jetSurface = false; // the jet check line meets a surface along the facing axis
};

struct PowerDecision {
    PowerAction action = PowerAction::Nothing;
    VaroHeroState next = VaroHeroState::None;
};

PowerDecision DecidePower(const PowerFacts& facts);

// Horizontal dash speed for a step that starts with `left` seconds of dash to go.
float DashSpeed(float left, float duration, float force, bool facingRight);

struct HandlePose {
    Vec3 position;
    Quat rotation;
};
// The teleport handle at aiming angle `angle` (degrees), `radius` out from the hero: a clockwise
// turn by the angle when facing right, by 180 - angle when facing left.
HandlePose TeleportHandlePose(Vec3 hero, float angle, bool facingRight, float radius);

} // namespace varo

namespace varo {

// Switches collisions between the layers "Player" and "Demat" off while the hero is
// dematerialised and on otherwise. The hero's set-up calls it with false so that a death or a
// reset in the middle of a dematerialisation never leaves the matrix switched off.
void SetDematPassThrough(bool dematerialised);

} // namespace varo
