#pragma once

#include "hero/VaroPower.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/input/ScriptedInput.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace varo {

class InputModule;
class VaroPainter2;

// The replay of the last attempt at a board. From the moment a board leaves paint mode it keeps
// the zones painted then and every input applied, frame by frame with the frames' times; when
// the hero dies that attempt can be watched ("Watch replay" on the pause page): the board resets
// in place with the attempt's zones and plays its input, the player's own input ignored until
// it ends or Cancel stops it; then the board resets with the zones of before watching.
//
// Watching goes Idle -> Resetting (behind the level's reset) -> Watching (the input plays) ->
// Restoring (the zones of before, once the board is back in paint mode) -> Idle.
class AttemptReplay : public Component {
public:
    enum class State { Idle, Resetting, Watching, Restoring };
    struct ZoneSpot {
        VaroPower power = VaroPower::None;
        Vec3 position{};
    };
    struct Attempt {
        std::vector<ZoneSpot> zones;
        InputTimeline input;
    };
    // An attempt longer than this (ten minutes at 60 frames a second) is not kept.
    static constexpr std::int64_t kMaxFrames = 36000;

    // Scene data: the pause page's control, shown while an attempt can be watched.
    Ref<SceneObject> watchButton;

    bool CanWatch() const { return m_last.has_value() && m_state == State::Idle; }
    State CurrentState() const { return m_state; }
    const std::optional<Attempt>& LastAttempt() const { return m_last; }
    // The board's unprotected painted zones, in registry order.
    static std::vector<ZoneSpot> PaintedZones();

    // The pause page's "Watch replay".
    void WatchReplay();
    // Stops watching at once (as Cancel does); the zones of before come back.
    void StopWatching();

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    InputModule* InputSource() const;
    void Record(VaroPainter2& painter);
    void Watch(VaroPainter2& painter);
    void Restore(VaroPainter2& painter);
    // Replaces the unprotected zones by `zones`; the counts follow.
    static void ApplyZones(const std::vector<ZoneSpot>& zones);
    void ShowButton();
    void OnHeroDeath(bool quickRestart);

    State m_state = State::Idle;
    std::optional<Attempt> m_recording; // the attempt under way
    std::optional<Attempt> m_last;      // the last attempt that ended in a death
    std::vector<ZoneSpot> m_before;     // the zones of before watching
    bool m_wasPainting = true;
    bool m_resetDone = false;
    bool m_died = false;
    bool m_heroWasDying = false;
    Ref<SceneObject> m_board; // the board the attempts belong to
};

} // namespace varo
