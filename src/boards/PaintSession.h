#pragma once

#include "hero/VaroPower.h"
#include "hero/VaroPowerZone.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/input/Key.h"

#include <functional>
#include <span>
#include <string>

namespace varo {

class Scene;
class SceneObject;

// What a painter does with a key that went down.
struct PaintShortcut {
    enum class Command { SavePaint, LoadPaint, ToggleInfinitePowers, ChoosePower };
    Key key;
    Command command;
    VaroPower power = VaroPower::None; // ChoosePower: the power chosen (None: no power)
};

// The paint of one board as a painter edits it: the counts left per power, the chosen power, the
// zone being dragged, the board's paint file and the keyboard shortcuts. Both painters own one
// and keep only their interface, camera and paint-mode switching.
//
// The counts are the board's counts minus the zones painted; every operation that creates or
// destroys a zone here takes or gives back its count.
class PaintSession {
public:
    // Which zones an erase or a pick-up may touch.
    enum class Protection { Spare, Ignore };

    // The level screen's painter: the 4 key is not used, 5 to 9 are Bareer to InstantStop.
    static const std::span<const PaintShortcut> kScreenShortcuts;
    // The first painter: 2 to 8 are Dash to InstantStop.
    static const std::span<const PaintShortcut> kFirstPainterShortcuts;

    // `zoneModel` names the zone template of a power ("" none); it is asked each time, so a
    // painter may change its templates at any moment.
    PaintSession(std::function<std::string(VaroPower)> zoneModel, std::span<const PaintShortcut> shortcuts);

    // Where the paint lives: the scene whose paint file is read and written (the owner's), and the
    // folder new zones go under (none: the scene root).
    void Attach(SceneObject* owner, SceneObject* paintedFolder);
    SceneObject* PaintedFolder() const { return m_paintedFolder.Get(); }

    // --- Counts ---
    // The board's counts become both the initial and the current ones.
    void ResetCounts(const VaroAvailablePowerSetup& setup);
    void ModifyCount(VaroPower power, int amount) { m_current.ModifyPower(power, amount); }
    const VaroAvailablePowerSetup& InitialCounts() const { return m_initial; }
    const VaroAvailablePowerSetup& CurrentCounts() const { return m_current; }
    bool InfinitePowers() const { return m_infinitePowers; }
    void ToggleInfinitePowers() { m_infinitePowers = !m_infinitePowers; }

    // --- The chosen power ---
    // None chooses no power.
    void Choose(VaroPower power);
    // Chooses the power only while a count of it is left; otherwise the choice stays.
    void ChooseIfCounted(VaroPower power);
    void ClearChoice() { m_chosenModel.clear(); }
    // The chosen power's zone template, "" when none is chosen.
    const std::string& ChosenModel() const { return m_chosenModel; }
    // The first power in bar order whose template is the chosen one (None without a choice).
    VaroPower ChosenPower() const;
    std::string ZoneModel(VaroPower power) const;

    // --- Painting and the dragged zone ---
    // A power is chosen and a count of it is left.
    bool CanPaintChosen() const;
    // A new zone of the chosen power at `pos`, paid from its count, becomes the dragged zone (zero
    // offset). Null, with nothing changed, when no count is left or the template builds no zone.
    VaroPowerZone* PaintChosen(Vec3 pos, Quat rotation);
    // The zone whose circle holds `pos` becomes the dragged one; null (the selection unchanged)
    // when there is none or it is spared as protected.
    VaroPowerZone* PickUpAt(Vec3 pos, Protection protection);
    // Moves the dragged zone with the pointer; false when none is dragged.
    bool DragTo(Vec3 pos);
    // The first zone within its radius + `reach` of `pos` is destroyed and its count given back.
    bool EraseAt(Vec3 pos, float reach, Protection protection);
    // The dragged zone is destroyed and its count given back.
    void DiscardSelected();
    // A zone of `power` placed at `pos` as a released one stands, paid from its count (undo and
    // redo); null, with nothing changed, when no count is left or the template builds no zone.
    VaroPowerZone* PlaceZone(VaroPower power, Vec3 pos);
    // `zone` is destroyed and its count given back.
    void RemoveZone(VaroPowerZone& zone);
    // The dragged zone is destroyed without giving its count back (the next count reset does).
    void DropSelectedUncounted();
    VaroPowerZone* Selected() const { return m_selected.Get(); }
    void ClearSelection() { m_selected.Reset(nullptr); }
    // Whether another painted zone overlaps `zone` by more than `allowOverlap`.
    static bool Conflicts(const VaroPowerZone& zone, float allowOverlap);

    // --- The board's paint file and the painted zones ---
    void SavePaint() const;
    // Replaces the painted zones by the file's; the counts become the board's minus those.
    void LoadPaint();
    void DeletePaintFile() const;
    // Every painted zone, protected ones included.
    static void DeleteAllPaintZones();

    // --- Resets ---
    // Back to the current board's start with the zones kept.
    static void RequestRetry();
    // The board afresh behind a None cover: its paint file goes, the painted zones stay.
    void RequestRestart() const;

    // --- Shortcuts ---
    std::span<const PaintShortcut> Shortcuts() const { return m_shortcuts; }
    void Apply(const PaintShortcut& shortcut);
    // Applies the shortcut bound to `key`; false when none is.
    bool OnKeyDown(Key key);

private:
    const Scene* OwnerScene() const;

    std::function<std::string(VaroPower)> m_zoneModel;
    std::span<const PaintShortcut> m_shortcuts;
    Ref<SceneObject> m_owner;
    Ref<SceneObject> m_paintedFolder;
    VaroAvailablePowerSetup m_initial;
    VaroAvailablePowerSetup m_current;
    bool m_infinitePowers = false; // toggled by P; only the first painter's captions read it
    std::string m_chosenModel;
    Ref<VaroPowerZone> m_selected;
    Vec3 m_selectedOffset{};
};

} // namespace varo
