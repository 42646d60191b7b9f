#pragma once

#include "platform/EngineModule.h"
#include "platform/input/InputEvent.h"
#include "platform/input/ScriptedInput.h"

#include <SDL.h>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varo {

// Frame step 1 for input: turns the SDL events heard since the last frame (or the next frame
// of a scripted timeline) into this frame's Input state, and records what it applied.
// It listens to SdlEvents and never polls SDL itself, so add it after the SdlEventModule.
// A timeline that holds frame times also sets the length of each frame it plays (FrameClock).
class InputModule : public EngineModule, public FrameClock {
public:
    InputModule();
    ~InputModule() override;
    InputModule(const InputModule&) = delete;
    InputModule& operator=(const InputModule&) = delete;

    void PollInput(Engine& engine) override;
    void EndFrame(Engine& engine) override;
    void Shutdown(Engine& engine) override;
    std::optional<FrameTime> NextFrameTime() override;

    // Opens SDL's game-controller support (pads plugged in already arrive as connections).
    static bool InitControllers(std::string* error = nullptr);

    // Device events for the next frame; SDL events arrive here through the listener.
    void Queue(InputEvent event) { m_live.push_back(std::move(event)); }
    void HandleSdlEvent(const SDL_Event& event);

    // Plays a timeline from the next frame on; while it plays, device events are ignored. Its
    // frame times, if any, set the frames' lengths (the module becomes the current engine's
    // frame clock).
    // With `quitAtEnd` the engine is asked to stop once the timeline is finished: its end
    // frame played, or (without one) its last event.
    void Play(InputTimeline timeline, bool quitAtEnd = false);
    bool Playing() const { return m_player && !m_player->Finished(); }

    // A timeline played over whatever drives the game (the devices, or the timeline of a scripted
    // run): while it plays, its events are applied instead, its frame times set the frames'
    // lengths where the run's own timeline has none, and the source beneath goes on (a run's
    // timeline keeps its pace, and ends the run as ever). A recording keeps what the source
    // beneath gave, so a recorded session that played an overlay replays it the same way.
    void PlayOverlay(InputTimeline timeline);
    // Ends the overlay; what it left held is let go at the next frame's input, and so are the
    // controls let go beneath it meanwhile.
    void StopOverlay();
    bool OverlayPlaying() const { return m_overlay && !m_overlay->Finished(); }
    // This frame's events of the source beneath an overlay (or, without one, of what drove the
    // frame): how the player can still stop an overlay.
    const std::vector<InputEvent>& LiveEvents() const { return m_heard; }
    // The events applied this frame.
    const std::vector<InputEvent>& AppliedEvents() const { return m_applied; }
    const InputPlayer* Player() const { return m_player ? &*m_player : nullptr; }

    // Records every event applied from the next frame on (frame 0 = that frame; under an
    // overlay, the source beneath's), and each frame's time, so the recording replays exactly.
    void StartRecording();
    const InputRecorder* Recorder() const { return m_recorder ? &*m_recorder : nullptr; }

private:
    int SlotOfInstance(SDL_JoystickID instance) const;
    // The lowest finger id not down, or -1 (and a warning) when the touch cap is reached.
    int FreeTouchId();
    void ApplyCursor();

    int m_listener = 0;
    std::vector<InputEvent> m_live;
    std::vector<InputEvent> m_heard;
    std::vector<InputEvent> m_applied;
    std::optional<InputPlayer> m_player;
    std::optional<InputPlayer> m_overlay;
    // While an overlay plays: the last press or release of each control, by the overlay and
    // beneath it, so its end leaves nothing held that the player does not hold.
    std::map<std::string, InputEvent> m_overlayHeld;
    std::map<std::string, InputEvent> m_beneathReleased;
    bool m_overlayEnding = false;
    void TrackOverlay(const std::vector<InputEvent>& beneath, const std::vector<InputEvent>& applied);
    void EndOverlay();
    bool m_quitAtEnd = false;
    std::optional<InputRecorder> m_recorder;
    std::int64_t m_recordFrame = 0;
    std::map<SDL_JoystickID, SDL_GameController*> m_controllers;
    std::map<SDL_JoystickID, int> m_slots;
    std::map<SDL_FingerID, int> m_fingers; // at most kMaxTouches
    bool m_touchesRefused = false;
    int m_appliedCursorRevision = 0;
    SDL_Cursor* m_cursor = nullptr;
};

} // namespace varo
