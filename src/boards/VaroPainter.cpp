#include "boards/VaroPainter.h"

#include "boards/BoardPaintFile.h"
#include "boards/PaintedZones.h"
#include "boards/VaroBoard.h"
#include "camera/VaroCamera.h"
#include "camera/VaroManageCamera.h"
#include "flow/VaroManageLevels.h"
#include "hero/VaroPowerZone.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/StaticState.h"
#include "platform/TypeRegistry.h"
#include "platform/app/AppServices.h"
#include "platform/effects/ImageEffects.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gui.h"

namespace varo {

Ref<VaroPainter> VaroPainter::s_single;
const bool VaroPainter::s_resetHook = StaticState::OnReset([] { s_single.Reset(nullptr); });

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

constexpr VaroPower kFirstPower = VaroPower::Dash;
constexpr VaroPower kLastPower = VaroPower::Heavy;
constexpr int kInfiniteCount = 999;

template <class F>
void ForEachPower(F&& visit) {
    for (auto p = static_cast<int>(kFirstPower); p <= static_cast<int>(kLastPower); ++p) {
        visit(static_cast<VaroPower>(p));
    }
}

std::size_t Slot(VaroPower p) {
    return static_cast<std::size_t>(p);
}

// "{0}" and "{1}" of the format replaced by the two values.
std::string Format(std::string text, const std::string& first, const std::string& second) {
    for (const auto& [mark, value] :
         {std::pair{std::string("{0}"), first}, std::pair{std::string("{1}"), second}}) {
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size())) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

void ReloadThroughLevelManager(VaroManageLevels& levels, bool separateKinds) {
    auto reload = [] {
        if (VaroManageLevels* manager = VaroManageLevels::Single()) {
            manager->ReloadCurrentLevel();
        }
    };
    if (separateKinds) {
        levels.Transition_Callback(reload, VaroManageLevels::ETransition::None,
                                   VaroManageLevels::ETransition::None);
    } else {
        levels.Transition_Callback(reload, VaroManageLevels::ETransition::None);
    }
}

VaroCamera* MainFollowCamera() {
    Camera* mainCamera = VaroManageCamera::Single().GetMainCamera();
    return mainCamera != nullptr ? mainCamera->Object().GetComponent<VaroCamera>() : nullptr;
}

} // namespace

void VaroPainter::OnCreate() {
    m_PaintedFolder.Reset(Object().FindChild(m_PaintedFolderName));
    if (SceneObject* ui = Object().FindChild("UI")) {
        if (SceneObject* dialog = ui->FindChild("UI__RestartDialog")) {
            m_RestartDialog.Reset(dialog->GetComponent<Canvas>());
        }
    }
    SceneObject* models = Object().FindChild(m_ModelsFolderName);
    ForEachPower([&](VaroPower p) {
        SceneObject* model = models != nullptr ? models->FindChild(PowerName(p)) : nullptr;
        if (model == nullptr) {
            return;
        }
        m_PowerZoneModels[Slot(p)] = std::string(k_ZoneTemplatePrefix) + PowerName(p);
        if (const VaroPowerZone* zone = model->GetComponent<VaroPowerZone>()) {
            m_GuiTextures[Slot(p)] = zone->m_GuiTexture;
        }
    });
}

void VaroPainter::OnEnable() {
    s_single.Reset(this);
}

void VaroPainter::OnDisable() {
    if (s_single.Get() == this) {
        s_single.Reset(nullptr);
    }
}

std::string VaroPainter::GetPowerModel(VaroPower a_power) const {
    const std::size_t slot = Slot(a_power);
    return slot < m_PowerZoneModels.size() ? m_PowerZoneModels[slot] : std::string();
}

void VaroPainter::ResetPaintLevel(const VaroAvailablePowerSetup& setup) {
    mInitialPowersCount = setup;
    mCurrentPowersCount = setup;
}

void VaroPainter::SetBlur(float blurArea) {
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
    mPaintActive = false;
}

void VaroPainter::SaveGame() {
    BoardPaintFile::SaveGame(Object().GetScene(), mCurrentPowersCount);
}

void VaroPainter::LoadGame() {
    const BoardPaintFile::Painter into{[this](VaroPower p) { return GetPowerModel(p); },
                                       [this] { return mInitialPowersCount; }, m_PaintedFolder.Get()};
    if (std::optional<VaroAvailablePowerSetup> counts = BoardPaintFile::LoadGame(Object().GetScene(), into)) {
        mCurrentPowersCount = *counts;
    }
}

void VaroPainter::DeleteAllPaintZones() {
    PaintedZones::DestroyAll();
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
    BoardPaintFile::DeleteGameSave(Object().GetScene());
    if (VaroManageLevels* levels = VaroManageLevels::Single()) {
        ReloadThroughLevelManager(*levels, true);
        return;
    }
    VaroBoard::ReloadSceneAtRespawn();
}

void VaroPainter::OnRetry() {
    if (VaroManageLevels* levels = VaroManageLevels::Single()) {
        ReloadThroughLevelManager(*levels, false);
        return;
    }
    VaroBoard::ReloadSceneAtRespawn();
}

void VaroPainter::ChoosePower(VaroPower a_power) {
    m_CurrentPowerModel = a_power == VaroPower::None ? std::string() : GetPowerModel(a_power);
}

std::string VaroPainter::PowerCaption(VaroPower a_power) const {
    const int count = mInifinitePowers ? kInfiniteCount : mCurrentPowersCount.GetPower(a_power);
    return Format(GuiPowerText, std::to_string(count), PowerName(a_power));
}

void VaroPainter::OnFrame() {
    HandleKeys();
    if (mPaintActive) {
        HandleMouse();
    }
}

void VaroPainter::HandleKeys() {
    if (Input::GetKeyDown(Key::F10)) {
        SaveGame();
    }
    if (Input::GetKeyDown(Key::F11)) {
        LoadGame();
    }
    if (Input::GetKeyDown(Key::P)) {
        mInifinitePowers = !mInifinitePowers;
    }
    if (mPaintActive && Input::GetKeyDown(Key::Return)) {
        SaveGame();
        ExitPaintMode();
    }
    static constexpr std::pair<Key, VaroPower> kShortcuts[] = {
        {Key::Digit1, VaroPower::None},     {Key::Digit2, VaroPower::Dash},
        {Key::Digit3, VaroPower::Fire},     {Key::Digit4, VaroPower::Bareer},
        {Key::Digit5, VaroPower::Jet},      {Key::Digit6, VaroPower::Grenade},
        {Key::Digit7, VaroPower::Teleport}, {Key::Digit8, VaroPower::InstantStop}};
    for (const auto& [key, power] : kShortcuts) {
        if (Input::GetKeyDown(key)) {
            ChoosePower(power);
        }
    }
    if (Input::GetKeyDown(Key::Escape)) {
        AppServices::Quit();
    }
}

bool VaroPainter::Conflicts(const VaroPowerZone& zone) const {
    return VaroPowerZone::GetPaintedPowerZoneAt(zone.GetTransform().Position(), zone.Radius - AllowOverlap,
                                                &zone) != nullptr;
}

void VaroPainter::ShowMarker(const VaroPowerZone* conflicting) {
    SceneObject* marker = WrongPlaceModel.Get();
    if (marker == nullptr) {
        return;
    }
    if (conflicting != nullptr) {
        marker->GetTransform().SetPosition(conflicting->GetTransform().Position());
    }
    marker->SetActive(conflicting != nullptr);
}

void VaroPainter::HandleMouse() {
    const Vec3 pointer = Input::PointerPosition();
    // The top tenth of the screen belongs to the buttons.
    if (static_cast<int>(pointer.y) >= Gui::ScreenHeight() * 18 / 20) {
        return;
    }
    const Camera* camera = Camera::Main();
    if (camera == nullptr) {
        return;
    }
    // On the zones' plane, z = 0.
    Vec3 pos = camera->ScreenToWorld({pointer.x, pointer.y, -camera->GetTransform().Position().z});
    pos.z = 0.0f;

    if (Input::GetMouseButtonDown(0)) {
        if (m_CurrentPowerModel.empty()) {
            if (VaroPowerZone* zone = VaroPowerZone::GetPowerZoneAt(pos, k_EraseReach)) {
                mCurrentPowersCount.ModifyPower(zone->Power, 1);
                PaintedZones::Destroy(*zone);
            }
        } else if (VaroPowerZone* zone = VaroPowerZone::GetPowerZoneAt(pos, 0.0f)) {
            mSelectedZone.Reset(zone);
            mSelectedZoneOffset = zone->GetTransform().Position() - pos;
        }
    }
    if (Input::GetMouseButton(0)) {
        if (VaroPowerZone* dragged = mSelectedZone.Get()) {
            dragged->GetTransform().SetPosition(pos + mSelectedZoneOffset);
        } else if (!m_CurrentPowerModel.empty()) {
            VaroPower power = VaroPower::None;
            ForEachPower([&](VaroPower p) {
                if (power == VaroPower::None && GetPowerModel(p) == m_CurrentPowerModel) {
                    power = p;
                }
            });
            if (mCurrentPowersCount.GetPower(power) > 0) {
                const Quat spin = Quat::AngleAxis(Random::Range(0.0f, 360.0f), {0.0f, 0.0f, 1.0f});
                if (VaroPowerZone* zone =
                        PaintedZones::Create(m_CurrentPowerModel, pos, spin, m_PaintedFolder.Get())) {
                    mCurrentPowersCount.ModifyPower(zone->Power, -1);
                    mSelectedZone.Reset(zone);
                    mSelectedZoneOffset = Vec3{};
                }
            }
        }
        const VaroPowerZone* dragged = mSelectedZone.Get();
        ShowMarker(dragged != nullptr && Conflicts(*dragged) ? dragged : nullptr);
    }
    if (Input::GetMouseButtonUp(0)) {
        // Only an overlapping drop is refused: no board-bounds or interface test here.
        if (VaroPowerZone* zone = mSelectedZone.Get(); zone != nullptr && Conflicts(*zone)) {
            mCurrentPowersCount.ModifyPower(zone->Power, 1);
            PaintedZones::Destroy(*zone);
        }
        mSelectedZone.Reset(nullptr);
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
    const float side = width * 0.05f;
    const auto square = [&](float x) { return GuiRect{x, 10.0f, side, side}; };

    if (Gui::Button(square(0.0f), GuiEraserText, m_CurrentPowerModel.empty())) {
        ChoosePower(VaroPower::None);
    }
    ForEachPower([&](VaroPower p) {
        if (mInitialPowersCount.GetPower(p) == 0 && !mInifinitePowers) {
            return;
        }
        const GuiRect rect = square((static_cast<float>(p) * 0.05f + 0.2f) * width);
        const std::string& model = GetPowerModel(p);
        const bool chosen = !model.empty() && model == m_CurrentPowerModel;
        const bool clicked = Gui::Button(rect, m_GuiTextures[Slot(p)].Get(), PowerCaption(p), chosen);
        if (clicked || Gui::PressedInside(rect)) {
            ChoosePower(p);
        }
    });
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
