/*
 * Turns input events into state that game code polls: keys, mouse, touches, pads, virtual
 * controls, and the named buttons and axes of an input map. A frame runs BeginFrame to clear what
 * lasts one frame, Apply for each event, then FinishFrame to ease the axes driven by buttons;
 * queries made after that see the whole frame. A named query finds its lines in the map through
 * Lines or LinesById, tests the controls on them, and also looks at the virtual control of that
 * name. It all shares one State, whose map is loaded on first need.
 */
#include "platform/input/Input.h"

#include "platform/Engine.h"
#include "platform/InternedName.h"
#include "platform/Log.h"
#include "platform/ServiceState.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <optional>
#include <set>
#include <unordered_map>

namespace varo {

namespace {

// Held now, and whether it went down or up this frame.
struct Edge {
    bool held = false;
    bool down = false;
    bool up = false;

    // Only a change of state makes an edge, so a repeated press of a held key gives no second
    // down. A press and release within one frame leaves down and up both true with held false, so
    // a quick tap is still seen.
    void Set(bool press) {
        if (press && !held) {
            held = true;
            down = true;
        } else if (!press && held) {
            held = false;
            up = true;
        }
    }
    void ClearEdges() { down = up = false; }
};

struct PadState {
    // A slot keeps its entry after the pad is gone, so slot numbers do not shift; this flag tells
    // whether the entry is live.
    bool connected = false;
    bool unplugged = false; // this frame: its held buttons still report going up
    std::string name;
    std::array<Edge, kPadButtonCount> buttons{};
    std::array<float, kPadAxisCount> axes{};
};

// Versions of the input map, unique in the process: a version seen under one engine never
// names another engine's map.
std::uint64_t NextMapVersion() {
    // Starts at 1, so the linesVersion of 0 in a fresh State matches no map and the first
    // LinesById call builds its table.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

struct State {
    std::vector<Edge> keys = std::vector<Edge>(kKeyTableSize);
    std::array<Edge, kMouseButtonCount> mouse{};
    Vec2 pointer;
    Vec2 pointerDelta;
    Vec2 mousePosition; // moved by the mouse itself, never by touch emulation
    Vec2 mouseDelta;
    Vec2 wheel;
    std::vector<Touch> touches;
    bool multiTouch = true;
    std::vector<PadState> pads;
    // An entry appears with the first event for its name and stays after release, unlike those of
    // virtualAxes, which are erased on release.
    std::unordered_map<std::string, Edge> virtualButtons;
    std::unordered_map<std::string, float> virtualAxes;
    std::vector<float> smoothed; // per line of the map
    // Per resolved name: its lines in the map as of `linesVersion` (null: not looked up yet).
    std::vector<const std::vector<std::size_t>*> linesById;
    // Drawn before any map is loaded; the map that MapRef loads goes by this number, and SetMap
    // draws a new one.
    std::uint64_t mapVersion = NextMapVersion();
    std::uint64_t linesVersion = 0;
    std::optional<InputMap> map;
    // Names already reported as unknown, so that polling one every frame logs a single warning.
    std::set<std::string, std::less<>> warnedNames;
    bool cursorVisible = true;
    std::shared_ptr<const Image> cursorImage;
    Vec2 cursorHotSpot;
    // Goes up when the visibility changes or an image is set, so a caller can compare numbers to
    // learn whether the cursor must be updated.
    int cursorRevision = 0;
};

State& S() {
    return ServiceState<State>();
}

const InputMap& MapRef() {
    State& s = S();
    if (!s.map) {
        // Stands as the map when there is no engine, no data folder or no file. Later calls return
        // what was settled here until SetMap replaces it.
        s.map.emplace();
        if (Engine* engine = Engine::CurrentOrNull(); engine != nullptr && !engine->DataDir().empty()) {
            const auto file = engine->DataDir() / "input.json";
            std::error_code ec;
            if (std::filesystem::exists(file, ec)) {
                std::vector<std::string> problems;
                s.map = InputMap::Load(file, problems);
                for (const auto& p : problems) {
                    Log::Error(p);
                }
            }
        }
        // LineValue indexes this by line number, so its length must equal the number of lines.
        s.smoothed.assign(s.map->Entries().size(), 0.0f);
    }
    return *s.map;
}

// A pad pulled out this frame is still tested, so the releases made by its disconnection reach the
// named buttons.
template <class F>
bool AnyPad(F&& test) {
    for (const PadState& pad : S().pads) {
        if ((pad.connected || pad.unplugged) && test(pad)) {
            return true;
        }
    }
    return false;
}

// Null for a code outside the table; callers read that as a key that is not pressed.
const Edge* KeyEdge(int code) {
    return code >= 0 && static_cast<std::size_t>(code) < kKeyTableSize
               ? &S().keys[static_cast<std::size_t>(code)]
               : nullptr;
}

// Runs the test on the edge behind a control. An index out of range gives false, and a pad button
// passes if it does so on at least one pad.
template <class F>
bool ControlTest(const InputControl& c, F&& test) {
    switch (c.kind) {
    case InputControl::Kind::Key: {
        const Edge* e = KeyEdge(c.index);
        return e != nullptr && test(*e);
    }
    case InputControl::Kind::MouseButton:
        return c.index >= 0 && c.index < kMouseButtonCount &&
               test(S().mouse[static_cast<std::size_t>(c.index)]);
    case InputControl::Kind::PadButton:
        return c.index >= 0 && c.index < kPadButtonCount &&
               AnyPad([&](const PadState& p) { return test(p.buttons[static_cast<std::size_t>(c.index)]); });
    }
    return false;
}

// Negative controls count as much as positive ones, so a line with two directions acts as a button
// for either.
template <class F>
bool LineTest(const InputEntry& line, F&& test) {
    for (const auto* list : {&line.positive, &line.negative}) {
        for (const InputControl& c : *list) {
            if (ControlTest(c, test)) {
                return true;
            }
        }
    }
    return false;
}

const std::vector<std::size_t>& Lines(std::string_view name) {
    const InputMap& map = MapRef();
    const auto& lines = map.LinesOf(name);
    State& s = S();
    // The insert comes last in the chain, so a name is marked as warned only when it has no lines
    // and no virtual control. One that has since had a virtual event raises no warning.
    if (lines.empty() && s.virtualButtons.find(std::string(name)) == s.virtualButtons.end() &&
        s.virtualAxes.find(std::string(name)) == s.virtualAxes.end() &&
        s.warnedNames.insert(std::string(name)).second) {
        Log::Warning("Input: no button or axis named \"" + std::string(name) + "\" in the input map");
    }
    return lines;
}

// Gives -1, 0 or 1: each side counts once however many of its controls are held, and holding both
// sides cancels to 0.
float RawButtons(const InputEntry& line) {
    auto held = [](const Edge& e) { return e.held; };
    float value = 0.0f;
    for (const InputControl& c : line.positive) {
        if (ControlTest(c, held)) {
            value += 1.0f;
            break;
        }
    }
    for (const InputControl& c : line.negative) {
        if (ControlTest(c, held)) {
            value -= 1.0f;
            break;
        }
    }
    return line.invert ? -value : value;
}

float Analog(const InputEntry& line) {
    float value = 0.0f;
    if (line.source == InputEntry::Source::PadAxis) {
        for (const PadState& pad : S().pads) {
            // An unplugged pad counts as centred; among the others the axis pushed furthest wins,
            // whatever its sign.
            const float v = pad.connected ? pad.axes[static_cast<std::size_t>(line.padAxis)] : 0.0f;
            if (std::fabs(v) > std::fabs(value)) {
                value = v;
            }
        }
        const float magnitude = std::fabs(value);
        if (magnitude < line.deadZone) {
            return 0.0f;
        }
        // Rescales what lies beyond the dead zone to start from 0, so there is no jump at its
        // edge. With a dead zone of 0.2, a push of -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and so
        // -0.5.
        value = std::copysign((magnitude - line.deadZone) / (1.0f - line.deadZone), value);
    } else {
        const State& s = S();
        // Reads mouseDelta rather than pointerDelta, so touches that move the pointer do not turn
        // mouse axes. Movement has no upper limit, so the dead zone here only cuts small values
        // and does not rescale.
        value = line.mouseAxis == MouseAxis::X   ? s.mouseDelta.x
                : line.mouseAxis == MouseAxis::Y ? s.mouseDelta.y
                                                 : s.wheel.y;
        if (std::fabs(value) < line.deadZone) {
            return 0.0f;
        }
    }
    value *= line.sensitivity;
    return line.invert ? -value : value;
}

float LineValue(std::size_t index, bool raw) {
    // MapRef must come before smoothed is read, since loading the map is what gives smoothed its
    // length.
    const InputEntry& line = MapRef().Entries()[index];
    if (line.source != InputEntry::Source::Buttons) {
        return Analog(line);
    }
    if (raw) {
        return RawButtons(line);
    }
    const float v = S().smoothed[index];
    // The dead zone hides the value from the caller only; the stored one goes on easing
    // underneath.
    return std::fabs(v) < line.deadZone ? 0.0f : v;
}

// A virtual axis overrides the map for as long as its entry exists, even at 0. Otherwise the line
// with the largest magnitude wins and lines are not added up; on a tie, as with 0.5 and -0.5, the
// earlier line stays.
float AxisValue(const std::vector<std::size_t>& lines, std::string_view name, bool raw) {
    State& s = S();
    // Skips building a string for each poll when no virtual axis is in use.
    if (!s.virtualAxes.empty()) {
        if (auto it = s.virtualAxes.find(std::string(name)); it != s.virtualAxes.end()) {
            return it->second;
        }
    }
    float best = 0.0f;
    for (std::size_t index : lines) {
        const float v = LineValue(index, raw);
        if (std::fabs(v) > std::fabs(best)) {
            best = v;
        }
    }
    return best;
}

// The member pointer picks which flag to read, so one lookup serves held, down and up. A name that
// has had no event reads false.
bool VirtualTest(std::string_view name, bool Edge::*flag) {
    const State& s = S();
    if (s.virtualButtons.empty()) {
        return false;
    }
    auto it = s.virtualButtons.find(std::string(name));
    return it != s.virtualButtons.end() && it->second.*flag;
}

const std::vector<std::size_t>& LinesById(InputName name) {
    static const std::vector<std::size_t> none;
    // An id of 0 or one that was not handed out has no lines, and must not index the table.
    if (name.id == 0 || name.id >= InternedNameCount()) {
        return none;
    }
    State& s = S();
    MapRef();
    // The stored pointers lead into the lists of one map, so after SetMap the whole table is
    // dropped before one of them is followed.
    if (s.linesVersion != s.mapVersion) {
        s.linesById.assign(InternedNameCount(), nullptr);
        s.linesVersion = s.mapVersion;
    }
    // Names can be interned after the table was built; their slots are added here.
    if (name.id >= s.linesById.size()) {
        s.linesById.resize(InternedNameCount(), nullptr);
    }
    // A reference to the slot, so the assignment below fills the cache and later calls skip the
    // lookup by text.
    const std::vector<std::size_t>*& lines = s.linesById[name.id];
    if (lines == nullptr) {
        lines = &Lines(InternedName(name.id));
    }
    return *lines;
}

template <class F>
bool AnyLine(const std::vector<std::size_t>& lines, F&& test) {
    for (std::size_t i : lines) {
        if (LineTest(MapRef().Entries()[i], test)) {
            return true;
        }
    }
    return false;
}

bool ButtonHeld(const std::vector<std::size_t>& lines, std::string_view name) {
    return AnyLine(lines, [](const Edge& e) { return e.held; }) || VirtualTest(name, &Edge::held);
}

// A second control pressed while the first is held reports down again; ButtonUp, by contrast,
// waits until the last one is let go.
bool ButtonDown(const std::vector<std::size_t>& lines, std::string_view name) {
    return AnyLine(lines, [](const Edge& e) { return e.down; }) || VirtualTest(name, &Edge::down);
}

bool ButtonUp(const std::vector<std::size_t>& lines, std::string_view name) {
    const bool up = VirtualTest(name, &Edge::up) || AnyLine(lines, [](const Edge& e) { return e.up; });
    // Releasing one of two held controls does not release the button.
    return up && !ButtonHeld(lines, name);
}

bool PadSlotInRange(int slot) {
    return slot >= 0 && slot < kPadSlotCount;
}

// Callers check the slot with PadSlotInRange first. An event for slot 2 in an empty list makes
// three entries, the first two not connected. Growing can move the entries, so a reference must
// not be kept across another call.
PadState& Pad(int slot) {
    State& s = S();
    if (static_cast<std::size_t>(slot) >= s.pads.size()) {
        s.pads.resize(static_cast<std::size_t>(slot) + 1);
    }
    return s.pads[static_cast<std::size_t>(slot)];
}

// Null for a slot that does not exist or has no pad now; the queries on a single pad then report
// nothing pressed and axes at 0.
const PadState* PadIfConnected(int pad) {
    const State& s = S();
    if (pad < 0 || static_cast<std::size_t>(pad) >= s.pads.size() ||
        !s.pads[static_cast<std::size_t>(pad)].connected) {
        return nullptr;
    }
    return &s.pads[static_cast<std::size_t>(pad)];
}

// Stops at the target instead of passing it: 0.9 towards 1 with a step of 0.3 gives 1. The step
// must not be negative.
float MoveTowards(float value, float target, float step) {
    if (value < target) {
        return std::min(value + step, target);
    }
    return std::max(value - step, target);
}

} // namespace

InputName Input::Resolve(std::string_view name) {
    // The id stands for the text, not for a line of the map, so a handle kept across SetMap finds
    // its lines in the new map.
    return {InternName(name)};
}

namespace {
// Virtual controls are keyed by text, so the id overloads need the name as well as the cached
// lines.
std::string_view NameOf(InputName name) {
    return InternedName(name.id);
}
} // namespace

bool Input::GetButton(InputName name) {
    return ButtonHeld(LinesById(name), NameOf(name));
}
bool Input::GetButtonDown(InputName name) {
    return ButtonDown(LinesById(name), NameOf(name));
}
bool Input::GetButtonUp(InputName name) {
    return ButtonUp(LinesById(name), NameOf(name));
}
float Input::GetAxis(InputName name) {
    return AxisValue(LinesById(name), NameOf(name), false);
}
float Input::GetAxisRaw(InputName name) {
    return AxisValue(LinesById(name), NameOf(name), true);
}

// The overloads by text look the name up in the map on each call; the ones above use the cache in
// LinesById.
bool Input::GetButton(std::string_view name) {
    return ButtonHeld(Lines(name), name);
}
bool Input::GetButtonDown(std::string_view name) {
    return ButtonDown(Lines(name), name);
}
bool Input::GetButtonUp(std::string_view name) {
    return ButtonUp(Lines(name), name);
}
float Input::GetAxis(std::string_view name) {
    return AxisValue(Lines(name), name, false);
}
float Input::GetAxisRaw(std::string_view name) {
    return AxisValue(Lines(name), name, true);
}
bool Input::HasAxis(std::string_view name) {
    // Asks the map alone: a name known only as a virtual control gives false, and no warning is
    // logged.
    return MapRef().Has(name);
}

bool Input::GetKey(Key key) {
    const Edge* e = KeyEdge(static_cast<int>(key));
    return e != nullptr && e->held;
}
bool Input::GetKeyDown(Key key) {
    const Edge* e = KeyEdge(static_cast<int>(key));
    return e != nullptr && e->down;
}
bool Input::GetKeyUp(Key key) {
    const Edge* e = KeyEdge(static_cast<int>(key));
    return e != nullptr && e->up;
}

namespace {
// Covers keys, mouse buttons and pad buttons; touches and virtual buttons do not count.
bool AnyEdge(bool Edge::*flag) {
    const State& s = S();
    auto on = [flag](const Edge& e) { return e.*flag; };
    return std::any_of(s.keys.begin(), s.keys.end(), on) || std::any_of(s.mouse.begin(), s.mouse.end(), on) ||
           AnyPad([&](const PadState& p) { return std::any_of(p.buttons.begin(), p.buttons.end(), on); });
}
} // namespace

bool Input::AnyKey() {
    return AnyEdge(&Edge::held);
}
bool Input::AnyKeyDown() {
    return AnyEdge(&Edge::down);
}

bool Input::GetMouseButton(int button) {
    return button >= 0 && button < kMouseButtonCount && S().mouse[static_cast<std::size_t>(button)].held;
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < kMouseButtonCount && S().mouse[static_cast<std::size_t>(button)].down;
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < kMouseButtonCount && S().mouse[static_cast<std::size_t>(button)].up;
}
Vec3 Input::PointerPosition() {
    // Follows touches as well as the mouse, while MousePosition ignores events marked as coming
    // from a touch.
    return {S().pointer.x, S().pointer.y, 0.0f};
}
Vec3 Input::MousePosition() {
    return {S().mousePosition.x, S().mousePosition.y, 0.0f};
}
Vec2 Input::PointerDelta() {
    return S().pointerDelta;
}
Vec2 Input::MouseWheel() {
    return S().wheel;
}

int Input::TouchCount() {
    const auto count = static_cast<int>(S().touches.size());
    // With multi-touch off the other fingers are still tracked, only not reported; when the first
    // one is removed, the next in the list takes index 0.
    return S().multiTouch ? count : std::min(count, 1);
}
Touch Input::GetTouch(int index) {
    if (index < 0 || index >= TouchCount()) {
        // An index past the reported count gives a default Touch, which also hides the extra
        // fingers while multi-touch is off.
        return {};
    }
    return S().touches[static_cast<std::size_t>(index)];
}
bool Input::MultiTouch() {
    return S().multiTouch;
}
void Input::SetMultiTouch(bool on) {
    S().multiTouch = on;
}

// Not an upper bound for slot numbers: with slot 0 unplugged and slot 1 connected this gives 1.
int Input::PadCount() {
    const auto& pads = S().pads;
    return static_cast<int>(
        std::count_if(pads.begin(), pads.end(), [](const PadState& p) { return p.connected; }));
}
bool Input::PadConnected(int pad) {
    return PadIfConnected(pad) != nullptr;
}
std::vector<std::string> Input::PadNames() {
    std::vector<std::string> names;
    for (const PadState& p : S().pads) {
        // An empty name holds the place of a missing pad, so that the index in the list is the
        // slot number.
        names.push_back(p.connected ? p.name : std::string());
    }
    return names;
}
bool Input::GetPadButton(int button) {
    return button >= 0 && button < kPadButtonCount &&
           AnyPad([&](const PadState& p) { return p.buttons[static_cast<std::size_t>(button)].held; });
}
bool Input::AnyPadButton() {
    return AnyPad([](const PadState& p) {
        return std::any_of(p.buttons.begin(), p.buttons.end(), [](const Edge& e) { return e.held; });
    });
}
bool Input::GetPadButtonDown(int button) {
    return button >= 0 && button < kPadButtonCount &&
           AnyPad([&](const PadState& p) { return p.buttons[static_cast<std::size_t>(button)].down; });
}
bool Input::GetPadButton(int pad, int button) {
    const PadState* p = PadIfConnected(pad);
    return p != nullptr && button >= 0 && button < kPadButtonCount &&
           p->buttons[static_cast<std::size_t>(button)].held;
}
bool Input::GetPadButtonDown(int pad, int button) {
    const PadState* p = PadIfConnected(pad);
    return p != nullptr && button >= 0 && button < kPadButtonCount &&
           p->buttons[static_cast<std::size_t>(button)].down;
}
bool Input::GetPadButtonUp(int pad, int button) {
    const PadState* p = PadIfConnected(pad);
    return p != nullptr && button >= 0 && button < kPadButtonCount &&
           p->buttons[static_cast<std::size_t>(button)].up;
}
float Input::GetPadAxis(int pad, PadAxis axis) {
    const PadState* p = PadIfConnected(pad);
    // The stored position as it is, without the dead zone, sensitivity or inversion that a line of
    // the map applies.
    return p == nullptr ? 0.0f : p->axes[static_cast<std::size_t>(axis)];
}

bool Input::CursorVisible() {
    return S().cursorVisible;
}
void Input::SetCursorVisible(bool visible) {
    // Setting the same value again leaves the revision alone, so calling this every frame causes
    // no cursor updates.
    if (S().cursorVisible != visible) {
        S().cursorVisible = visible;
        ++S().cursorRevision;
    }
}
void Input::SetCursorImage(std::shared_ptr<const Image> image, Vec2 hotSpot) {
    S().cursorImage = std::move(image);
    S().cursorHotSpot = hotSpot;
    ++S().cursorRevision;
}
const std::shared_ptr<const Image>& Input::CursorImage() {
    return S().cursorImage;
}
Vec2 Input::CursorHotSpot() {
    return S().cursorHotSpot;
}
int Input::CursorRevision() {
    return S().cursorRevision;
}

const InputMap& Input::Map() {
    return MapRef();
}
std::uint64_t Input::MapVersion() {
    MapRef();
    return S().mapVersion;
}
void Input::SetMap(InputMap map) {
    // The new version makes LinesById drop its pointers into the old map. The eased values restart
    // at 0, because line numbers now mean other lines.
    S().mapVersion = NextMapVersion();
    S().map = std::move(map);
    S().smoothed.assign(S().map->Entries().size(), 0.0f);
}

// Must run before the frame's events are applied, or it would wipe the edges they made. Held
// states, positions and pad axes carry over.
void Input::BeginFrame() {
    State& s = S();
    for (Edge& e : s.keys) {
        e.ClearEdges();
    }
    for (Edge& e : s.mouse) {
        e.ClearEdges();
    }
    for (PadState& p : s.pads) {
        // Ends the one frame in which AnyPad still lets a pulled-out pad through.
        p.unplugged = false;
        for (Edge& e : p.buttons) {
            e.ClearEdges();
        }
    }
    for (auto& [name, e] : s.virtualButtons) {
        e.ClearEdges();
    }
    s.pointerDelta = {};
    s.mouseDelta = {};
    s.wheel = {};
    // Finished touches are removed here and not when they end, so the game sees the Ended or
    // Canceled phase for one frame.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        // A finger without events this frame stays Stationary; Apply changes the phase when it
        // moves or lifts.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void Input::Apply(const InputEvent& e) {
    State& s = S();
    switch (e.type) {
    case InputEvent::Type::Key:
        // Code 0 is ignored, so that slot of the table is never pressed.
        if (e.code > 0 && static_cast<std::size_t>(e.code) < kKeyTableSize) {
            s.keys[static_cast<std::size_t>(e.code)].Set(e.down);
        }
        break;
    case InputEvent::Type::MouseButton:
        if (e.code >= 0 && e.code < kMouseButtonCount) {
            s.mouse[static_cast<std::size_t>(e.code)].Set(e.down);
        }
        break;
    case InputEvent::Type::Pointer: {
        // Deltas add up over the frame: from (10, 10), moves to (14, 10) and (15, 12) give (5, 2).
        // The difference has to be taken before the pointer is overwritten.
        const Vec2 delta = e.hasDelta ? e.delta : e.position - s.pointer;
        s.pointerDelta += delta;
        s.pointer = e.position;
        if (!e.fromTouch) {
            s.mouseDelta += delta;
            s.mousePosition = e.position;
        }
        break;
    }
    case InputEvent::Type::Wheel:
        // Wheel events carry the scroll amount in position.
        s.wheel += e.position;
        break;
    case InputEvent::Type::PadConnection: {
        if (!PadSlotInRange(e.pad)) {
            break;
        }
        PadState& pad = Pad(e.pad);
        if (e.down) {
            pad.connected = true;
            pad.name = e.name.empty() ? "Pad " + std::to_string(e.pad) : e.name;
        } else {
            // Whatever was held is let go, so no button stays stuck.
            for (Edge& b : pad.buttons) {
                b.Set(false);
            }
            pad.axes.fill(0.0f);
            // Must read connected before the next line clears it; a disconnection of a slot
            // without a pad thus leaves the mark off.
            pad.unplugged = pad.connected;
            pad.connected = false;
        }
        break;
    }
    case InputEvent::Type::PadButton:
        if (PadSlotInRange(e.pad) && e.code >= 0 && e.code < kPadButtonCount) {
            PadState& pad = Pad(e.pad);
            // Input from a slot that was not announced connects it under a default name; a later
            // connection event can still rename it.
            if (!pad.connected) {
                pad.connected = true;
                pad.name = "Pad " + std::to_string(e.pad);
            }
            pad.buttons[static_cast<std::size_t>(e.code)].Set(e.down);
        }
        break;
    case InputEvent::Type::PadAxis:
        if (PadSlotInRange(e.pad) && e.code >= 0 && e.code < kPadAxisCount) {
            PadState& pad = Pad(e.pad);
            if (!pad.connected) {
                pad.connected = true;
                pad.name = "Pad " + std::to_string(e.pad);
            }
            pad.axes[static_cast<std::size_t>(e.code)] = std::clamp(e.value, -1.0f, 1.0f);
        }
        break;
    case InputEvent::Type::Touch: {
        if (e.code < 0 || e.code >= kMaxTouches) {
            break; // the input module numbers fingers 0.. and never lands more than the cap
        }
        auto it = std::find_if(s.touches.begin(), s.touches.end(),
                               [&](const Touch& t) { return t.fingerId == e.code; });
        if (e.phase == TouchPhase::Began) {
            if (it == s.touches.end()) {
                s.touches.push_back({e.code, e.position, {}, TouchPhase::Began});
            } else {
                *it = {e.code, e.position, {}, TouchPhase::Began};
            }
            break;
        }
        if (it == s.touches.end()) {
            break; // a finger we never saw land
        }
        // Summed over the frame's events, and worked out before position is overwritten on the
        // next line.
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        if (e.phase == TouchPhase::Moved) {
            // A finger that lands and moves within one frame keeps Began, so the game does not
            // miss the landing.
            if (it->phase != TouchPhase::Began) {
                it->phase = TouchPhase::Moved;
            }
        } else {
            // A lift or cancel replaces even a Began of the same frame, so such a short tap shows
            // only its end.
            it->phase = e.phase;
        }
        break;
    }
    case InputEvent::Type::VirtualButton:
        s.virtualButtons[e.name].Set(e.down);
        break;
    case InputEvent::Type::VirtualAxis:
        if (e.release) {
            // Erasing hands the axis back to the map's lines; storing 0 would keep overriding
            // them.
            s.virtualAxes.erase(e.name);
        } else {
            s.virtualAxes[e.name] = std::clamp(e.value, -1.0f, 1.0f);
        }
        break;
    }
}

// Call it after the frame's events, since it eases towards the controls held at that moment.
void Input::FinishFrame(float deltaTime) {
    const InputMap& map = MapRef();
    State& s = S();
    s.smoothed.resize(map.Entries().size(), 0.0f);
    for (std::size_t i = 0; i < map.Entries().size(); ++i) {
        const InputEntry& line = map.Entries()[i];
        if (line.source != InputEntry::Source::Buttons) {
            continue;
        }
        float& value = s.smoothed[i];
        // Also 0 when both directions are held, so the value then falls back at the rate of
        // gravity.
        const float target = RawButtons(line);
        // A product below 0 means the value still points the other way: with snap, -0.6 turned
        // towards 1 starts again from 0 instead of climbing back first.
        if (line.snap && target != 0.0f && value * target < 0.0f) {
            value = 0.0f;
        }
        if (target != 0.0f) {
            // With a sensitivity of 3 and frames of 0.1 s a held button gives 0.3, 0.6, 0.9 and
            // then 1. A sensitivity of 0 or less jumps straight to the target, as such a gravity
            // does to 0.
            value =
                line.sensitivity <= 0.0f ? target : MoveTowards(value, target, line.sensitivity * deltaTime);
        } else {
            value = line.gravity <= 0.0f ? 0.0f : MoveTowards(value, 0.0f, line.gravity * deltaTime);
        }
    }
}

} // namespace varo
