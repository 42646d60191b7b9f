/*
 * Runs a self-contained paint mode: buttons are drawn in OnGui, keys and mouse are polled in
 * OnFrame, and a PaintSession holds the counts, the chosen model and the dragged zone.
 * mPaintActive selects the button set and decides whether the mouse is read. Entering loads the
 * saved paint and hands the follow camera its blend target. Leaving does not save, so the START
 * button and the Return key call SaveGame first. An empty chosen model means the eraser.
 */
#include "boards/VaroPainter.h"

#include "camera/VaroCamera.h"
#include "camera/VaroManageCamera.h"
#include "hero/VaroPowerZone.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/app/AppServices.h"
#include "platform/effects/ImageEffects.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gui.h"

namespace varo {

SceneSingleton<VaroPainter> VaroPainter::s_single;

VARO_REGISTER_COMPONENT(VaroPainter) {
    type.Field("WrongPlaceModel", &VaroPainter::WrongPlaceModel)
        .Field("AllowOverlap", &VaroPainter::AllowOverlap)
        .Field("GuiPowerText", &VaroPainter::GuiPowerText)
        .Field("GuiEraserText", &VaroPainter::GuiEraserText)
        .Field("GuiResetText", &VaroPainter::GuiResetText)
        .Field("GuiLoadText", &VaroPainter::GuiLoadText)
        .Field("GuiStartText", &VaroPainter::GuiStartText)
        .Field("GuiRestartText", &VaroPainter::GuiRestartText)
        .Field("GuiRetryText", &VaroPainter::GuiRetryText)
        .Operation("SaveGame", &VaroPainter::SaveGame)
        .Operation("LoadGame", &VaroPainter::LoadGame)
        .Operation("DeleteAllPaintZones", &VaroPainter::DeleteAllPaintZones)
        .Operation("ExitPaintMode", &VaroPainter::ExitPaintMode)
        .Operation("OnPressedRestart", &VaroPainter::OnPressedRestart)
        .Operation("OnPressedRestartNo", &VaroPainter::OnPressedRestartNo)
        .Operation("OnPressedRestartYes", &VaroPainter::OnPressedRestartYes)
        .Operation("OnRetry", &VaroPainter::OnRetry);
}

namespace {

constexpr int kInfiniteCount = 999;

// Power values index the arrays of k_PowerSlots entries directly, so the value of a bar power must
// stay below 11.
std::size_t Slot(VaroPower p) {
    return static_cast<std::size_t>(p);
}

// "{0}" and "{1}" of the format replaced by the two values.
std::string Format(std::string text, const std::string& first, const std::string& second) {
    for (const auto& [mark, value] :
         {std::pair{std::string("{0}"), first}, std::pair{std::string("{1}"), second}}) {
        // The search goes on behind the inserted value, so a value that contains its own mark
        // cannot loop for ever. With "3" and "abc", "{0}x {1}" becomes "3x {1}" and then "3x abc".
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size())) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

VaroCamera* MainFollowCamera() {
    // Null without a main camera or without a VaroCamera on it; the callers then leave out the
    // blend.
    Camera* mainCamera = VaroManageCamera::Single().GetMainCamera();
    return mainCamera != nullptr ? mainCamera->Object().GetComponent<VaroCamera>() : nullptr;
}

} // namespace

void VaroPainter::OnCreate() {
    m_session.Attach(&Object(), Object().FindChild(m_PaintedFolderName));
    if (SceneObject* ui = Object().FindChild("UI")) {
        if (SceneObject* dialog = ui->FindChild("UI__RestartDialog")) {
            m_RestartDialog.Reset(dialog->GetComponent<Canvas>());
        }
    }
    SceneObject* models = Object().FindChild(m_ModelsFolderName);
    for (VaroPower p : kBarPowers) {
        SceneObject* model = models != nullptr ? models->FindChild(PowerName(p)) : nullptr;
        // A power without a model keeps an empty template name and no picture. PaintButtons tests
        // for that empty name before it marks a power as chosen.
        if (model == nullptr) {
            continue;
        }
        m_PowerZoneModels[Slot(p)] = std::string(k_ZoneTemplatePrefix) + PowerName(p);
        if (const VaroPowerZone* zone = model->GetComponent<VaroPowerZone>()) {
            m_GuiTextures[Slot(p)] = zone->m_GuiTexture;
        }
    }
}

void VaroPainter::OnEnable() {
    // The last painter to become active takes the place.
    s_single.Record(this);
}

void VaroPainter::OnDisable() {
    s_single.Release(*this);
}

std::string VaroPainter::GetPowerModel(VaroPower a_power) const {
    const std::size_t slot = Slot(a_power);
    return slot < m_PowerZoneModels.size() ? m_PowerZoneModels[slot] : std::string();
}

void VaroPainter::ResetPaintLevel(const VaroAvailablePowerSetup& setup) {
    m_session.ResetCounts(setup);
}

void VaroPainter::SetBlur(float blurArea) {
    // Without a main camera or a TiltShift on it the view simply stays as it is.
    if (Camera* mainCamera = VaroManageCamera::Single().GetMainCamera()) {
        if (TiltShift* blur = mainCamera->Object().GetComponent<TiltShift>()) {
            blur->blurArea = blurArea;
        }
    }
}

void VaroPainter::EnterPaintMode(Camera* a_zoomCamera) {
    SetBlur(k_BlurPainting);
    if (VaroCamera* follow = MainFollowCamera()) {
        follow->m_BlendCamera.Reset(a_zoomCamera);
    }
    LoadGame();
    mPaintActive = true;
}

void VaroPainter::ExitPaintMode() {
    SetBlur(k_BlurPlaying);
    if (VaroCamera* follow = MainFollowCamera()) {
        follow->m_BlendCamera.Reset(nullptr);
    }
    // From the next OnGui the play buttons replace the paint buttons, and the mouse no longer
    // paints.
    mPaintActive = false;
}

void VaroPainter::SaveGame() {
    m_session.SavePaint();
}

void VaroPainter::LoadGame() {
    m_session.LoadPaint();
}

void VaroPainter::DeleteAllPaintZones() {
    PaintSession::DeleteAllPaintZones();
}

void VaroPainter::SetRestartDialog(bool shown) {
    if (Canvas* dialog = m_RestartDialog.Get()) {
        dialog->SetEnabled(shown);
    }
}

void VaroPainter::OnPressedRestart() {
    SetRestartDialog(true);
}

void VaroPainter::OnPressedRestartNo() {
    SetRestartDialog(false);
}

void VaroPainter::OnPressedRestartYes() {
    SetRestartDialog(false);
    m_session.RequestRestart();
}

void VaroPainter::OnRetry() {
    PaintSession::RequestRetry();
}

std::string VaroPainter::PowerCaption(VaroPower a_power) const {
    // Infinite powers show a fixed 999 instead of the remaining count.
    const int count =
        m_session.InfinitePowers() ? kInfiniteCount : m_session.CurrentCounts().GetPower(a_power);
    return Format(GuiPowerText, std::to_string(count), PowerName(a_power));
}

void VaroPainter::OnFrame() {
    // Keys come first: when Return ends paint mode, the mouse is no longer read in the same frame.
    HandleKeys();
    if (mPaintActive) {
        HandleMouse();
    }
}

void VaroPainter::HandleKeys() {
    // The shortcuts work outside paint mode too; of the keys below, only Return depends on it.
    for (const PaintShortcut& shortcut : m_session.Shortcuts()) {
        if (Input::GetKeyDown(shortcut.key)) {
            m_session.Apply(shortcut);
        }
    }
    if (mPaintActive && Input::GetKeyDown(Key::Return)) {
        SaveGame();
        ExitPaintMode();
    }
    if (Input::GetKeyDown(Key::Escape)) {
        AppServices::Quit();
    }
}

bool VaroPainter::SelectedConflicts() const {
    const VaroPowerZone* dragged = m_session.Selected();
    return dragged != nullptr && PaintSession::Conflicts(*dragged, AllowOverlap);
}

void VaroPainter::ShowMarker(const VaroPowerZone* conflicting) {
    SceneObject* marker = WrongPlaceModel.Get();
    if (marker == nullptr) {
        return;
    }
    // The marker is moved before it is switched on, so it never appears at its previous place. A
    // null zone only hides it.
    if (conflicting != nullptr) {
        marker->GetTransform().SetPosition(conflicting->GetTransform().Position());
    }
    marker->SetActive(conflicting != nullptr);
}

void VaroPainter::HandleMouse() {
    const Vec3 pointer = Input::PointerPosition();
    // The top tenth of the screen belongs to the buttons.
    if (static_cast<int>(pointer.y) >= Gui::ScreenHeight() * 18 / 20) {
        // On a screen 1080 pixels high the limit is 1080 * 18 / 20 = 972, so a pointer at 971
        // still paints and one at 972 does not.
        return;
    }
    const Camera* camera = Camera::Main();
    if (camera == nullptr) {
        return;
    }
    // On the zones' plane, z = 0.
    Vec3 pos = camera->ScreenToWorld({pointer.x, pointer.y, -camera->GetTransform().Position().z});
    // The depth given above is the camera's distance from that plane, 10 for a camera at z = -10.
    // Setting z here keeps the point exactly on it, whatever rounding the conversion leaves.
    pos.z = 0.0f;

    // Protected zones are not spared here: this painter predates them.
    if (Input::GetMouseButtonDown(0)) {
        // With the eraser chosen a press removes a zone; with a power chosen it first tries to
        // take hold of an existing zone, and the held-button step below paints a new one if there
        // is nothing to drag.
        if (m_session.ChosenModel().empty()) {
            m_session.EraseAt(pos, k_EraseReach, PaintSession::Protection::Ignore);
        } else {
            m_session.PickUpAt(pos, PaintSession::Protection::Ignore);
        }
    }
    if (Input::GetMouseButton(0)) {
        // The spin is drawn only for a zone that can be paid for, as the random sequence is shared.
        if (!m_session.DragTo(pos) && m_session.CanPaintChosen()) {
            // Turns about the z axis only, so the zone stays flat in the painting plane.
            const Quat spin = Quat::AngleAxis(Random::Range(0.0f, 360.0f), {0.0f, 0.0f, 1.0f});
            m_session.PaintChosen(pos, spin);
        }
        // Tested again in every frame of the drag, so the marker follows the zone and goes away
        // once the overlap ends.
        ShowMarker(SelectedConflicts() ? m_session.Selected() : nullptr);
    }
    if (Input::GetMouseButtonUp(0)) {
        // Only an overlapping drop is refused: no board-bounds or interface test here.
        if (SelectedConflicts()) {
            // Must come before ClearSelection, which would leave no selected zone to discard.
            m_session.DiscardSelected();
        }
        m_session.ClearSelection();
        ShowMarker(nullptr);
    }
}

void VaroPainter::OnGui() {
    if (mPaintActive) {
        PaintButtons();
    } else {
        PlayButtons();
    }
}

void VaroPainter::PaintButtons() {
    const auto width = static_cast<float>(Gui::ScreenWidth());
    // Buttons are sized from the screen width: 1000 pixels give squares of 50.
    const float side = width * 0.05f;
    const auto square = [&](float x) { return GuiRect{x, 10.0f, side, side}; };

    if (Gui::Button(square(0.0f), GuiEraserText, m_session.ChosenModel().empty())) {
        m_session.Choose(VaroPower::None);
    }
    for (VaroPower p : kBarPowers) {
        // Tests the initial count, not the current one, so a power that has been used up keeps its
        // button and shows 0.
        if (m_session.InitialCounts().GetPower(p) == 0 && !m_session.InfinitePowers()) {
            continue;
        }
        // The power's value sets its place: on a width of 1000, value 3 lands at (0.15 + 0.2) *
        // 1000 = 350. A power that is left out leaves a gap, and the others do not move.
        const GuiRect rect = square((static_cast<float>(p) * 0.05f + 0.2f) * width);
        const std::string model = GetPowerModel(p);
        // The test for an empty name keeps a power without a model from being highlighted while
        // the eraser, also an empty name, is chosen.
        const bool chosen = !model.empty() && model == m_session.ChosenModel();
        const bool clicked = Gui::Button(rect, m_GuiTextures[Slot(p)].Get(), PowerCaption(p), chosen);
        if (clicked || Gui::PressedInside(rect)) {
            m_session.Choose(p);
        }
    }
    if (Gui::Button(square(0.85f * width), GuiResetText)) {
        OnPressedRestart();
    }
    if (Gui::Button(square(0.9f * width), GuiStartText)) {
        SaveGame();
        ExitPaintMode();
    }
}

void VaroPainter::PlayButtons() {
    const auto width = static_cast<float>(Gui::ScreenWidth());
    const float side = width * 0.05f;
    if (Gui::Button({0.9f * width, 10.0f, side, side}, GuiRestartText)) {
        // Without a dialog in the scene there is nobody to ask, so the restart is requested at
        // once.
        if (m_RestartDialog) {
            OnPressedRestart();
        } else {
            OnPressedRestartYes();
        }
    }
    if (Gui::Button({0.85f * width, 10.0f, side, side}, GuiRetryText)) {
        OnRetry();
    }
}

} // namespace varo
