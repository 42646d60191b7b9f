/*
 * Turns SDL events into the Input state of a frame. The SdlEvents listener feeds HandleSdlEvent,
 * which translates each event it keeps into an InputEvent and queues it in m_live. Once a frame
 * PollInput takes that queue, puts a scripted timeline's events in its place while one plays,
 * records the result, lets an overlay replace it in turn, and applies what is left to Input. The
 * module keeps its own small ids for pads and fingers, because SDL's ids are not indexes. It can
 * also be the engine's frame clock, so it has to withdraw from the engine before it goes away.
 */
#include "platform/input/InputModule.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SdlEvents.h"
#include "platform/input/Input.h"
#include "platform/input/InputMap.h"
#include "platform/input/Key.h"
#include "platform/render/Image.h"

#include <algorithm>
#include <array>
#include <string>

namespace varo {

namespace {

// Window size for turning SDL's top-down pixel rows into our bottom-up screen space.
void WindowSize(Uint32 windowId, int& width, int& height) {
    // Without a window both sizes stay 0, and the callers must cope: FlipY then returns y
    // unchanged, and the touch code treats the size as 1.
    width = height = 0;
    SDL_Window* window = windowId != 0 ? SDL_GetWindowFromID(windowId) : nullptr;
    // Id 0 and ids SDL no longer knows fall back to the window under the mouse, which may also be
    // null.
    if (window == nullptr) {
        window = SDL_GetMouseFocus();
    }
    if (window != nullptr) {
        SDL_GetWindowSize(window, &width, &height);
    }
}

float FlipY(Uint32 windowId, float y) {
    int w = 0;
    int h = 0;
    WindowSize(windowId, w, h);
    // With a height of 720, SDL's row 0 becomes 719 and row 719 becomes 0; the -1 keeps both ends
    // inside the window.
    return h > 0 ? static_cast<float>(h - 1) - y : y;
}

// SDL numbers mouse buttons 1 left, 2 middle, 3 right, 4 and 5 the side buttons.
int MouseIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        // Side buttons follow the first three: with a kMouseButtonCount of 5, SDL's 4 and 5 become
        // 3 and 4, while 6 gives -1 and the caller drops the event.
        return sdlButton >= 4 && sdlButton < 4 + kMouseButtonCount - 3 ? sdlButton - 1 : -1;
    }
}

float AxisValue(Sint16 raw) {
    // Sint16 reaches one further down than up: 32767 gives exactly 1, but -32768 would give about
    // -1.00003, so the low end is clamped.
    return std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
}

} // namespace

InputModule::InputModule() {
    // The lambda holds this, so the listener must be removed before the module dies; Shutdown or
    // the destructor does it.
    m_listener = SdlEvents::AddListener([this](const SDL_Event& e) { HandleSdlEvent(e); });
}

InputModule::~InputModule() {
    // The engine may be gone by now, so it is looked up rather than remembered. A clock that
    // someone else has set since is left in place.
    if (Engine* engine = Engine::CurrentOrNull(); engine != nullptr && engine->GetFrameClock() == this) {
        engine->SetFrameClock(nullptr);
    }
    // Shutdown sets the id to 0, which keeps the listener from being removed a second time here.
    if (m_listener != 0) {
        SdlEvents::RemoveListener(m_listener);
    }
    for (auto& [id, controller] : m_controllers) {
        SDL_GameControllerClose(controller);
    }
    if (m_cursor != nullptr) {
        SDL_FreeCursor(m_cursor);
    }
}

bool InputModule::InitControllers(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        if (error != nullptr) {
            *error = SDL_GetError();
        }
        return false;
    }
    return true;
}

// Detaches the module from the engine and from SDL events. Pads and the cursor stay open until the
// destructor.
void InputModule::Shutdown(Engine& engine) {
    if (engine.GetFrameClock() == this) {
        engine.SetFrameClock(nullptr);
    }
    if (m_listener != 0) {
        SdlEvents::RemoveListener(m_listener);
        m_listener = 0;
    }
}

int InputModule::SlotOfInstance(SDL_JoystickID instance) const {
    auto it = m_slots.find(instance);
    return it == m_slots.end() ? -1 : it->second;
}

int InputModule::FreeTouchId() {
    // Ids in m_fingers come only from this function, so they stay below kMaxTouches and can index
    // the array directly.
    std::array<bool, kMaxTouches> taken{};
    for (const auto& [finger, id] : m_fingers) {
        taken[static_cast<std::size_t>(id)] = true;
    }
    // The lowest gap wins: with ids 0 and 2 down, the next finger gets 1.
    const auto free = std::find(taken.begin(), taken.end(), false);
    if (free != taken.end()) {
        return static_cast<int>(free - taken.begin());
    }
    // Fingers that never lift (a lost event, a stuck sensor) must not slow every frame: the cap
    // holds, and the warning comes once until a finger lifts.
    if (!m_touchesRefused) {
        Log::Warning("Input: " + std::to_string(kMaxTouches) +
                     " touches are down already; new touches are ignored until one ends");
        m_touchesRefused = true;
    }
    return -1;
}

// Fills one InputEvent and queues it at the end. A case that returns early drops the event, so
// break means the event is complete.
void InputModule::HandleSdlEvent(const SDL_Event& e) {
    InputEvent out;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is dropped, so a held key gives one press and one release. Scan codes
        // without a name in the key table go no further either.
        if (e.key.repeat != 0 || !IsNamedKey(e.key.keysym.scancode)) {
            return;
        }
        out.type = InputEvent::Type::Key;
        out.code = e.key.keysym.scancode;
        out.down = e.type == SDL_KEYDOWN;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.type = InputEvent::Type::MouseButton;
        out.code = MouseIndex(e.button.button);
        out.down = e.type == SDL_MOUSEBUTTONDOWN;
        // SDL can also report a touch as mouse events under this special mouse id; the flag lets
        // readers tell them from a real mouse.
        out.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
        if (out.code < 0) {
            return;
        }
        break;
    case SDL_MOUSEMOTION:
        out.type = InputEvent::Type::Pointer;
        out.position = {static_cast<float>(e.motion.x),
                        FlipY(e.motion.windowID, static_cast<float>(e.motion.y))};
        // A movement needs only its y sign turned, since the window height cancels out of a
        // difference.
        out.delta = {static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)};
        out.hasDelta = true;
        out.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
        break;
    case SDL_MOUSEWHEEL: {
        // SDL marks the wheel as flipped when the system reverses scrolling; multiplying by -1
        // brings the amounts back to the usual direction. They travel in position, which is no
        // screen point here.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        out.type = InputEvent::Type::Wheel;
        out.position = {flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)};
        break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        // For an added pad, which is a device index; the removed, button and axis events carry the
        // instance id instead. That is why the instance is asked for after opening and used as the
        // key of both maps.
        SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
        if (controller == nullptr) {
            Log::Warning(std::string("Input: cannot open a pad: ") + SDL_GetError());
            return;
        }
        const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (m_controllers.count(instance) != 0) {
            SDL_GameControllerClose(controller); // already open: SDL reports pads present at start twice
            return;
        }
        // Looks for the lowest slot not in use: with slots 0 and 2 taken the new pad gets 1, so a
        // slot freed by unplugging is used again.
        int slot = 0;
        while (
            std::any_of(m_slots.begin(), m_slots.end(), [slot](const auto& p) { return p.second == slot; })) {
            ++slot;
        }
        // The pad was opened only to learn its instance, so it is closed again. It enters neither
        // map, and its later events find no slot.
        if (slot >= kPadSlotCount) {
            SDL_GameControllerClose(controller);
            Log::Warning("Input: " + std::to_string(kPadSlotCount) +
                         " pads are connected already; another is ignored");
            return;
        }
        m_controllers[instance] = controller;
        m_slots[instance] = slot;
        const char* name = SDL_GameControllerName(controller);
        out.type = InputEvent::Type::PadConnection;
        out.pad = slot;
        out.down = true;
        out.name = name != nullptr ? name : "Pad";
        Log::Info("Input: pad " + std::to_string(slot) + " connected: " + out.name);
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        // A pad that was refused or could not be opened has no slot, so its removal is not
        // reported either.
        const int slot = SlotOfInstance(e.cdevice.which);
        if (slot < 0) {
            return;
        }
        // The handle is closed while the map still holds it; both entries then go together, so the
        // two maps keep the same set of pads.
        SDL_GameControllerClose(m_controllers[e.cdevice.which]);
        m_controllers.erase(e.cdevice.which);
        m_slots.erase(e.cdevice.which);
        out.type = InputEvent::Type::PadConnection;
        out.pad = slot;
        out.down = false;
        Log::Info("Input: pad " + std::to_string(slot) + " disconnected");
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        out.type = InputEvent::Type::PadButton;
        out.pad = SlotOfInstance(e.cbutton.which);
        out.code = e.cbutton.button;
        out.down = e.type == SDL_CONTROLLERBUTTONDOWN;
        // The pad is -1 for an instance without a slot. Codes from the count upwards are dropped,
        // so later readers see only codes inside the range.
        if (out.pad < 0 || out.code >= kPadButtonCount) {
            return;
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        out.type = InputEvent::Type::PadAxis;
        out.pad = SlotOfInstance(e.caxis.which);
        out.code = e.caxis.axis;
        out.value = AxisValue(e.caxis.value);
        if (out.pad < 0 || out.code >= kPadAxisCount) {
            return;
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        auto it = m_fingers.find(e.tfinger.fingerId);
        // Only a press hands out an id; a second press of a finger already down keeps the id it
        // has.
        if (e.type == SDL_FINGERDOWN && it == m_fingers.end()) {
            const int id = FreeTouchId();
            if (id < 0) {
                return;
            }
            it = m_fingers.emplace(e.tfinger.fingerId, id).first;
        }
        // A finger refused at the cap was never entered, so its moves and its release end here.
        if (it == m_fingers.end()) {
            return;
        }
        int w = 0;
        int h = 0;
        WindowSize(e.tfinger.windowID, w, h);
        out.type = InputEvent::Type::Touch;
        out.code = it->second;
        out.phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                    : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                             : TouchPhase::Moved;
        // SDL gives touches as fractions of the window from the top left. In a 1280 by 720 window,
        // x 0.5 becomes 639.5 and y 0 becomes 719, the top row. With no window the size counts as
        // 1 and the position is 0, 0.
        out.position = {e.tfinger.x * static_cast<float>(std::max(w, 1) - 1),
                        (1.0f - e.tfinger.y) * static_cast<float>(std::max(h, 1) - 1)};
        // The id is already copied into out.code, so the entry can go and the id is free for the
        // next finger. Dropping below the cap also rearms the warning in FreeTouchId.
        if (e.type == SDL_FINGERUP) {
            m_fingers.erase(it);
            m_touchesRefused = m_touchesRefused && m_fingers.size() >= static_cast<std::size_t>(kMaxTouches);
        }
        break;
    }
    default:
        return;
    }
    Queue(std::move(out));
}

void InputModule::Play(InputTimeline timeline, bool quitAtEnd) {
    // A timeline already playing is replaced, and the new one starts at its own frame 0.
    m_player.emplace(std::move(timeline));
    m_quitAtEnd = quitAtEnd;
    // Without a current engine the events still play, but nobody asks this module for frame times.
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->SetFrameClock(this);
    }
}

void InputModule::PlayOverlay(InputTimeline timeline) {
    // Replacing an overlay that still plays keeps its entries in m_overlayHeld, so its holds are
    // let go when the new one ends.
    m_overlay.emplace(std::move(timeline));
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->SetFrameClock(this);
    }
}

namespace {

// A name for the control an event holds or lets go; empty for events that hold nothing.
std::string HeldControl(const InputEvent& e) {
    using Type = InputEvent::Type;
    // The text is a map key, so the prefix keeps key 4 and mouse 4 apart. Pointer, wheel, pad axis
    // and connection events give an empty string and are not tracked.
    switch (e.type) {
    case Type::Key:
        return "key " + std::to_string(e.code);
    case Type::MouseButton:
        return "mouse " + std::to_string(e.code);
    case Type::PadButton:
        return "pad " + std::to_string(e.pad) + " " + std::to_string(e.code);
    case Type::VirtualButton:
        return "button " + e.name;
    case Type::VirtualAxis:
        return "axis " + e.name;
    case Type::Touch:
        return "touch " + std::to_string(e.code);
    default:
        return {};
    }
}

bool Holds(const InputEvent& e) {
    using Type = InputEvent::Type;
    // A virtual axis counts as held until its release event, even at value 0; down plays no part
    // for it.
    if (e.type == Type::VirtualAxis) {
        return !e.release;
    }
    if (e.type == Type::Touch) {
        return e.phase != TouchPhase::Ended && e.phase != TouchPhase::Canceled;
    }
    return e.down;
}

// The event that lets go what `e` holds.
InputEvent LetGo(InputEvent e) {
    // Sets the releasing value in the fields of all kinds at once, so one function serves them
    // all. Type, code, pad and name stay, as they say which control is meant.
    e.down = false;
    e.release = true;
    e.value = 0.0f;
    e.phase = TouchPhase::Ended;
    return e;
}

} // namespace

void InputModule::StopOverlay() {
    // Only marks the end: the releases wait for the next PollInput, where they fall between
    // BeginFrame and FinishFrame like other input. Calling it without an overlay does nothing.
    if (m_overlay) {
        m_overlay.reset();
        m_overlayEnding = true;
    }
}

// Keeps the last event for each control. A key the player held before the overlay and let go
// during it never reached Input as a release, so that release is kept for EndOverlay; pressing the
// key again beneath cancels it.
void InputModule::TrackOverlay(const std::vector<InputEvent>& beneath,
                               const std::vector<InputEvent>& applied) {
    for (const InputEvent& e : applied) {
        if (std::string control = HeldControl(e); !control.empty()) {
            m_overlayHeld[control] = e;
        }
    }
    for (const InputEvent& e : beneath) {
        if (std::string control = HeldControl(e); !control.empty()) {
            if (Holds(e)) {
                m_beneathReleased.erase(control);
            } else {
                m_beneathReleased[control] = e;
            }
        }
    }
}

// Lets go what the overlay's last events still hold, then applies the releases that happened
// beneath it. Clearing both maps gives the next overlay a fresh start.
void InputModule::EndOverlay() {
    for (const auto& [control, e] : m_overlayHeld) {
        if (Holds(e)) {
            Input::Apply(LetGo(e));
        }
    }
    for (const auto& [control, e] : m_beneathReleased) {
        Input::Apply(e);
    }
    m_overlayHeld.clear();
    m_beneathReleased.clear();
    m_overlayEnding = false;
}

// The run's own timeline comes first, and the overlay is asked only where that has no time for the
// frame. It must be asked before PollInput, which moves both players on to the following frame.
std::optional<FrameTime> InputModule::NextFrameTime() {
    if (Playing()) {
        if (std::optional<FrameTime> time = m_player->NextFrameTime()) {
            return time;
        }
    }
    return OverlayPlaying() ? m_overlay->NextFrameTime() : std::nullopt;
}

void InputModule::StartRecording() {
    m_recorder.emplace();
    m_recordFrame = 0;
}

void InputModule::EndFrame(Engine& engine) {
    // The frame's time is known once its physics ran; a recording begun between a frame's input
    // and its end waits for the next whole frame.
    if (m_recorder &&
        m_recorder->Timeline().frameTimes.size() + 1 == static_cast<std::size_t>(m_recordFrame)) {
        // After the first recorded PollInput, m_recordFrame is 1 and no time is stored, so 0 + 1
        // matches and one is added. Right after StartRecording it is 0, which cannot match.
        m_recorder->RecordFrameTime(engine.LastFrameTime());
    }
}

void InputModule::PollInput(Engine& engine) {
    Input::BeginFrame();
    std::vector<InputEvent> events;
    // The queue is emptied even when a timeline plays, so device events heard meanwhile are
    // dropped instead of bursting out when it ends.
    events.swap(m_live);
    if (m_player && !m_player->Finished()) {
        if (m_player->FramesPlayed() == 0) {
            // Told when it starts to play, once the input map is surely loaded.
            for (const std::string& message : UnmappedNames(m_player->Timeline(), Input::Map())) {
                Log::Warning("Input: " + message);
            }
        }
        events = m_player->NextFrame(); // the timeline stands in for the devices
        // Asked after NextFrame, so the request comes in the frame that plays the last events, and
        // those are still applied below.
        if (m_quitAtEnd && m_player->Finished()) {
            engine.RequestQuit();
        }
    }
    if (m_recorder) {
        for (const InputEvent& e : events) {
            m_recorder->Record(m_recordFrame, e);
        }
        // Frames without events count too, so the recording keeps the length of a quiet ending.
        m_recorder->SetFrameCount(++m_recordFrame);
    }
    // A copy, taken before an overlay can replace the events.
    m_heard = events;
    // The overlay finished in an earlier poll, so its last events stayed in force for a frame
    // before being let go.
    if (m_overlay && m_overlay->Finished()) {
        StopOverlay();
    }
    // Runs before this frame's events, so a press arriving now is not undone by an older release.
    if (m_overlayEnding) {
        EndOverlay();
    }
    if (OverlayPlaying()) {
        events = m_overlay->NextFrame(); // the overlay stands in for what is beneath
        TrackOverlay(m_heard, events);
    }
    for (const InputEvent& e : events) {
        Input::Apply(e);
    }
    m_applied = std::move(events);
    Input::FinishFrame(engine.GetTime().unscaledDeltaTime);
    ApplyCursor();
}

void InputModule::ApplyCursor() {
    // Without video the revision is not stored, so the cursor is still applied once video is up.
    if (Input::CursorRevision() == m_appliedCursorRevision || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    m_appliedCursorRevision = Input::CursorRevision();
    SDL_ShowCursor(Input::CursorVisible() ? SDL_ENABLE : SDL_DISABLE);
    SDL_Cursor* next = nullptr;
    if (const auto& image = Input::CursorImage(); image && !image->Empty()) {
        // The surface borrows the image's pixels and does not copy them, hence the const_cast and
        // the row length in bytes. Pixel has to be four bytes in the order R, G, B, A. The image
        // must outlive the surface, which is freed once the cursor is made.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<Pixel*>(image->Data()), image->Width(), image->Height(), 32,
            image->Width() * static_cast<int>(sizeof(Pixel)), SDL_PIXELFORMAT_RGBA32);
        if (surface != nullptr) {
            const Vec2 hot = Input::CursorHotSpot();
            next = SDL_CreateColorCursor(surface, static_cast<int>(hot.x), static_cast<int>(hot.y));
            SDL_FreeSurface(surface);
        }
    }
    // The replacement is set before the old cursor is freed, so the one in use is not the one
    // being freed. A failed or absent image shows SDL's default cursor, and m_cursor stays null
    // because SDL owns that one.
    SDL_SetCursor(next != nullptr ? next : SDL_GetDefaultCursor());
    if (m_cursor != nullptr) {
        SDL_FreeCursor(m_cursor);
    }
    m_cursor = next;
}

} // namespace varo
