#pragma once

#include "platform/Curve.h"
#include "platform/Math.h"
#include "screen/CallBackPointerDown.h"
#include "screen/UILayer.h"

#include <vector>

namespace varo {

class Camera;
class RectTransform;
class SelectableSound;
class VaroPainter2;

// The game screen of a level, at the bottom of its UIPlayer's stack. In paint mode it turns the
// pointer, the pad cursor or a finger into the painter's press / drag / release calls and drives
// the power bar; in play mode it serves the on-screen move and action controls and the Restart
// input (a short press retries at once keeping the zones, a long one clears them).
//
// The power bar is every selectable under the painter's PowerUIRoot; index 0 is its reset entry
// (a control without a power), never reached by the pad and never re-chosen each frame. A bar
// without such a control gets an empty index 0, so its first power is index 1 all the same (as
// index 0 it could never be chosen).
class UILayer_Game : public UILayer {
public:
    static constexpr float k_QuickRetry = 0.5f; // s: a shorter Restart press keeps the zones

    // Scene data.
    Ref<SceneObject> cursor; // the pad cursor, inside a rectangle anchored at its lower-left corner
    Ref<SelectableSound> selectablePlay;
    Ref<Selectable> leftMove;
    Ref<Selectable> rightMove;
    Ref<Selectable> action;
    std::vector<Ref<SceneObject>> touchInterface;
    float offsetMax = 2.0f; // world units a finger's zone is lifted at most (above the finger)
    Curve offsetCurve;      // that lift over the screen height (0: bottom and top, 1: middle)
    // The screen's own Play and Restart controls; they become the painter's, so it shows them
    // by mode and never paints under them.
    Ref<SceneObject> playControl;
    Ref<SceneObject> restartControl;
    // The undo and redo controls beside the bar (paint mode only), handed over the same way.
    Ref<SceneObject> undoControl;
    Ref<SceneObject> redoControl;

    // Run-time state.
    Ref<RectTransform> cursorRect;
    Vec3 lastOffset{0.5f, 0.5f, 0.0f}; // pad cursor in viewport coordinates; z: the depth
    std::vector<Ref<Selectable>> powers;
    int currPosition = -1;
    bool initiated = false;
    float _retryTimer = 0.0f;
    bool isDown = false;
    bool justClicked = false;
    bool puzzleMode = false;

    // The pad cursor speed: the graphic options' value, 0.5 without a save store.
    static float Sensibility();
    // The pad's walk over a bar whose controls are active as given: the next active index of
    // 1 .. size-1 after `current` (wrapping, never 0); `current` when there is none.
    static int NextActiveIndex(const std::vector<bool>& active, int current, bool asc);
    // What a Restart release does: nothing without its press, a quick retry (zones kept) within
    // k_QuickRetry of the press, else a retry with the zones cleared.
    enum class Retry { None, Quick, WithoutPower };
    static Retry RetryOnRelease(bool pressSeen, float pressedAt, float now);

    void ActivateButtons();
    void SetGameMode(bool defaultPuzzle);
    void SetInputsHero(bool value);
    void MovementSet(float value);
    void UseAction(bool pressed);
    void ButtonSelected(int index);
    void SetButton();
    int GetNextIndex(int current, bool asc) const;
    // The Play input and the Play control (paint mode only).
    void PlayBoard();
    // The Restart input and control (play mode only); a release whose press this screen did not
    // see is ignored.
    void RestartDown();
    void RestartUp();
    // The undo and redo controls: the painter's last paint action undone or done again.
    void UndoPaint();
    void RedoPaint();

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void AdoptPlayControls(VaroPainter2& painter);
    void PaintFrame(VaroPainter2* painter, Camera* camera);
    void MovePadCursor(Camera& camera);
    void PlaceCursor();
    void ShowCursor(bool shown);
    Vec3 Lifted(Vec3 aim, const Camera* camera) const;
    void Refresh(int index);
    // Invokes the bar control's pointer-down (its power's choice).
    void ChooseAt(int index);
    static bool KeyChoiceStands();
    bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(powers.size()); }

    bool m_subscribed = false;
    bool m_retryPressSeen = false;
    std::vector<Ref<Selectable>> m_listened;      // bar controls that carry this screen's click listener
    CallBackPointerDown::Found m_pressEveryFrame; // what SetButton's press found last
};

} // namespace varo
