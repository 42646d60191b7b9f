/*
 * Runs the page shown during play, turning buttons, finger, pointer and pad into calls on the
 * painter and the hero. OnFrame lets the base layer settle the device first; in puzzle mode
 * PaintFrame then handles aiming and strokes, and outside it the restart button is read.
 * ActivateButtons gathers the power bar into powers, and currPosition is the choice that clicks,
 * pad steps and SetButton share. isDown marks an open stroke, and justClicked keeps the tap that
 * chose a power from painting. SetGameMode switches between the two modes.
 */
#include "screen/UILayer_Game.h"

#include "boards/VaroPainter2.h"
#include "camera/VaroManageCamera.h"
#include "hero/VaroHero.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "progress/VaroSave.h"
#include "screen/CallBackPointerDown.h"
#include "screen/SelectableSound.h"
#include "screen/StandaloneInputModuleCustom.h"
#include "scripted/GameActions.h"

#include <algorithm>
#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(UILayer_Game) {
    type.Base<UILayer>()
        .Field("cursor", &UILayer_Game::cursor)
        .Field("selectablePlay", &UILayer_Game::selectablePlay)
        .Field("leftMove", &UILayer_Game::leftMove)
        .Field("rightMove", &UILayer_Game::rightMove)
        .Field("action", &UILayer_Game::action)
        .Field("touchInterface", &UILayer_Game::touchInterface)
        .Field("offsetMax", &UILayer_Game::offsetMax)
        .Field("offsetCurve", &UILayer_Game::offsetCurve)
        .Field("playControl", &UILayer_Game::playControl)
        .Field("restartControl", &UILayer_Game::restartControl)
        .Field("undoControl", &UILayer_Game::undoControl)
        .Field("redoControl", &UILayer_Game::redoControl)
        .Operation("MovementSet", &UILayer_Game::MovementSet)
        .Operation("UseAction", &UILayer_Game::UseAction)
        .Operation("PlayBoard", &UILayer_Game::PlayBoard)
        .Operation("RestartDown", &UILayer_Game::RestartDown)
        .Operation("RestartUp", &UILayer_Game::RestartUp)
        .Operation("UndoPaint", &UILayer_Game::UndoPaint)
        .Operation("RedoPaint", &UILayer_Game::RedoPaint)
        .Operation("ActivateButtons", &UILayer_Game::ActivateButtons);
}

namespace {

// The buttons and axes read every frame, resolved to ids once (the same in every engine).
struct Names {
    InputName cancel = Input::Resolve("Cancel");
    InputName horizontal = Input::Resolve("Horizontal");
    InputName play = Input::Resolve("Play");
    InputName powerNavigation = Input::Resolve("PowerNavigation");
    InputName restart = Input::Resolve("Restart");
    InputName select = Input::Resolve("Select");
    InputName submit = Input::Resolve("Submit");
    InputName vertical = Input::Resolve("Vertical");
};

const Names& Named() {
    // Built at the first call, so no input name is resolved during static initialisation.
    static const Names names;
    return names;
}

Camera* LevelCamera() {
    // The result can still be null when neither camera exists; PaintFrame tests it before
    // converting any point.
    if (Camera* camera = VaroManageCamera::Single().GetMainCamera()) {
        return camera;
    }
    return Camera::Main();
}

// The first finger, as a press / drag / release source beside the Submit and Select buttons.
struct FingerState {
    bool down = false;
    bool up = false;
    bool held = false;
};

FingerState FirstFinger() {
    FingerState state;
    if (Input::TouchCount() > 0) {
        const Touch touch = Input::GetTouch(0);
        state.down = touch.phase == TouchPhase::Began;
        state.up = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        // Held is already true in the frame the finger lands and false in the frame it lifts, so a
        // touch begins with down and held together and ends with up alone.
        state.held = !state.up;
    }
    return state;
}

} // namespace

float UILayer_Game::Sensibility() {
    if (VaroSave* save = VaroSave::Single()) {
        return save->OptionsData().GraphicData.sensibilityPad;
    }
    return 0.5f;
}

// Walks the bar in one direction, skipping inactive entries and index 0, and wraps at both ends.
// With entries 1 and 3 active out of four, ascending from 3 gives a = 4, which wraps to 4 % 4 + 1
// = 1; descending from 1 gives a = 0, which wraps to 3.
int UILayer_Game::NextActiveIndex(const std::vector<bool>& active, int current, bool asc) {
    const int length = static_cast<int>(active.size());
    const int step = asc ? 1 : -1;
    int a = current + step;
    // Each of 1 .. length-1 is looked at once at most, so a bar without an active power (or
    // with one control or none) gives `current` back instead of walking for ever.
    for (int examined = 0; examined < length - 1; ++examined) {
        if (a <= 0) {
            a = length - 1;
        } else if (a >= length) {
            a = a % length + 1;
            if (a >= length) {
                a = 1;
            }
        }
        if (a == current) {
            return current;
        }
        if (active[static_cast<std::size_t>(a)]) {
            return a;
        }
        a += step;
    }
    return current;
}

int UILayer_Game::GetNextIndex(int current, bool asc) const {
    std::vector<bool> active;
    active.reserve(powers.size());
    for (const Ref<Selectable>& ref : powers) {
        const Selectable* control = ref.Get();
        // A missing control counts as inactive, which keeps the positions in active equal to those
        // in powers.
        active.push_back(control != nullptr && control->Object().ActiveInHierarchy());
    }
    return NextActiveIndex(active, current, asc);
}

void UILayer_Game::Subscribe() {
    // OnEnable can run many times in the life of the screen; the flag keeps it to one
    // subscription, so a new board rebuilds the bar once.
    if (m_subscribed) {
        return;
    }
    m_subscribed = true;
    // The subscription ends with this screen.
    VaroPainter2::NewBoardActivated.Subscribe(*this, [this] { ActivateButtons(); });
}

void UILayer_Game::OnDestroy() {
    VaroPainter2::NewBoardActivated.Unsubscribe(*this);
    m_subscribed = false;
}

void UILayer_Game::OnEnable() {
    Subscribe();
    // Must be set before the base OnEnable, whose Init reads it to decide whether the controls
    // lose their navigation.
    keepNavigation = false;
    UILayer::OnEnable();
    ShowCursor(device == InputDevice::Pad);
    lastOffset = {0.5f, 0.5f, 0.0f};
    cursorRect.Reset(nullptr);
    // The cursor is placed relative to its parent's size, so an image without a parent leaves
    // cursorRect null and PlaceCursor does nothing.
    if (SceneObject* image = cursor.Get(); image != nullptr && image->Parent() != nullptr) {
        cursorRect.Reset(image->Parent()->GetComponent<RectTransform>());
    }
    PlaceCursor();
    if (VaroPainter2* painter = VaroPainter2::Single()) {
        AdoptPlayControls(*painter);
    }
    ActivateButtons();
    SetInputsHero(true);
}

void UILayer_Game::OnDisable() {
    // Forgets a restart press and an open stroke, so a release that arrives after the page is
    // enabled again is not paired with a press made before.
    m_retryPressSeen = false;
    isDown = false;
}

// Hands this page's controls to the painter in place of those it holds. A control the painter
// already has is left alone, so enabling the page again does not overwrite its visibility. Play,
// undo and redo are shown while painting and restart while not, and ForceDisablePlay hides all
// four.
void UILayer_Game::AdoptPlayControls(VaroPainter2& painter) {
    auto adopt = [&](Ref<SceneObject>& painterControl, const Ref<SceneObject>& own, bool shown) {
        SceneObject* mine = own.Get();
        if (mine == nullptr || painterControl.Get() == mine) {
            return;
        }
        if (SceneObject* old = painterControl.Get()) {
            old->SetActive(false);
        }
        painterControl.Reset(mine);
        mine->SetActive(shown);
    };
    adopt(painter.BtnPlay, playControl, painter.IsPaintActive() && !painter.ForceDisablePlay());
    adopt(painter.BtnRestart, restartControl, !painter.IsPaintActive() && !painter.ForceDisablePlay());
    adopt(painter.BtnUndo, undoControl, painter.IsPaintActive() && !painter.ForceDisablePlay());
    adopt(painter.BtnRedo, redoControl, painter.IsPaintActive() && !painter.ForceDisablePlay());
}

void UILayer_Game::ActivateButtons() {
    VaroPainter2* painter = VaroPainter2::Single();
    HorizontalLayoutGroup* bar = painter != nullptr ? painter->PowerUIRoot.Get() : nullptr;
    if (bar == nullptr) {
        initiated = true;
        return;
    }
    powers.clear();
    const std::vector<Selectable*> controls = GameActions::GetComponentsHierarchy<Selectable>(bar->Object());
    // Index 0 is kept for the entry that resets the choice. A first control that has no power
    // button, or one with the power None, is that entry; otherwise a null placeholder goes in. A
    // bar of two powers gives {null, A, B}, one with a reset entry {reset, A, B}, so the first
    // power is at 1 in both cases.
    const bool hasResetEntry = !controls.empty() && [&] {
        const VaroPowerButton* power = controls.front()->Object().GetComponent<VaroPowerButton>();
        return power == nullptr || power->power == VaroPower::None;
    }();
    if (!hasResetEntry) {
        powers.emplace_back(nullptr);
    }
    for (Selectable* control : controls) {
        powers.emplace_back(control);
    }
    // Stays at -1 when no power is active, which SetButton and SetGameMode treat as no choice.
    currPosition = -1;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        if (const Selectable* control = powers[i].Get();
            control != nullptr && control->Object().ActiveInHierarchy()) {
            currPosition = static_cast<int>(i);
            break;
        }
    }
    for (std::size_t i = 0; i < powers.size(); ++i) {
        Selectable* control = powers[i].Get();
        // This method runs again for a new board and when the page is enabled; controls already
        // listened to are skipped, or one click would be handled several times.
        if (control == nullptr || std::any_of(m_listened.begin(), m_listened.end(),
                                              [&](const Ref<Selectable>& r) { return r.Get() == control; })) {
            continue;
        }
        auto* button = dynamic_cast<Button*>(control);
        if (button == nullptr) {
            Log::Warning("UILayer_Game: the power bar control " + control->Object().Name() +
                         " is not a button and cannot be chosen by a click");
            continue;
        }
        m_listened.emplace_back(control);
        // The listener belongs to the button and may outlive this screen, so it holds a Ref that
        // it checks at the click instead of a bare this.
        const Ref<UILayer_Game> self(this);
        const int index = static_cast<int>(i);
        // The kind follows the index, not the bar's state at the first gathering: a power
        // hidden on the first board is still a power on the next one.
        button->clicked.Listen([self, index] {
            UILayer_Game* screen = self.Get();
            if (screen == nullptr) {
                return;
            }
            if (index != 0) {
                screen->ButtonSelected(index);
                if (screen->device == InputDevice::Touch) {
                    screen->justClicked = true;
                }
            } else {
                // With index 0 chosen, SetButton returns early, so the reset is not undone by a
                // power being pressed again at the end of the frame.
                if (VaroPainter2* p = VaroPainter2::Single()) {
                    p->ResetSelection();
                }
                screen->ButtonSelected(index);
            }
        });
    }
    std::erase_if(m_listened, [](const Ref<Selectable>& r) { return !r; });
    initiated = true;
}

void UILayer_Game::Refresh(int index) {
    if (ValidIndex(index)) {
        if (Selectable* control = powers[static_cast<std::size_t>(index)].Get()) {
            control->SetEnabled(false);
            control->SetEnabled(true);
        }
    }
}

// Only moves the choice and drops the old control's look; SetButton presses the new control at the
// end of OnFrame.
void UILayer_Game::ButtonSelected(int index) {
    // With no valid choice yet the clicked power is adopted, so the first click always counts.
    if (!ValidIndex(index)) {
        return;
    }
    Refresh(currPosition);
    currPosition = index;
}

bool UILayer_Game::KeyChoiceStands() {
    const VaroPainter2* painter = VaroPainter2::Single();
    return painter != nullptr && painter->KeyChoiceStands();
}

// Presses the control at once, even while a number key's choice stands, which SetButton would
// respect.
void UILayer_Game::ChooseAt(int index) {
    if (ValidIndex(index)) {
        if (Selectable* control = powers[static_cast<std::size_t>(index)].Get()) {
            CallBackPointerDown::Invoke(&control->Object());
        }
    }
}

void UILayer_Game::SetButton() {
    // A number key's choice stands until the bar is used again.
    if (currPosition < 1 || currPosition >= static_cast<int>(powers.size()) || KeyChoiceStands()) {
        return;
    }
    Selectable* control = powers[static_cast<std::size_t>(currPosition)].Get();
    if (control == nullptr) {
        return;
    }
    // The selection is set only when it differs, since this runs in every frame, and not from
    // inside another selection change.
    if (EventSystem* events = EventSystem::Current();
        events != nullptr && !events->IsSelecting() && events->SelectedObject() != &control->Object()) {
        events->SetSelectedObject(&control->Object());
    }
    CallBackPointerDown::Invoke(&control->Object(), m_pressEveryFrame);
}

void UILayer_Game::SetGameMode(bool defaultPuzzle) {
    puzzleMode = defaultPuzzle;
    UpdateDevice();
    for (const Ref<SceneObject>& object : touchInterface) {
        if (SceneObject* o = object.Get()) {
            o->SetActive(false);
        }
    }
    // The move and action controls of the hero show only outside puzzle mode.
    SetInputsHero(!puzzleMode);
    m_retryPressSeen = false;
    if (!puzzleMode) {
        return;
    }
    if (currPosition > 0 && currPosition < static_cast<int>(powers.size()) && !KeyChoiceStands()) {
        if (Selectable* control = powers[static_cast<std::size_t>(currPosition)].Get()) {
            if (EventSystem* events = EventSystem::Current()) {
                events->ClearSelection();
            }
            control->Select();
            CallBackPointerDown::Invoke(&control->Object());
        }
    }
    if (device == InputDevice::Pad) {
        // Once OnEnable has cleared keepNavigation, this does no more than drop the selection made
        // above; SetButton selects the chosen power again in a later frame.
        ButtonNavigation(nullptr);
    }
}

void UILayer_Game::SetInputsHero(bool value) {
    for (const Ref<Selectable>* control : {&leftMove, &rightMove, &action}) {
        if (Selectable* c = control->Get()) {
            c->Object().SetActive(value);
        }
    }
}

void UILayer_Game::MovementSet(float value) {
    if (VaroHero* hero = VaroHero::Single()) {
        hero->MovementSet(value);
    }
}

void UILayer_Game::UseAction(bool pressed) {
    if (VaroHero* hero = VaroHero::Single()) {
        hero->UseAction(pressed);
    }
}

void UILayer_Game::PlayBoard() {
    if (!puzzleMode) {
        return;
    }
    if (SelectableSound* sound = selectablePlay.Get()) {
        sound->PlaySubmit();
    }
    if (VaroPainter2* painter = VaroPainter2::Single()) {
        painter->OnSwitchToAction();
    }
}

void UILayer_Game::UndoPaint() {
    if (VaroPainter2* painter = VaroPainter2::Single()) {
        painter->UndoPaint();
    }
}

void UILayer_Game::RedoPaint() {
    if (VaroPainter2* painter = VaroPainter2::Single()) {
        painter->RedoPaint();
    }
}

void UILayer_Game::RestartDown() {
    if (puzzleMode) {
        return;
    }
    // Only the press time is kept here; which retry it becomes is decided when RestartUp sees the
    // release.
    _retryTimer = Time::Now();
    m_retryPressSeen = true;
}

UILayer_Game::Retry UILayer_Game::RetryOnRelease(bool pressSeen, float pressedAt, float now) {
    // A release without its press (pressed in paint mode, or before the pause page) would read
    // an old press time and could clear the painted zones.
    if (!pressSeen) {
        return Retry::None;
    }
    // The limit itself counts as long: a release exactly k_QuickRetry after the press gives
    // WithoutPower.
    return now - pressedAt < k_QuickRetry ? Retry::Quick : Retry::WithoutPower;
}

void UILayer_Game::RestartUp() {
    if (puzzleMode) {
        return;
    }
    const Retry retry = RetryOnRelease(m_retryPressSeen, _retryTimer, Time::Now());
    // The press is used up before the painter is looked for, so a second release without a new
    // press gives None.
    m_retryPressSeen = false;
    VaroPainter2* painter = VaroPainter2::Single();
    if (painter == nullptr) {
        return;
    }
    if (retry == Retry::Quick) {
        painter->OnRetryQuick();
    } else if (retry == Retry::WithoutPower) {
        painter->OnRetryBoardWhitoutPower();
    }
}

void UILayer_Game::ShowCursor(bool shown) {
    // Called in every frame, so the object is touched only when its state has to change.
    if (SceneObject* image = cursor.Get(); image != nullptr && image->ActiveSelf() != shown) {
        image->SetActive(shown);
    }
}

void UILayer_Game::PlaceCursor() {
    SceneObject* image = cursor.Get();
    const RectTransform* area = cursorRect.Get();
    if (image == nullptr || area == nullptr) {
        return;
    }
    // The cursor stands where the viewport point it paints at is drawn.
    if (RectTransform* rect = image->GetComponent<RectTransform>()) {
        rect->SetAnchoredPosition({lastOffset.x * area->Width(), lastOffset.y * area->Height()});
    }
}

void UILayer_Game::MovePadCursor(Camera& camera) {
    const float width = camera.PixelWidth();
    const float height = camera.PixelHeight();
    const float big = std::max(width, height);
    const float small = std::min(width, height);
    const float ratio = small > 0.0f ? big / small : 1.0f;
    const float s = Sensibility();
    // A fully pushed stick at sensibility 0.5 gives 1 * 0.5 / 100 = 0.005, half a percent of the
    // viewport in a frame.
    const float h = Input::GetAxis(Named().horizontal) * s / 100.0f;
    const float v = Input::GetAxis(Named().vertical) * s / 100.0f;
    float dx = h;
    float dy = v;
    // The offsets are fractions of the viewport, so the shorter side needs the larger fraction for
    // equal speed on screen. At 1920 x 1080 and a step of 0.005, dx moves 0.005 * 1920 = 9.6
    // pixels and dy becomes 0.0089, which is also 9.6 pixels of 1080.
    if (height > width) {
        dx = ratio * h;
    } else {
        dy = ratio * v;
    }
    lastOffset.x = std::clamp(lastOffset.x + dx, 0.0f, 1.0f);
    lastOffset.y = std::clamp(lastOffset.y + dy, 0.0f, 1.0f);
    // The depth for ViewportToWorld: a camera at z = -10 gives 10, the distance from it to the
    // plane z = 0.
    lastOffset.z = -camera.GetTransform().Position().z;
    PlaceCursor();
}

// Raises a touch aim by offsetMax times a curve that is read with a triangle wave of the viewport
// height: 0 at the bottom and top edges, 1 in the middle. At vy = 0.3, k is 0, u is 0.3 and the
// curve is read at 0.6; at vy = 0.6, t is 0.1, k is 1, u is 0.4 and it is read at 0.8. Other
// devices get the aim back unchanged.
Vec3 UILayer_Game::Lifted(Vec3 aim, const Camera* camera) const {
    if (device != InputDevice::Touch || camera == nullptr) {
        return aim;
    }
    const float vy = camera->WorldToViewport(aim).y;
    const float t = std::fmod(vy, 0.5f);
    const auto k = static_cast<long>(std::floor(2.0f * vy));
    const float u = k % 2 == 0 ? t : 0.5f - t;
    aim.y += offsetMax * offsetCurve.Evaluate(2.0f * u);
    return aim;
}

void UILayer_Game::PaintFrame(VaroPainter2* painter, Camera* camera) {
    if (Input::GetButtonDown(Named().play)) {
        PlayBoard();
    }
    Vec3 aim{};
    // A pad without a camera takes the pointer branch too, where aim stays at the origin because a
    // conversion also needs the camera.
    const bool aimsByPointer = !(device == InputDevice::Pad && camera != nullptr);
    if (!aimsByPointer) {
        ShowCursor(true);
        MovePadCursor(*camera);
        if (Input::GetButtonDown(Named().powerNavigation)) {
            const float raw = Input::GetAxisRaw(Named().powerNavigation);
            const int next = raw < 0.0f   ? GetNextIndex(currPosition, false)
                             : raw > 0.0f ? GetNextIndex(currPosition, true)
                                          : currPosition;
            if (next != currPosition) {
                Refresh(currPosition);
                currPosition = next;
                // Comes before SetButton, which does nothing while a number key's choice stands.
                ChooseAt(currPosition); // a step on the bar is a use of it
                SetButton();
            }
        }
        aim = camera->ViewportToWorld(lastOffset);
        if (Input::GetButtonDown(Named().cancel) && painter != nullptr) {
            // Erase under the cursor, then choose the power that was chosen before.
            const bool byKey = painter->KeyChoiceStands();
            // Both values are read before the first OnEraser call, so the choice made before the
            // erase can be put back, by key or by bar.
            const VaroPower keyPower = painter->Session().ChosenPower();
            painter->OnEraser();
            painter->OnSelectDown(aim);
            painter->OnEraser();
            if (byKey) {
                painter->ChooseByKey(keyPower);
            } else {
                ChooseAt(currPosition);
            }
        }
    } else {
        ShowCursor(false);
    }
    const FingerState finger = FirstFinger();
    const bool down =
        Input::GetButtonDown(Named().submit) || Input::GetButtonDown(Named().select) || finger.down;
    const bool up = Input::GetButtonUp(Named().submit) || Input::GetButtonUp(Named().select) || finger.up;
    const bool held = Input::GetButton(Named().submit) || Input::GetButton(Named().select) || finger.held;
    // The aim and its lifted form cost camera work: worked out only in a frame that paints with
    // them (a press that starts a stroke, a stroke held or let go).
    const bool starts = painter != nullptr && down && !justClicked;
    // True when a lifted point will be used below. A finger landing gives down and held, so the
    // stroke starts and OnSelectStay follows in the same frame; in later frames the stroke must
    // already be open, so a button merely held from before paints nothing.
    const bool strokes =
        painter != nullptr && (down ? held && (isDown || !justClicked) : isDown && (up || held));
    if (aimsByPointer && camera != nullptr && (starts || strokes)) {
        Vec3 screen = StandaloneInputModuleCustom::LastPointerPosition();
        screen.z = -camera->GetTransform().Position().z;
        aim = camera->ScreenToWorld(screen);
    }
    const Vec3 lifted = strokes ? Lifted(aim, camera) : aim;
    if (painter != nullptr) {
        if (down) {
            // A tap that chose a bar power this frame is no stroke.
            if (!justClicked) {
                isDown = true;
                painter->OnSelectDown(aim);
            }
        } else if (up && isDown) {
            painter->OnSelectUp(lifted);
            isDown = false;
        }
        // If Submit is let go while Select is still held, the release above closes the stroke and
        // this test fails, so painting waits for a new press.
        if (held && isDown) {
            painter->OnSelectStay(lifted);
        }
    }
}

void UILayer_Game::OnFrame() {
    // Runs first, so the device tests below use the device of this frame.
    UILayer::OnFrame();
    VaroPainter2* painter = VaroPainter2::Single();
    if (painter != nullptr) {
        // With the pad in use the last pointer event says nothing about the cursor, so the painter
        // is given no object.
        painter->SetObjectUnderPointer(
            device == InputDevice::Pad ? nullptr : StandaloneInputModuleCustom::ObjectUnderPointer());
    }
    const VaroHero* hero = VaroHero::Single();
    const bool dying = hero != nullptr && hero->Dying();
    if (puzzleMode) {
        if (!dying) {
            PaintFrame(painter, LevelCamera());
        }
        // Cleared after PaintFrame has read it, so a click on the bar holds back one frame's press
        // and no later one.
        justClicked = false;
        SetButton();
        return;
    }
    // A stroke left open when painting ended is dropped here, so a button still held does not
    // carry it on when puzzle mode returns.
    isDown = false;
    if (device == InputDevice::Pad) {
        for (const Ref<SceneObject>& object : touchInterface) {
            if (SceneObject* o = object.Get()) {
                o->SetActive(true);
            }
        }
    }
    // The press is read before the release, so both falling in one frame are still paired.
    if (Input::GetButtonDown(Named().restart)) {
        RestartDown();
    }
    if (Input::GetButtonUp(Named().restart)) {
        RestartUp();
    }
    ShowCursor(false);
    justClicked = false;
    SetButton();
}

} // namespace varo
