#pragma once

#include "boards/PaintHistory.h"
#include "boards/PaintSession.h"
#include "hero/VaroPower.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Notice.h"
#include "platform/Ref.h"
#include "platform/SceneSingleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Sprite.h"
#include "platform/ui/UiEvents.h"
#include "progress/CubeSlots.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace varo {

class AudioSource;
class Camera;
class HorizontalLayoutGroup;
class SceneObject;
class UiImage;
class UiText;
class VaroPowerZone;

// The paint-mode controller of a level scene: the power bar and its counts, painting, dragging
// and erasing zones, refused drops, retries, the restart dialog, the cube slots and the keyboard
// shortcuts. It draws nothing itself; it switches objects of the level's interface on and off.
//
// Invariant: for every power, current count = board count - unprotected painted zones of that
// power, except for a zone dropped by ResetSelection while dragged (given back at the next reset).
class VaroPainter2 : public Component, public CubeSlots {
public:
    struct PowersUI {
        Ref<UiText> quantity;
        Ref<UiImage> img;
        Ref<SceneObject> rootPower;
    };

    static constexpr std::string_view m_PaintedFolderName = "Painted";
    static constexpr std::size_t k_PowerSlots = 11;
    static constexpr std::size_t k_MaxCubeSlots = 3;
    static constexpr float k_EraseReach = 0.2f;

    // Scene data.
    std::string WrongPlaceModel; // template names
    Ref<SceneObject> m_RestartDialog;
    std::vector<Ref<SceneObject>> BtnPaintActive;
    std::vector<Ref<SceneObject>> BtnPaintNotActive;
    Ref<HorizontalLayoutGroup> PowerUIRoot;
    std::string templateUiSpells;
    std::vector<SpriteHandle> spells;
    std::vector<std::string> m_PowerZoneModels;
    Ref<SceneObject> deleteSpellOutline;
    Ref<SceneObject> FxGrab;
    Ref<SceneObject> FxRelease;
    Ref<SceneObject> collectibleRoot;
    SpriteHandle CollectibleSilouette;
    SpriteHandle CollectibleImage;
    Ref<AudioSource> audioPower2d;
    ClipHandle audioGrab;
    ClipHandle audioRelease;
    ClipHandle audioDelete;
    Ref<SceneObject> BtnPlay;
    Ref<SceneObject> BtnRestart;
    // The undo and redo controls beside the bar, shown in paint mode (the game screen hands
    // over its own, as it does Play and Restart).
    Ref<SceneObject> BtnUndo;
    Ref<SceneObject> BtnRedo;
    // Other interface objects of the level (a clue button and its dialog): a stroke that starts
    // or goes on over them paints nothing, as over Play and Restart.
    std::vector<Ref<SceneObject>> NoPaintAreas;
    float AllowOverlap = 1.0f;
    bool EraseIfPresent = false; // kept in the data; nothing reads it
    bool LockInputs = false;

    // Raised when the hero crosses into a new board. Subscribers remove themselves when they go.
    static Notice<> NewBoardActivated;

    // The painter that became active last; without one, the first found in the loaded scenes.
    static VaroPainter2* Single();
    static void ActivateNewBoard();

    bool IsPaintActive() const { return mPaintActive; }
    bool isErasing() const { return _isErasing; }
    void SetErasing(bool value);
    bool InifinitePowers() const { return m_session.InfinitePowers(); }
    const VaroAvailablePowerSetup& InitialPowers() const { return m_session.InitialCounts(); }
    const VaroAvailablePowerSetup& CurrentPowers() const { return m_session.CurrentCounts(); }
    const std::string& CurrentPowerModel() const { return m_session.ChosenModel(); }
    const PaintSession& Session() const { return m_session; }
    VaroPowerZone* SelectedZone() const;
    SceneObject* WrongPlaceMarker() const { return modelWrongInstantiate.Get(); }
    const PowersUI& PowerButton(VaroPower p) const { return _powersUI[static_cast<std::size_t>(p)]; }
    int CubeConsumed() const { return cubeConsumeQt; }
    bool ForceDisablePlay() const { return forceDisablePlay; }

    // The interface object under the pointer, told by the screen's input handling each frame;
    // releases and holds over the controls are judged by it.
    void SetObjectUnderPointer(SceneObject* object) { m_objectUnderPointer.Reset(object); }

    void ResetPaintLevel(const VaroAvailablePowerSetup& setup);
    void EnterPaintMode(Camera* a_zoomCamera);
    void ExitPaintMode();
    void EnableUI();
    void DisableUI();

    // A press on the bar: chooses `p` while a count of it is left.
    void OnUseSpell(VaroPower p);
    // A number key: chooses `p` (None: no power) whatever its count. The choice stands until
    // the bar is pressed again, so the screen's per-frame re-choice of the bar power leaves it.
    void ChooseByKey(VaroPower p);
    bool KeyChoiceStands() const { return m_keyChoice; }
    void OnEraser();
    void OnSelectDown(Vec3 pos);
    void OnSelectStay(Vec3 pos);
    void OnSelectUp(Vec3 pos);
    void OnStartClick();
    void OnSwitchToAction();
    void OnRetryBoard();
    void OnRetryQuick();
    void OnRetryBoardWhitoutPower();
    void ResetSelection();
    void OnPressedRestart();
    void OnPressedRestartNo();
    void OnPressedRestartYes();
    // The last paint action of this board undone, or the last undone one done again (Ctrl+Z,
    // Ctrl+Y or Ctrl+Shift+Z, the "Undo" and "Redo" inputs, the controls beside the bar); only in
    // paint mode and never in the middle of a stroke.
    void UndoPaint();
    void RedoPaint();
    const PaintHistory& History() const { return m_history; }
    void OnCheat_FinishLevel();
    void OnCheat_Board();
    void DeleteAllPaintZones();
    // The board's paint file (F10, F11).
    void SaveGame();
    void LoadGame();
    std::string GetPowerModel(VaroPower a_power) const;

    void AddCubeForStart() override;
    void CollectCube() override;
    void UnCollectCube() override;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Start();
    // The play and restart controls never show while the introductory level is loaded.
    static bool IntroSceneLoaded();
    void SkipBoard();
    void BuildPowerBar();
    void AddCubeSlot();
    void SetCubeSlot(int index, const SpriteHandle& picture);
    bool UpdateSelectionValidity();
    bool PointerOver(bool barOnly) const;
    void PlayClip(const ClipHandle& clip);
    void ShowPlayControls(bool play, bool restart);
    void RefreshCounts();
    bool CanEditHistory() const;
    // The history belongs to the board in play: another board starts an empty one.
    void FollowBoard();
    void ReadHistoryInput();
    void RefreshHistoryButtons();

    bool init = false;
    bool forceDisablePlay = false;
    Ref<SceneObject> modelWrongInstantiate;
    std::array<PowersUI, k_PowerSlots> _powersUI{};
    bool _isErasing = false;
    int cubeConsumeQt = 0;
    bool mPaintActive = false;
    bool m_keyChoice = false; // the chosen power came from a number key
    PaintSession m_session{[this](VaroPower p) { return GetPowerModel(p); }, PaintSession::kScreenShortcuts};
    Ref<SceneObject> m_objectUnderPointer;
    PaintHistory m_history;
    Ref<SceneObject> m_historyBoard;
    // The zone the stroke under way holds: new (painted by it) or picked up at `m_strokeFrom`.
    Ref<VaroPowerZone> m_strokeZone;
    bool m_strokeNew = false;
    Vec3 m_strokeFrom{};

    static SceneSingleton<VaroPainter2, SingletonRules{.scanScenes = true}> _instance;
};

// The pointer-down callback of a power button: chooses its power on the painter.
class VaroPowerButton : public Component, public PointerDownHandler {
public:
    VaroPower power = VaroPower::None;
    void Press();
    void OnPointerDown(PointerEvent& event) override;
};

} // namespace varo
