/*
 * Keeps a bounded undo and redo history of paint actions as two stacks, the newest action at the
 * back of each. The Record methods push onto the done stack; Undo and Redo pop from one stack, run
 * the action through Apply and put it on the other. Actions name their zone by an index into a
 * shared slot list.
 */
#include "boards/PaintHistory.h"

#include "boards/PaintSession.h"
#include "hero/VaroPowerZone.h"
#include "platform/SceneObject.h"

namespace varo {

std::size_t PaintHistory::SlotOf(VaroPowerZone& zone) {
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].Get() == &zone) {
            return i;
        }
    }
    // Slots are not removed one by one, because recorded actions hold their indexes.
    m_slots.emplace_back(&zone);
    return m_slots.size() - 1;
}

void PaintHistory::Push(Action action) {
    m_undone.clear();
    m_done.push_back(action);
    // The oldest action makes room, so a 101st push leaves actions 2 to 101.
    if (m_done.size() > kMaxActions) {
        m_done.erase(m_done.begin());
    }
}

void PaintHistory::RecordAdd(VaroPowerZone& zone) {
    Push({Kind::Add, SlotOf(zone), zone.Power, {}, zone.GetTransform().Position()});
}

void PaintHistory::RecordMove(VaroPowerZone& zone, Vec3 from) {
    Push({Kind::Move, SlotOf(zone), zone.Power, from, zone.GetTransform().Position()});
}

void PaintHistory::RecordErase(VaroPowerZone& zone, Vec3 at) {
    Push({Kind::Erase, SlotOf(zone), zone.Power, at, {}});
}

void PaintHistory::Clear() {
    m_done.clear();
    m_undone.clear();
    m_slots.clear();
}

bool PaintHistory::Apply(const Action& action, bool forwards, PaintSession& session) {
    Ref<VaroPowerZone>& slot = m_slots[action.slot];
    // An add undone and an erase redone take the zone away; the other two bring it back.
    const bool removes = (action.kind == Kind::Add) != forwards && action.kind != Kind::Move;
    if (action.kind == Kind::Move) {
        VaroPowerZone* zone = slot.Get();
        if (zone == nullptr) {
            return false;
        }
        zone->GetTransform().SetPosition(forwards ? action.to : action.from);
        return true;
    }
    if (removes) {
        VaroPowerZone* zone = slot.Get();
        if (zone == nullptr) {
            return false;
        }
        session.RemoveZone(*zone);
        slot.Reset(nullptr);
        return true;
    }
    VaroPowerZone* zone = session.PlaceZone(action.power, action.kind == Kind::Add ? action.to : action.from);
    // The new object takes over the slot, so an older Move of the same zone finds it.
    slot.Reset(zone);
    return zone != nullptr;
}

bool PaintHistory::Undo(PaintSession& session) {
    while (!m_done.empty()) {
        const Action action = m_done.back();
        m_done.pop_back();
        // A failed action has already been popped and goes onto neither stack, so the loop tries
        // the next older one.
        if (Apply(action, false, session)) {
            m_undone.push_back(action);
            return true;
        }
    }
    return false;
}

bool PaintHistory::Redo(PaintSession& session) {
    while (!m_undone.empty()) {
        const Action action = m_undone.back();
        m_undone.pop_back();
        if (Apply(action, true, session)) {
            // Not through Push, which would clear the actions still waiting to be redone.
            m_done.push_back(action);
            return true;
        }
    }
    return false;
}

} // namespace varo
