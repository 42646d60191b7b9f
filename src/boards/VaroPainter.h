#pragma once

#include "boards/PaintSession.h"
#include "hero/VaroPower.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneSingleton.h"
#include "platform/render/Sprite.h"

#include <array>
#include <string>
#include <string_view>

namespace varo {

class Camera;
class Canvas;
class SceneObject;
class VaroPowerZone;

// The first paint-mode component, kept for scenes that carry it. It draws its own buttons in the
// immediate-mode pass and reads the mouse itself. Boards drive only VaroPainter2, so in a level
// nothing puts this one into paint mode: its play-mode buttons (RESTART, RETRY) and its keys are
// what a player meets.
//
// Its objects: the child "PowerModels" holds one model per power, named after the power (keep it
// inactive, or the models count as painted zones); its VaroPowerZone gives the button picture,
// and new zones are built from the template "PowerZone_" + power name, the model's data.
// The child "Painted" receives new zones; "UI/UI__RestartDialog" is the restart dialog's canvas.
class VaroPainter : public Component {
public:
    static constexpr std::string_view m_ModelsFolderName = "PowerModels";
    static constexpr std::string_view m_PaintedFolderName = "Painted";
    static constexpr std::string_view k_ZoneTemplatePrefix = "PowerZone_";
    static constexpr std::size_t k_PowerSlots = 11;
    static constexpr float k_EraseReach = 0.2f;
    static constexpr float k_BlurPainting = 0.0f; // tilt-shift blur area while painting
    static constexpr float k_BlurPlaying = 4.0f;

    // Scene data.
    Ref<SceneObject> WrongPlaceModel; // shown itself (not a copy) where a dragged zone overlaps
    float AllowOverlap = 1.0f;
    std::string GuiPowerText = "{0}x {1}"; // count (999 with infinite powers), power name
    std::string GuiEraserText = "ERASER";
    std::string GuiResetText = "RESET";
    std::string GuiLoadText = "LOAD";
    std::string GuiStartText = "START";
    std::string GuiRestartText = "RESTART";
    std::string GuiRetryText = "RETRY";

    // The painter that became active last, until it becomes inactive.
    static VaroPainter* Single() { return s_single.Get(); }

    bool IsPaintActive() const { return mPaintActive; }
    bool InifinitePowers() const { return m_session.InfinitePowers(); }
    const VaroAvailablePowerSetup& CurrentPowers() const { return m_session.CurrentCounts(); }
    const std::string& CurrentPowerModel() const { return m_session.ChosenModel(); }
    const PaintSession& Session() const { return m_session; }
    std::string GetPowerModel(VaroPower a_power) const;

    // Only copies the counts.
    void ResetPaintLevel(const VaroAvailablePowerSetup& setup);
    // Sharpens the view, glides to the paint camera, loads the board's paint file.
    void EnterPaintMode(Camera* a_zoomCamera);
    void ExitPaintMode();

    void SaveGame();
    void LoadGame();
    void DeleteAllPaintZones();
    void OnPressedRestart();
    void OnPressedRestartNo();
    void OnPressedRestartYes();
    void OnRetry();

    // The caption of a power's button.
    std::string PowerCaption(VaroPower a_power) const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void OnGui() override;

private:
    void HandleKeys();
    void HandleMouse();
    void PaintButtons();
    void PlayButtons();
    bool SelectedConflicts() const;
    void ShowMarker(const VaroPowerZone* conflicting);
    void SetBlur(float blurArea);
    void SetRestartDialog(bool shown);

    std::array<std::string, k_PowerSlots> m_PowerZoneModels{};
    std::array<SpriteHandle, k_PowerSlots> m_GuiTextures{};
    Ref<Canvas> m_RestartDialog;
    bool mPaintActive = false;
    PaintSession m_session{[this](VaroPower p) { return GetPowerModel(p); },
                           PaintSession::kFirstPainterShortcuts};

    static SceneSingleton<VaroPainter> s_single;
};

} // namespace varo
