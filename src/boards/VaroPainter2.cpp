/*
 * Runs the paint mode that the boards open: it builds a button per bar power, turns pointer
 * strokes into zones painted, moved or erased through a PaintSession, and keeps the undo history
 * and the shown counts in step. A stroke passes through OnSelectDown, OnSelectStay and OnSelectUp,
 * which share the m_stroke fields, and the history is written when a zone is erased or dropped.
 * The history belongs to one board, and FollowBoard empties it when the current board changes.
 * Start does the one-time set-up and may run before the first frame, because the cube calls ask
 * for it too.
 */
#include "boards/VaroPainter2.h"

#include "boards/VaroBoard.h"
#include "boards/VaroBoardEnd.h"
#include "boards/VaroEndLevel.h"
#include "camera/VaroCamera.h"
#include "camera/VaroManageCamera.h"
#include "effects/VaroFx.h"
#include "hero/VaroHero.h"
#include "hero/VaroPowerZone.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/app/Advertisements.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiGraphic.h"
#include "progress/VaroCollectibles.h"

#include <algorithm>

namespace varo {

Notice<> VaroPainter2::NewBoardActivated;
SceneSingleton<VaroPainter2, SingletonRules{.scanScenes = true}> VaroPainter2::_instance;
// The level's pick-ups report their cubes to the painter in play.
[[maybe_unused]] static const bool s_cubeSlots =
    CubeSlots::SetFinder([]() -> CubeSlots* { return VaroPainter2::Single(); });

VARO_REGISTER_COMPONENT(VaroPainter2) {
    type.Field("WrongPlaceModel", &VaroPainter2::WrongPlaceModel)
        .Field("m_RestartDialog", &VaroPainter2::m_RestartDialog)
        .Field("BtnPaintActive", &VaroPainter2::BtnPaintActive)
        .Field("BtnPaintNotActive", &VaroPainter2::BtnPaintNotActive)
        .Field("PowerUIRoot", &VaroPainter2::PowerUIRoot)
        .Field("templateUiSpells", &VaroPainter2::templateUiSpells)
        .Field("spells", &VaroPainter2::spells)
        .Field("m_PowerZoneModels", &VaroPainter2::m_PowerZoneModels)
        .Field("deleteSpellOutline", &VaroPainter2::deleteSpellOutline)
        .Field("FxGrab", &VaroPainter2::FxGrab)
        .Field("FxRelease", &VaroPainter2::FxRelease)
        .Field("collectibleRoot", &VaroPainter2::collectibleRoot)
        .Field("CollectibleSilouette", &VaroPainter2::CollectibleSilouette)
        .Field("CollectibleImage", &VaroPainter2::CollectibleImage)
        .Field("audioPower2d", &VaroPainter2::audioPower2d)
        .Field("audioGrab", &VaroPainter2::audioGrab)
        .Field("audioRelease", &VaroPainter2::audioRelease)
        .Field("audioDelete", &VaroPainter2::audioDelete)
        .Field("BtnPlay", &VaroPainter2::BtnPlay)
        .Field("BtnRestart", &VaroPainter2::BtnRestart)
        .Field("NoPaintAreas", &VaroPainter2::NoPaintAreas)
        .Field("AllowOverlap", &VaroPainter2::AllowOverlap)
        .Field("EraseIfPresent", &VaroPainter2::EraseIfPresent)
        .Field("LockInputs", &VaroPainter2::LockInputs)
        .Operation("OnStartClick", &VaroPainter2::OnStartClick)
        .Operation("OnSwitchToAction", &VaroPainter2::OnSwitchToAction)
        .Operation("OnEraser", &VaroPainter2::OnEraser)
        .Operation("OnRetryBoard", &VaroPainter2::OnRetryBoard)
        .Operation("OnRetryQuick", &VaroPainter2::OnRetryQuick)
        .Operation("OnRetryBoardWhitoutPower", &VaroPainter2::OnRetryBoardWhitoutPower)
        .Operation("ResetSelection", &VaroPainter2::ResetSelection)
        .Operation("OnPressedRestart", &VaroPainter2::OnPressedRestart)
        .Operation("OnPressedRestartNo", &VaroPainter2::OnPressedRestartNo)
        .Operation("OnPressedRestartYes", &VaroPainter2::OnPressedRestartYes)
        .Operation("OnCheat_FinishLevel", &VaroPainter2::OnCheat_FinishLevel)
        .Operation("OnCheat_Board", &VaroPainter2::OnCheat_Board)
        .Operation("DeleteAllPaintZones", &VaroPainter2::DeleteAllPaintZones)
        .Operation("SaveGame", &VaroPainter2::SaveGame)
        .Operation("LoadGame", &VaroPainter2::LoadGame);
}

VARO_REGISTER_COMPONENT(VaroPowerButton) {
    type.Field("power", &VaroPowerButton::power).Operation("Press", &VaroPowerButton::Press);
}

// The painter is looked up at each press rather than stored, so the button follows whichever
// painter is in play and does nothing without one.
void VaroPowerButton::Press() {
    if (VaroPainter2* painter = VaroPainter2::Single()) {
        painter->OnUseSpell(power);
    }
}

// Acts on the press, not on the release, so the power is already chosen when the same drag leaves
// the bar and OnSelectStay starts painting.
void VaroPowerButton::OnPointerDown(PointerEvent& /*event*/) {
    Press();
}

namespace {

// Accepts null, so the callers need not test for objects that the scene leaves out.
void SetShown(SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
    SetShown(object.Get(), shown);
}

// Zones that never count and can never be moved or erased.
constexpr auto kSpareProtected = PaintSession::Protection::Spare;

} // namespace

VaroPainter2* VaroPainter2::Single() {
    return _instance.Get();
}

// Static, so a board's end trigger can announce the change without having a painter at hand.
void VaroPainter2::ActivateNewBoard() {
    NewBoardActivated.Publish();
}

VaroPowerZone* VaroPainter2::SelectedZone() const {
    return m_session.Selected();
}

// The outline is switched only when the state changes; repeated calls with the same value do not
// touch the object.
void VaroPainter2::SetErasing(bool value) {
    if (value == _isErasing) {
        return;
    }
    _isErasing = value;
    SetShown(deleteSpellOutline, value);
}

void VaroPainter2::OnCreate() {
    m_session.Attach(&Object(), Object().FindChild(m_PaintedFolderName));
}

void VaroPainter2::OnEnable() {
    // The last painter to become active takes the place.
    _instance.Record(this);
    BuildPowerBar();
    // A board may have come up before this painter (an earlier object of the scene asked for
    // it): its counts go onto the new buttons.
    if (mPaintActive) {
        // The buttons were just built from the template, so their texts and visibility have to be
        // set again from the session's counts.
        ResetPaintLevel(m_session.InitialCounts());
    }
}

void VaroPainter2::OnDisable() {
    _instance.Release(*this);
}

void VaroPainter2::BuildPowerBar() {
    // Enabled again: the buttons of the last time go, so the bar never holds two of a power.
    for (PowersUI& slot : _powersUI) {
        if (SceneObject* old = slot.rootPower.Get()) {
            SceneObject::DestroyImmediate(old);
        }
    }
    // Emptied before the early return below, so without a bar or a template no slot still refers
    // to a destroyed button.
    _powersUI = {};
    HorizontalLayoutGroup* bar = PowerUIRoot.Get();
    if (bar == nullptr || templateUiSpells.empty()) {
        return;
    }
    SceneObject& barObject = bar->Object();
    for (VaroPower p : kBarPowers) {
        InstantiateOptions options;
        options.parent = &barObject;
        options.name = PowerName(p);
        SceneObject* button = SceneLoader::Instantiate(templateUiSpells, options);
        // A button that cannot be made leaves its slot empty; the methods that use the slots test
        // for that.
        if (button == nullptr) {
            continue;
        }
        VaroPowerButton* press = button->GetComponent<VaroPowerButton>();
        // A template without a VaroPowerButton gets one here, so each button knows its power and
        // can report a press.
        if (press == nullptr) {
            press = &button->AddComponent<VaroPowerButton>();
        }
        press->power = p;
        PowersUI& slot = _powersUI[static_cast<std::size_t>(p)];
        slot.rootPower.Reset(button);
        if (UiImage* image = button->GetComponent<UiImage>()) {
            const auto index = static_cast<std::size_t>(p);
            // The sprites are listed by power value. A list that is too short leaves the
            // template's own picture on the button.
            if (index < spells.size()) {
                image->SetSprite(spells[index]);
            }
            button->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
            slot.img.Reset(image);
        }
        slot.quantity.Reset(button->GetComponentInChildren<UiText>(true));
    }
    // Taken out and put back so that this child comes after the power buttons just added; this
    // relies on SetParent placing an object last among its siblings.
    if (SceneObject* rb = barObject.FindChild("RB")) {
        rb->SetParent(nullptr);
        rb->SetParent(&barObject);
    }
}

void VaroPainter2::OnFirstFrame() {
    Start();
}

// Looks through all loaded scenes, not just the active one. The result hides the play, restart,
// undo and redo controls.
bool VaroPainter2::IntroSceneLoaded() {
    SceneManager& scenes = Engine::Current().Scenes();
    for (std::size_t i = 0; i < scenes.SceneCount(); ++i) {
        if (const Scene* scene = scenes.SceneAt(i); scene != nullptr && scene->Name() == "W00_Intro") {
            return true;
        }
    }
    return false;
}

// Called from the first frame and from the cube methods, whichever comes first. The init flag
// makes later calls return at once, so slots and marker are not made twice.
void VaroPainter2::Start() {
    if (init) {
        return;
    }
    init = true;
    forceDisablePlay = IntroSceneLoaded();
    if (!WrongPlaceModel.empty()) {
        // Made once and kept hidden; UpdateSelectionValidity moves and shows this one instance.
        modelWrongInstantiate.Reset(SceneLoader::Instantiate(WrongPlaceModel));
        SetShown(modelWrongInstantiate, false);
    }
    SetShown(m_RestartDialog, false);
    m_session.ClearChoice();
    // One slot per cube of the level, up to the row's three.
    for (int i = VaroCollectibles::CountOf(VaroCollectiblesType::Cube); i > 0; --i) {
        cubeConsumeQt = 0;
        // For a level with 2 cubes the loop runs with i = 2 and i = 1 and adds two slots. With 5
        // cubes the calls beyond the limit return without adding anything.
        AddCubeSlot();
    }
    SetErasing(false);
    if (forceDisablePlay) {
        ShowPlayControls(false, false);
    }
}

void VaroPainter2::AddCubeSlot() {
    SceneObject* root = collectibleRoot.Get();
    // The children of the root are the slots, so their number is both the limit tested here and
    // the index range of SetCubeSlot.
    if (root == nullptr || root->ChildCount() >= k_MaxCubeSlots) {
        return;
    }
    SceneObject& slot = SceneObject::Create("Cube", root);
    // A square as tall as the row, so the row's layout places the slots side by side.
    if (const RectTransform* row = root->GetComponent<RectTransform>()) {
        // A row with a sizeOffset of 300 by 60 gives a slot of 60 by 60.
        slot.AddComponent<RectTransform>().sizeOffset = {row->sizeOffset.y, row->sizeOffset.y};
    }
    UiImage& image = slot.AddComponent<UiImage>();
    image.SetSprite(CollectibleSilouette);
    image.preserveAspect = true;
    slot.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
}

// Replaces the picture of one slot. Collecting and giving back both go through here, so the range
// test protects them alike.
void VaroPainter2::SetCubeSlot(int index, const SpriteHandle& picture) {
    SceneObject* root = collectibleRoot.Get();
    if (root == nullptr || index < 0 || static_cast<std::size_t>(index) >= root->ChildCount()) {
        return; // beyond the three slots a cube is counted but not shown
    }
    if (UiImage* image = root->Child(static_cast<std::size_t>(index))->GetComponent<UiImage>()) {
        image->SetSprite(picture);
    }
}

// Adds a slot on each call while there is room, then fills the first free one. cubeConsumeQt is
// the number of cubes held and so also the index of the next slot to fill.
void VaroPainter2::AddCubeForStart() {
    Start();
    AddCubeSlot();
    SetCubeSlot(cubeConsumeQt, CollectibleImage);
    ++cubeConsumeQt;
}

void VaroPainter2::CollectCube() {
    Start();
    const SceneObject* root = collectibleRoot.Get();
    // A slot is added only when the existing ones are full: with 2 slots and 2 cubes held, a third
    // is made and index 2 is filled. With 3 full slots the row does not grow, and only the count
    // rises to 4.
    if (root != nullptr && static_cast<std::size_t>(cubeConsumeQt) == root->ChildCount()) {
        AddCubeSlot();
    }
    SetCubeSlot(cubeConsumeQt, CollectibleImage);
    ++cubeConsumeQt;
}

void VaroPainter2::UnCollectCube() {
    // Never below zero: a reset that gives back more cubes than were shown leaves the slots empty.
    if (cubeConsumeQt <= 0) {
        return;
    }
    // Counted down first, because the count points one past the last filled slot: from 3 it drops
    // to 2, and slot 2 gets its silhouette back. From 4 it drops to 3, which has no slot, so the
    // three pictures rightly stay.
    --cubeConsumeQt;
    SetCubeSlot(cubeConsumeQt, CollectibleSilouette);
}

void VaroPainter2::ResetPaintLevel(const VaroAvailablePowerSetup& setup) {
    // A copy first: `setup` may be the session's own initial counts.
    const VaroAvailablePowerSetup counts = setup;
    m_session.ResetCounts(counts);
    for (VaroPower p : kBarPowers) {
        // Zones already standing are charged against the fresh counts: with 5 granted and 2 of
        // that power painted, 3 are left.
        m_session.ModifyCount(p, -VaroPowerZone::GetPowerQt(p));
        const PowersUI& slot = _powersUI[static_cast<std::size_t>(p)];
        // Decided by the granted count, not by what remains, so a power whose zones are all placed
        // keeps its button and shows 0.
        const bool shown = counts.GetPower(p) != 0;
        SetShown(slot.rootPower, shown);
        if (shown) {
            if (UiText* text = slot.quantity.Get()) {
                text->SetText(std::to_string(m_session.CurrentCounts().GetPower(p)));
            }
        }
    }
}

// Undo and redo go with the play button, since they only make sense while painting.
void VaroPainter2::ShowPlayControls(bool play, bool restart) {
    SetShown(BtnPlay, play);
    SetShown(BtnRestart, restart);
    SetShown(BtnUndo, play);
    SetShown(BtnRedo, play);
}

// Switches camera and controls only. The counts and the saved paint have their own calls,
// ResetPaintLevel and LoadGame.
void VaroPainter2::EnterPaintMode(Camera* a_zoomCamera) {
    if (!init) {
        forceDisablePlay = IntroSceneLoaded(); // the first board may open before the start step
    }
    if (Camera* mainCamera = VaroManageCamera::Single().GetMainCamera()) {
        if (VaroCamera* follow = mainCamera->Object().GetComponent<VaroCamera>()) {
            follow->ResetCamera();
            follow->m_BlendCamera.Reset(a_zoomCamera);
        }
    }
    for (const auto& object : BtnPaintActive) {
        SetShown(object, true);
    }
    for (const auto& object : BtnPaintNotActive) {
        SetShown(object, false);
    }
    mPaintActive = true;
    if (HorizontalLayoutGroup* bar = PowerUIRoot.Get()) {
        bar->Object().SetActive(true);
    }
    ShowPlayControls(true, false);
    // Comes last so that it overrides the line above: with the flag set, all four controls stay
    // hidden.
    if (forceDisablePlay) {
        ShowPlayControls(false, false);
    }
}

// The reverse of EnterPaintMode: the follow camera loses its blend target and the two button
// groups swap. It does not write the paint file; SaveGame is a separate operation.
void VaroPainter2::ExitPaintMode() {
    if (Camera* mainCamera = VaroManageCamera::Single().GetMainCamera()) {
        if (VaroCamera* follow = mainCamera->Object().GetComponent<VaroCamera>()) {
            follow->m_BlendCamera.Reset(nullptr);
        }
    }
    for (const auto& object : BtnPaintActive) {
        SetShown(object, false);
    }
    for (const auto& object : BtnPaintNotActive) {
        SetShown(object, true);
    }
    if (HorizontalLayoutGroup* bar = PowerUIRoot.Get()) {
        bar->Object().SetActive(false);
    }
    mPaintActive = false;
    ShowPlayControls(false, true);
    if (forceDisablePlay) {
        ShowPlayControls(false, false);
    }
}

void VaroPainter2::EnableUI() {
    if (Canvas* canvas = Object().GetComponentInChildren<Canvas>()) {
        canvas->SetEnabled(true);
    }
}

// Disables the Canvas component, not its object, so the painter itself stays active.
void VaroPainter2::DisableUI() {
    if (Canvas* canvas = Object().GetComponentInChildren<Canvas>()) {
        canvas->SetEnabled(false);
    }
}

// A power beyond the end of the scene's list has no template and yields an empty name.
std::string VaroPainter2::GetPowerModel(VaroPower a_power) const {
    const auto index = static_cast<std::size_t>(a_power);
    return index < m_PowerZoneModels.size() ? m_PowerZoneModels[index] : std::string();
}

void VaroPainter2::OnUseSpell(VaroPower p) {
    if (LockInputs) {
        return;
    }
    // The eraser goes off before a power is chosen, so its outline never stays lit beside a power
    // picked from the bar.
    SetErasing(false);
    m_session.ChooseIfCounted(p);
    m_keyChoice = false;
}

void VaroPainter2::ChooseByKey(VaroPower p) {
    // Straight to the template: no count test, the eraser is left as it is.
    m_session.Choose(p);
    m_keyChoice = true;
}

// A toggle. OnSelectDown erases only with no model chosen and the eraser on, hence the cleared
// choice. A second press leaves neither a power nor the eraser active, and a stroke can then still
// pick up and move zones.
void VaroPainter2::OnEraser() {
    m_session.ClearChoice();
    SetErasing(!_isErasing);
}

// All painter sounds share this one source, so a new clip replaces the one set before it.
void VaroPainter2::PlayClip(const ClipHandle& clip) {
    if (AudioSource* source = audioPower2d.Get()) {
        source->clip = clip;
        source->loop = false;
        source->Play();
    }
}

void VaroPainter2::OnSelectDown(Vec3 pos) {
    if (!mPaintActive) {
        return;
    }
    FollowBoard(); // before this stroke's action, so a new board's history never loses it
    PlayClip(audioGrab);
    if (SceneObject* fx = FxGrab.Get()) {
        fx->GetTransform().SetPosition(pos);
        VaroHero::PlayFxGroupFacing(fx);
    }
    m_strokeZone.Reset(nullptr);
    // Both conditions are needed: a power chosen by key leaves the eraser flag on, and the stroke
    // must then paint instead of erase.
    if (m_session.ChosenModel().empty() && _isErasing) {
        // The zone EraseAt takes (the same search), told to the history while it still stands.
        VaroPowerZone* target = VaroPowerZone::GetPowerZoneAt(pos, k_EraseReach);
        if (target != nullptr && !target->m_preventDelete) {
            m_history.RecordErase(*target, target->GetTransform().Position());
        }
        m_session.EraseAt(pos, k_EraseReach, kSpareProtected);
        // An erasing press ends here, so it never takes hold of a neighbouring zone as well.
        return;
    }
    m_session.ClearSelection();
    if (VaroPowerZone* zone = m_session.PickUpAt(pos, kSpareProtected)) {
        // A zone is opaque while it is held; OnSelectUp puts it back to 0.5 when it is dropped.
        zone->ChangeAlpha(1.0f);
        m_strokeZone.Reset(zone);
        m_strokeNew = false;
        // The starting point lets OnSelectUp tell a move from a mere click and gives the history
        // the place to return to.
        m_strokeFrom = zone->GetTransform().Position();
    }
}

bool VaroPainter2::PointerOver(bool barOnly) const {
    const SceneObject* bar = PowerUIRoot.Get() != nullptr ? &PowerUIRoot.Get()->Object() : nullptr;
    // Climbs from the object under the pointer through its parents, so a label inside a button
    // counts as the button. walk is not null inside the loop, so an unset bar, button or area
    // never matches.
    for (const SceneObject* walk = m_objectUnderPointer.Get(); walk != nullptr; walk = walk->Parent()) {
        if (walk == bar) {
            return true;
        }
        if (!barOnly && (walk == BtnPlay.Get() || walk == BtnRestart.Get() || walk == BtnUndo.Get() ||
                         walk == BtnRedo.Get())) {
            return true;
        }
        if (!barOnly && std::any_of(NoPaintAreas.begin(), NoPaintAreas.end(),
                                    [walk](const Ref<SceneObject>& area) { return area.Get() == walk; })) {
            return true;
        }
    }
    return false;
}

void VaroPainter2::OnSelectStay(Vec3 pos) {
    // Over the interface the held zone stops following and no new one is painted, so pressing a
    // control leaves nothing underneath it.
    if (!mPaintActive || PointerOver(false)) {
        return;
    }
    // Without a dragged zone or a new one, the marker stays as it is.
    if (!m_session.DragTo(pos)) {
        VaroPowerZone* painted = m_session.PaintChosen(pos, Quat());
        // Nothing was painted, so there is no zone to record or to test.
        if (painted == nullptr) {
            return;
        }
        m_strokeZone.Reset(painted);
        // Marks the zone as born in this stroke: OnSelectUp then records an addition, or nothing
        // at all if the zone is discarded.
        m_strokeNew = true;
    }
    UpdateSelectionValidity();
}

// Returns whether the selected zone may stay where it is, and puts the marker on it if not. With
// nothing selected the answer is true and the marker is hidden, which OnSelectUp uses to clear it.
bool VaroPainter2::UpdateSelectionValidity() {
    // Makes the marker again if the earlier instance is gone or was never created.
    if (!modelWrongInstantiate && !WrongPlaceModel.empty()) {
        modelWrongInstantiate.Reset(SceneLoader::Instantiate(WrongPlaceModel));
    }
    SetShown(modelWrongInstantiate, false);
    const VaroPowerZone* zone = m_session.Selected();
    if (zone == nullptr || !PaintSession::Conflicts(*zone, AllowOverlap)) {
        return true;
    }
    if (SceneObject* marker = modelWrongInstantiate.Get()) {
        marker->GetTransform().SetPosition(zone->GetTransform().Position());
        marker->SetActive(true);
    }
    return false;
}

void VaroPainter2::OnSelectUp(Vec3 pos) {
    if (!mPaintActive) {
        return;
    }
    // Only the power bar refuses a drop here; the other controls and the NoPaintAreas stop
    // dragging but do not discard a zone.
    const bool overBar = PointerOver(true);
    PlayClip(audioRelease);
    if (SceneObject* fx = FxRelease.Get()) {
        fx->GetTransform().SetPosition(pos);
        VaroHero::PlayFxGroupFacing(fx);
    }
    if (VaroPowerZone* zone = m_session.Selected()) {
        const VaroBoard* board = VaroBoard::GetCurrent();
        // A zone stays only if it overlaps nothing, is not dropped on the bar and the release
        // point lies inside the current board. With no current board it is always discarded.
        const bool stays = !PaintSession::Conflicts(*zone, AllowOverlap) && !overBar && board != nullptr &&
                           board->IsInBoard(pos);
        // History is written only for the zone this stroke took up or painted, as m_strokeFrom and
        // m_strokeNew describe no other.
        const bool ours = m_strokeZone.Get() == zone;
        if (stays) {
            zone->ChangeAlpha(0.5f);
            // A zone picked up at (1, 0) and dropped at (3, 0) is recorded as a move from (1, 0).
            // If it is put down exactly where it stood, no step is recorded, so undo never appears
            // to do nothing.
            if (ours && m_strokeNew) {
                m_history.RecordAdd(*zone);
            } else if (ours && !(zone->GetTransform().Position() == m_strokeFrom)) {
                m_history.RecordMove(*zone, m_strokeFrom);
            }
        } else {
            // Replaces the release clip started above, because both play on the same source.
            PlayClip(audioDelete);
            // A zone dragged off the board is erased from where it stood.
            if (ours && !m_strokeNew) {
                // Recorded before DiscardSelected, while the zone still stands. A zone new in this
                // stroke was never in the history, so discarding it needs no entry.
                m_history.RecordErase(*zone, m_strokeFrom);
            }
            m_session.DiscardSelected();
        }
    }
    m_strokeZone.Reset(nullptr);
    m_session.ClearSelection();
    // With the selection cleared this only hides the marker.
    UpdateSelectionValidity();
}

void VaroPainter2::ResetSelection() {
    m_session.ClearChoice();
    m_keyChoice = false;
    m_session.DropSelectedUncounted();
}

void VaroPainter2::OnStartClick() {
    ExitPaintMode();
}

void VaroPainter2::OnSwitchToAction() {
    if (mPaintActive) {
        ExitPaintMode();
    }
}

void VaroPainter2::OnRetryBoard() {
    if (VaroHero* hero = VaroHero::Single()) {
        hero->Die(false);
    }
}

void VaroPainter2::OnRetryQuick() {
    if (VaroHero* hero = VaroHero::Single()) {
        hero->Die(true);
    }
}

void VaroPainter2::OnRetryBoardWhitoutPower() {
    // The zones are removed first, and also when there is no hero to send back.
    VaroPowerZone::DeleteAllPowerZone();
    if (VaroHero* hero = VaroHero::Single()) {
        hero->Die(true);
    }
}

void VaroPainter2::OnPressedRestart() {
    SetShown(m_RestartDialog, true);
}

void VaroPainter2::OnPressedRestartNo() {
    SetShown(m_RestartDialog, false);
}

void VaroPainter2::OnPressedRestartYes() {
    SetShown(m_RestartDialog, false);
    m_session.RequestRestart();
}

// Refused while a zone is held, since a step could remove or move the very zone being dragged.
bool VaroPainter2::CanEditHistory() const {
    return mPaintActive && m_session.Selected() == nullptr;
}

void VaroPainter2::UndoPaint() {
    // Brings the history to the current board first, so a step made on the board before is never
    // replayed on this one. Sound and counts follow only if a step was really undone.
    FollowBoard();
    if (CanEditHistory() && m_history.Undo(m_session)) {
        PlayClip(audioRelease);
        RefreshCounts();
    }
}

void VaroPainter2::RedoPaint() {
    FollowBoard();
    if (CanEditHistory() && m_history.Redo(m_session)) {
        PlayClip(audioRelease);
        RefreshCounts();
    }
}

// Compares the current board's object with the one the history was made on. Having no current
// board counts as a change too, so the steps are dropped then as well.
void VaroPainter2::FollowBoard() {
    VaroBoard* board = VaroBoard::GetCurrent();
    SceneObject* object = board != nullptr ? &board->Object() : nullptr;
    if (m_historyBoard.Get() != object) {
        m_history.Clear();
        m_historyBoard.Reset(object);
    }
}

void VaroPainter2::ReadHistoryInput() {
    if (!mPaintActive) {
        return;
    }
    const bool control = Input::GetKey(Key::LeftControl) || Input::GetKey(Key::RightControl);
    const bool shift = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
    // Shift is excluded because Ctrl+Shift+Z means redo; without this test the same keys would
    // count as undo and take precedence below.
    const bool undoKey = control && !shift && Input::GetKeyDown(Key::Z);
    const bool redoKey = control && (Input::GetKeyDown(Key::Y) || (shift && Input::GetKeyDown(Key::Z)));
    // Data folders without the inputs (tests, older maps) keep the keys alone, without a warning.
    const auto button = [](const char* name) { return Input::HasAxis(name) && Input::GetButtonDown(name); };
    // One step per frame at most, and undo wins if both are asked for at once.
    if (undoKey || button("Undo")) {
        UndoPaint();
    } else if (redoKey || button("Redo")) {
        RedoPaint();
    }
}

void VaroPainter2::OnCheat_FinishLevel() {
    if (VaroEndLevel* end = Engine::Current().Scenes().FindObjectOfType<VaroEndLevel>()) {
        end->FinishLevel();
    }
}

void VaroPainter2::OnCheat_Board() {
    SkipBoard();
    // A skip always asks for a video, also when there was nothing to skip.
    Advertisements::ShowVideo("BoardSkip");
}

// Goes to the current board's next board without the hero having to reach the trigger. If the
// board end names no next board, the hero is moved to the level's finish instead, where the
// trigger can end the level.
void VaroPainter2::SkipBoard() {
    VaroBoard* board = VaroBoard::GetCurrent();
    if (board == nullptr) {
        return;
    }
    // Depth first: the board's own object, then each child in order.
    VaroBoardEnd* boardEnd = board->Object().GetComponentInChildren<VaroBoardEnd>();
    if (boardEnd == nullptr) {
        return;
    }
    if (VaroBoard* next = boardEnd->NextBoard.Get()) {
        next->ActivateBoard(true);
    } else if (VaroEndLevel* end = Engine::Current().Scenes().FindObjectOfType<VaroEndLevel>()) {
        if (VaroHero* hero = VaroHero::Single()) {
            hero->GetTransform().SetPosition(end->GetTransform().Position());
        }
    }
}

void VaroPainter2::DeleteAllPaintZones() {
    PaintSession::DeleteAllPaintZones();
}

void VaroPainter2::SaveGame() {
    m_session.SavePaint();
}

void VaroPainter2::LoadGame() {
    m_session.LoadPaint();
}

void VaroPainter2::RefreshCounts() {
    for (VaroPower p : kBarPowers) {
        const PowersUI& slot = _powersUI[static_cast<std::size_t>(p)];
        const SceneObject* button = slot.rootPower.Get();
        UiText* text = slot.quantity.Get();
        // Buttons hidden by ResetPaintLevel are passed over. ActiveSelf looks at the button alone,
        // so the texts are kept current even while the whole bar is hidden outside paint mode.
        if (button != nullptr && button->ActiveSelf() && text != nullptr) {
            text->SetText(std::to_string(m_session.CurrentCounts().GetPower(p)));
        }
    }
}

void VaroPainter2::OnFrame() {
    // Every frame, painting or not, and regardless of LockInputs.
    for (const PaintShortcut& shortcut : m_session.Shortcuts()) {
        if (!Input::GetKeyDown(shortcut.key)) {
            continue;
        }
        // Choosing a power goes through ChooseByKey, which also notes that the choice came from a
        // key; the session handles the other commands itself.
        if (shortcut.command == PaintShortcut::Command::ChoosePower) {
            ChooseByKey(shortcut.power);
        } else {
            m_session.Apply(shortcut);
        }
    }
    // The order matters: the history first follows the board, then the undo and redo keys act, and
    // only then are the arrows and counts drawn from the result, so they show this frame's step.
    FollowBoard();
    ReadHistoryInput();
    RefreshHistoryButtons();
    RefreshCounts();
}

void VaroPainter2::RefreshHistoryButtons() {
    // Greyed out rather than hidden, so the arrows do not jump in and out under the pointer.
    const auto usable = [](const Ref<SceneObject>& control, bool can) {
        Selectable* button = control ? control->GetComponent<Selectable>() : nullptr;
        // Written only when the state differs, so the buttons are not touched in every frame.
        if (button != nullptr && button->interactable != can) {
            button->interactable = can;
        }
    };
    usable(BtnUndo, m_history.CanUndo());
    usable(BtnRedo, m_history.CanRedo());
}

} // namespace varo
