/*
 * Records attempts at a board and plays the last one back through the input module as an overlay.
 * OnFrame drives the work: it spots the start of a death, drops the attempts when the board
 * changes, calls Record while Idle and Watch in the other states, then refreshes the button. A
 * death moves m_recording to m_last, which WatchReplay plays. Board resets are requested through
 * VaroLevelEvents and reported back by LevelWasReset, which sets m_resetDone; WatchReplay and
 * StopWatching clear that flag before a new wait begins.
 */
#include "screen/AttemptReplay.h"

#include "boards/PaintSession.h"
#include "boards/PaintedZones.h"
#include "boards/VaroBoard.h"
#include "boards/VaroPainter2.h"
#include "flow/VaroManageLevels.h"
#include "framework/VaroLevelEvents.h"
#include "hero/VaroHero.h"
#include "hero/VaroPowerZone.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/InputMap.h"
#include "platform/input/InputModule.h"

#include <algorithm>
#include <utility>

namespace varo {

VARO_REGISTER_COMPONENT(AttemptReplay) {
    type.Field("watchButton", &AttemptReplay::watchButton)
        .Operation("WatchReplay", &AttemptReplay::WatchReplay)
        .Operation("StopWatching", &AttemptReplay::StopWatching);
}

namespace {

// A control of the named button went down among `events` (the devices' own, heard while a
// timeline plays).
bool WentDown(const std::vector<InputEvent>& events, std::string_view name) {
    const InputMap& map = Input::Map();
    for (const InputEvent& e : events) {
        if (!e.down) {
            continue;
        }
        for (std::size_t line : map.LinesOf(name)) {
            for (const InputControl& c : map.Entries()[line].positive) {
                // The device kind must match as well as the number, since a key and a pad button
                // can share the same one.
                const bool same =
                    (c.kind == InputControl::Kind::Key && e.type == InputEvent::Type::Key) ||
                    (c.kind == InputControl::Kind::MouseButton && e.type == InputEvent::Type::MouseButton) ||
                    (c.kind == InputControl::Kind::PadButton && e.type == InputEvent::Type::PadButton);
                if (same && c.index == e.code) {
                    return true;
                }
            }
        }
    }
    return false;
}

// True during a level transition or the hero's death, when paint mode changes are not the player's
// and no new reset should be asked for. A missing singleton counts as not busy.
bool LevelBusy() {
    const VaroManageLevels* levels = VaroManageLevels::Single();
    const VaroHero* hero = VaroHero::Single();
    return (levels != nullptr && levels->TransitionRunning()) || (hero != nullptr && hero->Dying());
}

} // namespace

std::vector<AttemptReplay::ZoneSpot> AttemptReplay::PaintedZones() {
    std::vector<ZoneSpot> spots;
    for (const Ref<VaroPowerZone>& ref : VaroPowerZone::Painted()) {
        if (const VaroPowerZone* zone = ref.Get(); zone != nullptr && !zone->m_preventDelete) {
            spots.push_back({zone->Power, zone->GetTransform().Position()});
        }
    }
    return spots;
}

void AttemptReplay::ApplyZones(const std::vector<ZoneSpot>& zones) {
    VaroPainter2* painter = VaroPainter2::Single();
    if (painter == nullptr) {
        return;
    }
    // The old zones go first, so that the new ones are not deleted with them.
    VaroPowerZone::DeleteAllPowerZone();
    for (const ZoneSpot& spot : zones) {
        if (VaroPowerZone* zone = PaintedZones::Create(painter->GetPowerModel(spot.power), spot.position,
                                                       Quat(), painter->Session().PaintedFolder())) {
            zone->ChangeAlpha(0.5f);
        }
    }
    painter->ResetPaintLevel(painter->InitialPowers());
}

InputModule* AttemptReplay::InputSource() const {
    Engine* engine = Engine::CurrentOrNull();
    return engine != nullptr ? engine->GetModule<InputModule>() : nullptr;
}

void AttemptReplay::OnEnable() {
    using Events = VaroLevelEvents;
    Events::LevelWasReset().Subscribe(*this, [this] {
        m_resetDone = true;
        m_recording.reset(); // a reset without a death ends the attempt unwatched
    });
    ShowButton();
}

void AttemptReplay::OnDisable() {
    VaroLevelEvents::LevelWasReset().Unsubscribe(*this);
    // The overlay is started only on the way into Watching, so in the other states there is none
    // of ours to stop.
    if (m_state == State::Watching) {
        if (InputModule* input = InputSource()) {
            input->StopOverlay();
        }
    }
    m_state = State::Idle;
}

void AttemptReplay::ShowButton() {
    // SetActive is called only when the state differs, as this runs every frame.
    if (SceneObject* button = watchButton.Get(); button != nullptr && button->ActiveSelf() != CanWatch()) {
        button->SetActive(CanWatch());
    }
}

void AttemptReplay::WatchReplay() {
    if (!CanWatch() || InputSource() == nullptr || VaroPainter2::Single() == nullptr) {
        return;
    }
    // The player's current zones must be saved before the request below, whose callback replaces
    // them with the attempt's.
    m_before = PaintedZones();
    m_resetDone = false;
    m_died = false;
    m_state = State::Resetting;
    // Copied so that the callback owns its zones and does not depend on m_last when it runs.
    const std::vector<ZoneSpot> zones = m_last->zones;
    VaroLevelEvents::ResetRequest request{VaroLevelEvents::Cover::None, [zones] { ApplyZones(zones); }};
    // The state and flags are set before publishing, so a reset that completes inside Publish is
    // still noticed. A false result means nobody took the request, and the state goes back to
    // Idle.
    if (!VaroLevelEvents::ResetRequested().Publish(request)) {
        Log::Warning("Watch replay: no level flow to reset the board");
        m_state = State::Idle;
    }
    ShowButton();
}

void AttemptReplay::StopWatching() {
    if (m_state != State::Watching && m_state != State::Resetting) {
        return;
    }
    if (InputModule* input = InputSource()) {
        input->StopOverlay();
    }
    // Cleared so that Restoring looks for a reset that happens from now on, not the one that
    // started the replay.
    m_resetDone = false;
    m_state = State::Restoring;
}

// Starts a recording on the frame where paint mode turns off, then stores one frame time per call
// together with the events applied in that frame. The starting frame itself is not stored, which
// matches Watch: it leaves paint mode on one frame and the input follows from the next.
void AttemptReplay::Record(VaroPainter2& painter) {
    const bool painting = painter.IsPaintActive();
    if (m_wasPainting && !painting && !LevelBusy()) {
        // The board leaves paint mode: an attempt begins with the next frame.
        m_recording = Attempt{PaintedZones(), {}};
        m_wasPainting = painting;
        return;
    }
    m_wasPainting = painting;
    if (!m_recording) {
        return;
    }
    const auto frame = static_cast<std::int64_t>(m_recording->input.frameTimes.size());
    // Frames 0 to 35999 are kept; one more drops the whole recording, and nothing is recorded
    // until paint mode is next left. An earlier m_last stays watchable.
    if (frame >= kMaxFrames) {
        m_recording.reset();
        return;
    }
    if (InputModule* input = InputSource()) {
        for (const InputEvent& e : input->AppliedEvents()) {
            m_recording->input.events.emplace_back(frame, e);
        }
    }
    m_recording->input.frameTimes.push_back(Engine::Current().LastFrameTime());
    // The end is one past the last stored frame: after the first call, frame is 0 and end is 1.
    m_recording->input.end = frame + 1;
}

void AttemptReplay::Watch(VaroPainter2& painter) {
    InputModule* input = InputSource();
    if (input == nullptr) {
        m_state = State::Idle;
        return;
    }
    if (m_state == State::Resetting) {
        // Once the board is back in paint mode, the attempt starts as it did: out of paint mode,
        // its input from the next frame on.
        if (m_resetDone && painter.IsPaintActive() && !LevelBusy()) {
            // A copy is played, so m_last keeps its input and the attempt can be watched again.
            InputTimeline timeline = m_last->input;
            timeline.sourceFile = "the last attempt";
            input->PlayOverlay(std::move(timeline));
            painter.OnSwitchToAction();
            m_wasPainting = false;
            m_state = State::Watching;
        }
        return;
    }
    if (m_state == State::Watching) {
        // Its own death ends it too: the level's reset must find no input still playing.
        if (m_died || WentDown(input->LiveEvents(), "Cancel") || !input->OverlayPlaying()) {
            StopWatching();
        }
        return;
    }
    // Restoring: wait for a death under way to reset the board; a board still in play resets.
    if (LevelBusy()) {
        return;
    }
    // Paint mode is the goal of Restoring. The zones are applied here even after a reset, since a
    // reset caused by the attempt's own death did not carry m_before.
    if (painter.IsPaintActive()) {
        ApplyZones(m_before);
        m_state = State::Idle;
        // Lets Record see the next switch out of paint mode as the start of an attempt.
        m_wasPainting = true;
        return;
    }
    // After a replayed death, the level's own reset has already set the flag, so no second one is
    // requested. After Cancel with the hero still in play it is false, and the reset is requested
    // here.
    if (!m_resetDone) {
        const std::vector<ZoneSpot> zones = m_before;
        m_resetDone = true; // asked once; the reset itself brings paint mode back
        VaroLevelEvents::ResetRequest request{VaroLevelEvents::Cover::None, [zones] { ApplyZones(zones); }};
        if (!VaroLevelEvents::ResetRequested().Publish(request)) {
            m_state = State::Idle;
        }
    }
}

void AttemptReplay::OnHeroDeath(bool quickRestart) {
    if (m_state == State::Watching) {
        m_died = true; // the attempt's own death, played again
        return;
    }
    // Only a recorded death without a quick restart replaces m_last. After a quick restart the new
    // recording is dropped and the older attempt stays watchable.
    if (m_state == State::Idle && m_recording && !quickRestart) {
        m_last = std::move(m_recording);
    }
    m_recording.reset();
}

void AttemptReplay::OnFrame() {
    // Deaths are seen here rather than heard: a listener to the hero's death would count as the
    // level flow, which a hero without one reloads the scene for.
    const VaroHero* hero = VaroHero::Single();
    const bool dying = hero != nullptr && hero->Dying();
    // Dying can last many frames; comparing with the previous frame reports each death once.
    if (dying && !m_heroWasDying) {
        OnHeroDeath(hero->LastDeathWasQuick());
    }
    m_heroWasDying = dying;
    VaroPainter2* painter = VaroPainter2::Single();
    VaroBoard* board = VaroBoard::GetCurrent();
    SceneObject* boardObject = board != nullptr ? &board->Object() : nullptr;
    // A board change seen during a replay waits for Idle, because Watch still needs m_last.
    // m_board is left unchanged until then, so the difference is found again.
    if (boardObject != m_board.Get() && m_state == State::Idle) {
        // Attempts belong to their board.
        m_board.Reset(boardObject);
        m_last.reset();
        m_recording.reset();
    }
    if (painter != nullptr) {
        if (m_state == State::Idle) {
            Record(*painter);
        } else {
            Watch(*painter);
        }
    }
    // Last, because the steps above can change both m_last and m_state, which decide CanWatch.
    ShowButton();
}

} // namespace varo
