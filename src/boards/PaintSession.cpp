/*
 * Edits the zones painted on one board while keeping the counts per power in step with them. The
 * choice is stored as a zone template name; painting builds a zone from it, takes one count and
 * makes it the dragged zone that later calls move or discard. ResetCounts sets the initial counts,
 * from which LoadPaint works out the current ones again. The paint file calls use the attached
 * owner's scene, so Attach comes before them. Keys reach the same operations through a shortcut
 * table.
 */
#include "boards/PaintSession.h"

#include "boards/BoardPaintFile.h"
#include "boards/PaintedZones.h"
#include "boards/VaroBoard.h"
#include "framework/VaroLevelEvents.h"
#include "hero/VaroPowerZone.h"
#include "platform/SceneObject.h"

#include <optional>
#include <utility>

namespace varo {

namespace {

using Command = PaintShortcut::Command;

// Both tables below copy these three entries by index, so an entry added here has to be copied
// there as well.
constexpr PaintShortcut kFileAndCheatKeys[] = {
    {Key::F10, Command::SavePaint}, {Key::F11, Command::LoadPaint}, {Key::P, Command::ToggleInfinitePowers}};

constexpr PaintShortcut kScreenKeys[] = {
    kFileAndCheatKeys[0],
    kFileAndCheatKeys[1],
    kFileAndCheatKeys[2],
    {Key::Digit1, Command::ChoosePower, VaroPower::None},
    {Key::Digit2, Command::ChoosePower, VaroPower::Dash},
    {Key::Digit3, Command::ChoosePower, VaroPower::Fire},
    {Key::Digit5, Command::ChoosePower, VaroPower::Bareer},
    {Key::Digit6, Command::ChoosePower, VaroPower::Jet},
    {Key::Digit7, Command::ChoosePower, VaroPower::Grenade},
    {Key::Digit8, Command::ChoosePower, VaroPower::Teleport},
    {Key::Digit9, Command::ChoosePower, VaroPower::InstantStop},
};

constexpr PaintShortcut kFirstPainterKeys[] = {
    kFileAndCheatKeys[0],
    kFileAndCheatKeys[1],
    kFileAndCheatKeys[2],
    {Key::Digit1, Command::ChoosePower, VaroPower::None},
    {Key::Digit2, Command::ChoosePower, VaroPower::Dash},
    {Key::Digit3, Command::ChoosePower, VaroPower::Fire},
    {Key::Digit4, Command::ChoosePower, VaroPower::Bareer},
    {Key::Digit5, Command::ChoosePower, VaroPower::Jet},
    {Key::Digit6, Command::ChoosePower, VaroPower::Grenade},
    {Key::Digit7, Command::ChoosePower, VaroPower::Teleport},
    {Key::Digit8, Command::ChoosePower, VaroPower::InstantStop},
};

// Zones that never count and can never be moved or erased by the level's painter.
bool Spared(const VaroPowerZone& zone, PaintSession::Protection protection) {
    // A protected zone is spared only under Spare; with Ignore the m_preventDelete flag has no
    // effect.
    return protection == PaintSession::Protection::Spare && zone.m_preventDelete;
}

// The level manager resets the level when it listens; without one, the scene loads again at the
// current board.
void RequestReset(VaroLevelEvents::ResetRequest request) {
    if (!VaroLevelEvents::ResetRequested().Publish(request)) {
        VaroBoard::ReloadSceneAtRespawn();
    }
}

} // namespace

const std::span<const PaintShortcut> PaintSession::kScreenShortcuts{kScreenKeys};
const std::span<const PaintShortcut> PaintSession::kFirstPainterShortcuts{kFirstPainterKeys};

PaintSession::PaintSession(std::function<std::string(VaroPower)> zoneModel,
                           std::span<const PaintShortcut> shortcuts)
    : m_zoneModel(std::move(zoneModel)), m_shortcuts(shortcuts) {}

void PaintSession::Attach(SceneObject* owner, SceneObject* paintedFolder) {
    m_owner.Reset(owner);
    m_paintedFolder.Reset(paintedFolder);
}

const Scene* PaintSession::OwnerScene() const {
    const SceneObject* owner = m_owner.Get();
    return owner != nullptr ? owner->GetScene() : nullptr;
}

void PaintSession::ResetCounts(const VaroAvailablePowerSetup& setup) {
    m_initial = setup;
    m_current = setup;
}

std::string PaintSession::ZoneModel(VaroPower power) const {
    return m_zoneModel ? m_zoneModel(power) : std::string();
}

void PaintSession::Choose(VaroPower power) {
    // An empty name stands for no choice, so choosing a power without a template also clears it.
    m_chosenModel = power == VaroPower::None ? std::string() : ZoneModel(power);
}

void PaintSession::ChooseIfCounted(VaroPower power) {
    if (m_current.GetPower(power) > 0) {
        m_chosenModel = ZoneModel(power);
    }
}

VaroPower PaintSession::ChosenPower() const {
    if (m_chosenModel.empty()) {
        return VaroPower::None;
    }
    // Only the template name is stored, so the power is found again by comparing names; when two
    // powers share a template, the earlier one in the bar is taken.
    return FirstBarPower([this](VaroPower p) { return ZoneModel(p) == m_chosenModel; });
}

bool PaintSession::CanPaintChosen() const {
    // The template's power decides which count pays for it.
    return !m_chosenModel.empty() && m_current.GetPower(ChosenPower()) > 0;
}

VaroPowerZone* PaintSession::PaintChosen(Vec3 pos, Quat rotation) {
    if (!CanPaintChosen()) {
        return nullptr;
    }
    VaroPowerZone* zone = PaintedZones::Create(m_chosenModel, pos, rotation, m_paintedFolder.Get());
    if (zone == nullptr) {
        return nullptr;
    }
    // Charged only after the zone exists, so a template that builds nothing costs nothing.
    m_current.ModifyPower(zone->Power, -1);
    m_selected.Reset(zone);
    // A new zone stands at the pointer, so an offset left from an earlier pick-up must not shift
    // it.
    m_selectedOffset = Vec3{};
    return zone;
}

VaroPowerZone* PaintSession::PickUpAt(Vec3 pos, Protection protection) {
    VaroPowerZone* zone = VaroPowerZone::GetPowerZoneAt(pos, 0.0f);
    if (zone == nullptr || Spared(*zone, protection)) {
        return nullptr;
    }
    m_selected.Reset(zone);
    // Keeping the grip point stops the zone from jumping to the pointer. A zone at x 3 picked up
    // at x 2.5 has offset 0.5, so DragTo at x 6 puts it at 6.5.
    m_selectedOffset = zone->GetTransform().Position() - pos;
    return zone;
}

bool PaintSession::DragTo(Vec3 pos) {
    VaroPowerZone* dragged = m_selected.Get();
    if (dragged == nullptr) {
        return false;
    }
    dragged->GetTransform().SetPosition(pos + m_selectedOffset);
    return true;
}

bool PaintSession::EraseAt(Vec3 pos, float reach, Protection protection) {
    VaroPowerZone* zone = VaroPowerZone::GetPowerZoneAt(pos, reach);
    if (zone == nullptr || Spared(*zone, protection)) {
        return false;
    }
    m_current.ModifyPower(zone->Power, 1);
    PaintedZones::Destroy(*zone);
    return true;
}

void PaintSession::DiscardSelected() {
    if (VaroPowerZone* zone = m_selected.Get()) {
        m_current.ModifyPower(zone->Power, 1);
        PaintedZones::Destroy(*zone);
    }
    m_selected.Reset(nullptr);
}

// Unlike PaintChosen, this leaves the choice and the dragged zone alone, so an undo does not
// disturb them. The rotation is the default one, since the history records none.
VaroPowerZone* PaintSession::PlaceZone(VaroPower power, Vec3 pos) {
    const std::string model = ZoneModel(power);
    if (model.empty() || m_current.GetPower(power) <= 0) {
        return nullptr;
    }
    VaroPowerZone* zone = PaintedZones::Create(model, pos, Quat(), m_paintedFolder.Get());
    if (zone == nullptr) {
        return nullptr;
    }
    m_current.ModifyPower(zone->Power, -1);
    zone->ChangeAlpha(0.5f); // as a released zone that stays
    return zone;
}

void PaintSession::RemoveZone(VaroPowerZone& zone) {
    // Cleared first, so the session does not go on dragging a zone that is being destroyed.
    if (m_selected.Get() == &zone) {
        m_selected.Reset(nullptr);
    }
    m_current.ModifyPower(zone.Power, 1);
    PaintedZones::Destroy(zone);
}

void PaintSession::DropSelectedUncounted() {
    if (VaroPowerZone* zone = m_selected.Get()) {
        PaintedZones::Destroy(*zone);
    }
    m_selected.Reset(nullptr);
}

// The reach is shortened by the allowed overlap, and the zone itself is passed in to be left out.
// With radii 2 and 1.5 and an overlap of 0.5, two zones conflict once their centres are closer
// than 2 - 0.5 + 1.5 = 3, not already at 3.5.
bool PaintSession::Conflicts(const VaroPowerZone& zone, float allowOverlap) {
    return VaroPowerZone::GetPaintedPowerZoneAt(zone.GetTransform().Position(), zone.Radius - allowOverlap,
                                                &zone) != nullptr;
}

void PaintSession::SavePaint() const {
    BoardPaintFile::SaveGame(OwnerScene(), m_current);
}

void PaintSession::LoadPaint() {
    // The loaded zones are charged against m_initial, not m_current: starting from the current
    // counts would also charge for the zones being replaced.
    const BoardPaintFile::Painter into{[this](VaroPower p) { return ZoneModel(p); },
                                       [this] { return m_initial; }, m_paintedFolder.Get()};
    if (std::optional<VaroAvailablePowerSetup> counts = BoardPaintFile::LoadGame(OwnerScene(), into)) {
        m_current = *counts;
    }
}

void PaintSession::DeletePaintFile() const {
    BoardPaintFile::DeleteGameSave(OwnerScene());
}

// Static, so it cannot touch the counts; a caller that wants them back uses ResetCounts.
void PaintSession::DeleteAllPaintZones() {
    PaintedZones::DestroyAll();
}

void PaintSession::RequestRetry() {
    RequestReset({});
}

void PaintSession::RequestRestart() const {
    // Only the saved paint goes; the zones on the board are kept, as after a retry.
    DeletePaintFile();
    // Sent after the file is deleted, so a reset that reads the paint file finds none.
    RequestReset({.cover = VaroLevelEvents::Cover::None, .beforeReset = {}});
}

void PaintSession::Apply(const PaintShortcut& shortcut) {
    switch (shortcut.command) {
    case Command::SavePaint:
        SavePaint();
        break;
    case Command::LoadPaint:
        LoadPaint();
        break;
    case Command::ToggleInfinitePowers:
        ToggleInfinitePowers();
        break;
    case Command::ChoosePower:
        // Straight to the template: no count test, the eraser is left as it is.
        Choose(shortcut.power);
        break;
    }
}

bool PaintSession::OnKeyDown(Key key) {
    for (const PaintShortcut& shortcut : m_shortcuts) {
        // The first entry with the key wins, so a key should stand only once in a table. True
        // tells the caller that the key was used.
        if (shortcut.key == key) {
            Apply(shortcut);
            return true;
        }
    }
    return false;
}

} // namespace varo
