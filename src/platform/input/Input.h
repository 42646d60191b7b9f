#pragma once

#include "platform/Math.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputMap.h"
#include "platform/input/Key.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

class Image;

struct Touch {
    int fingerId = 0;
    Vec2 position;      // pixels, (0, 0) at the bottom-left corner, y up
    Vec2 deltaPosition; // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// This frame's input, read by components. The input module (InputModule) fills it at frame
// step 1 from the SDL events or a scripted timeline; without a module everything reads idle.
//
// Virtual buttons and axes are named in data/input.json. A button went down this frame, is held,
// or went up this frame. An axis reads -1..1: GetAxis smooths key-driven lines (sensitivity,
// gravity, snap, dead zone), GetAxisRaw does not (-1, 0 or 1 for keys). Positions are screen
// pixels with (0, 0) at the bottom-left corner and y up.
// A button or axis name resolved once (when a component is set up, say), so reading it each
// frame costs no string work. The same name always gives the same id, in every engine.
struct InputName {
    std::uint32_t id = 0;
};

class Input {
public:
    static InputName Resolve(std::string_view name);
    static bool GetButton(InputName name);
    static bool GetButtonDown(InputName name);
    static bool GetButtonUp(InputName name);
    static float GetAxis(InputName name);
    static float GetAxisRaw(InputName name);

    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    // Whether the input map names this button or axis.
    static bool HasAxis(std::string_view name);
    static bool HasButton(std::string_view name) { return HasAxis(name); }

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // Any key, mouse button or pad button held (went down) this frame.
    static bool AnyKey();
    static bool AnyKeyDown();

    static bool GetMouseButton(int button); // 0..6: left, right, middle, then the side buttons
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec3 PointerPosition();
    // The pointer as the mouse itself last put it: moves the system makes up from touches are
    // left out (as they are from the "Mouse X" / "Mouse Y" axes), so lifting a finger is not
    // mouse use.
    static Vec3 MousePosition();
    static Vec2 PointerDelta();
    static Vec2 MouseWheel();

    // Touches: with multi-touch off only the first finger counts.
    static int TouchCount();
    static Touch GetTouch(int index);
    static bool MultiTouch();
    static void SetMultiTouch(bool on);

    // Pads are plugged in and out while the game runs; each takes the lowest free slot.
    static int PadCount();
    static bool PadConnected(int pad);
    static std::vector<std::string> PadNames(); // by slot; "" for a free slot
    static bool GetPadButton(int button);       // on any pad, 0..19
    static bool AnyPadButton();                 // any button held on any pad (one look, not 20)
    static bool GetPadButtonDown(int button);
    static bool GetPadButton(int pad, int button);
    static bool GetPadButtonDown(int pad, int button);
    static bool GetPadButtonUp(int pad, int button);
    static float GetPadAxis(int pad, PadAxis axis);

    // The mouse cursor: shown or hidden, and its picture (null: the system arrow) with the hot
    // spot in pixels from the picture's top-left corner.
    static bool CursorVisible();
    static void SetCursorVisible(bool visible);
    static void SetCursorImage(std::shared_ptr<const Image> image, Vec2 hotSpot = {});
    static const std::shared_ptr<const Image>& CursorImage();
    static Vec2 CursorHotSpot();
    // Grows at every cursor change, so the window side knows when to apply it.
    static int CursorRevision();

    // The input map (loaded from the data folder's input.json on first use).
    static const InputMap& Map();
    static void SetMap(InputMap map);
    // Changes whenever the map does (never the same for two maps in one process): what was
    // read from the map under one version holds while it stands.
    static std::uint64_t MapVersion();

    // Frame steps, for the input module: clear this frame's edges, apply the events, then
    // advance the smoothed axes by the frame time.
    static void BeginFrame();
    static void Apply(const InputEvent& event);
    static void FinishFrame(float deltaTime);
};

} // namespace varo
