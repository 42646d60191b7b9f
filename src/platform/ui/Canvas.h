#pragma once

#include "platform/Component.h"
#include "platform/FieldCodec.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvents.h"

#include <cstdint>
#include <span>
#include <vector>

namespace varo {

class ScreenDraw;

enum class CanvasScaling { FixedPixels, WithScreen };

inline std::span<const EnumEntry> DescribeEnum(CanvasScaling) {
    static const EnumEntry entries[] = {{"FixedPixels", 0}, {"WithScreen", 1}};
    return entries;
}

// The root of an interface tree, drawn in screen space over the cameras. Its rectangle is the
// whole screen, in canvas units: with WithScreen a canvas unit is a pixel of a screen of
// `designSize`, scaled as the real screen is (by its width when `heightWeight` is 0, by its
// height when 1, a geometric blend between); with FixedPixels it is `fixedPixelsPerUnit` pixels.
//
// Canvases draw by increasing `drawOrder` (then the order they were enabled); inside one,
// objects draw in tree order, children over their parent and later siblings over earlier ones.
// A canvas inside another is part of that one's tree (its own draw order is not used).
class Canvas : public Component {
public:
    int drawOrder = 0;
    CanvasScaling scaling = CanvasScaling::WithScreen;
    float fixedPixelsPerUnit = 1.0f;
    Vec2 designSize{1280.0f, 720.0f};
    float heightWeight = 0.5f;

    // Screen pixels per canvas unit for the current screen.
    float PixelsPerUnit() const;
    // The canvas's size in canvas units.
    Vec2 Size() const;
    UiFrame RootFrame() const;
    // No canvas above it.
    bool IsRoot() const;
    // The topmost canvas at or above `object` (null outside every canvas).
    static Canvas* RootOf(const SceneObject& object);

    // Enabled root canvases on active objects, in drawing order.
    static std::vector<Canvas*> RootCanvases();
    // Arranges the layout groups (parents before children). Drawing and the event system do it
    // every frame; call it to read positions right after changing a laid-out tree.
    //
    // A canvas is laid out again only when something its layout or its hit targets read has
    // changed since its last layout (an object's activity, place in the tree, position or
    // scale, a component added or removed, enabled or disabled, a rectangle, group, layout or
    // hit-target field, the screen size); otherwise its last layout and hit targets stand.
    static void UpdateLayouts();
    // How many canvas layouts have run since start-up (the unchanged canvases skipped).
    static std::uint64_t LayoutRuns();
    // Every hit target under a screen point, topmost first (graphics with `hitTarget`,
    // on active objects, not under a canvas group that lets the pointer through).
    static std::vector<UiHit> HitTestAll(Vec2 screen);
    static UiHit HitTest(Vec2 screen);
    // HitTest from the targets the last UpdateLayouts found, when it ran this frame and no
    // handler or canvas has changed anything since (the event system's case); else HitTest.
    static UiHit HitTestLaidOut(Vec2 screen);
    // Draws every canvas (the render module's screen pass does this each frame).
    static void DrawAll(ScreenDraw& screen);

    void OnEnable() override;
    void OnDisable() override;
};

// Settings for a whole subtree: `alpha` multiplies the opacity of everything under it,
// `interactable` false makes its selectables inert, `blocksPointer` false lets the pointer
// through its graphics. Groups nest (alphas multiply) unless `ignoreOuterGroups`.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksPointer = true;
    bool ignoreOuterGroups = false;

    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksPointer = true;
    };
    // The combined effect of the enabled groups on `object` and above it.
    static State Combined(const SceneObject& object);
    // Combined(object).interactable, without working out the rest: the controls ask it for
    // their looks every frame.
    static bool CombinedInteractable(const SceneObject& object);
    // The state of `object` given the state of its parent.
    static State Apply(const State& parent, const SceneObject& object);
};

} // namespace varo
