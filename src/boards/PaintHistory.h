#pragma once

#include "hero/VaroPower.h"
#include "platform/Math.h"
#include "platform/Ref.h"

#include <cstddef>
#include <vector>

namespace varo {

class PaintSession;
class VaroPowerZone;

// The last paint actions of one board (a zone added, moved or erased), undone and redone
// through the paint session, so the counts follow every step. A new action drops what could be
// redone. A zone that an undo brings back is a new object: the actions name zones by a slot of
// their own, which follows the zone across such rebirths.
class PaintHistory {
public:
    enum class Kind { Add, Move, Erase };
    static constexpr std::size_t kMaxActions = 100; // older actions are forgotten

    void RecordAdd(VaroPowerZone& zone);
    void RecordMove(VaroPowerZone& zone, Vec3 from);
    // `zone`: the zone being erased, still alive (its slot, if it has one, is kept).
    void RecordErase(VaroPowerZone& zone, Vec3 at);

    // False when there was nothing to undo (or redo). An action whose zone is gone by other
    // means (a cleared board) is dropped and the next one is taken.
    bool Undo(PaintSession& session);
    bool Redo(PaintSession& session);
    bool CanUndo() const { return !m_done.empty(); }
    bool CanRedo() const { return !m_undone.empty(); }
    void Clear();

private:
    struct Action {
        Kind kind = Kind::Add;
        std::size_t slot = 0;
        VaroPower power = VaroPower::None;
        Vec3 from{}; // Move: where it was; Erase: where it stood
        Vec3 to{};   // Add: where it stands; Move: where it went
    };

    std::size_t SlotOf(VaroPowerZone& zone);
    void Push(Action action);
    // Applies an action forwards (redo) or backwards (undo); false when its zone is gone.
    bool Apply(const Action& action, bool forwards, PaintSession& session);

    std::vector<Action> m_done;
    std::vector<Action> m_undone;
    std::vector<Ref<VaroPowerZone>> m_slots;
};

} // namespace varo
