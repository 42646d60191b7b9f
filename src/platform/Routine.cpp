/*
 * Runs coroutines started for components, with one RoutineState per outermost routine. Start runs
 * a routine up to its first wait, where Suspend records in that state what to wait for and which
 * frame to resume. The passes then scan the states and resume those whose wait is over. A nested
 * routine shares the outermost one's state. Ended states stay listed until Collect, so references
 * held further up the call stack remain valid.
 */
#include "platform/Routine.h"

#include <algorithm>
#include <string>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace varo {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // Control goes straight to the awaiting routine when a nested one ends; an outermost one
    // returns to the resume() call in Resume. The ended frame stays suspended, so its error can
    // still be read.
    if (h.promise().continuation) {
        return h.promise().continuation;
    }
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_handle) {
            m_handle.destroy();
        }
        m_handle = std::exchange(o.m_handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) {
        std::exchange(m_handle, {}).destroy();
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
    // The inner routine takes over the shared state, so a wait inside it makes its own frame the
    // resume point. Returning the handle starts it at once.
    m_handle.promise().state = awaiting.promise().state;
    m_handle.promise().continuation = awaiting;
    return m_handle;
}

void Routine::await_resume() {
    // An inner routine's exception continues in the awaiting one, level by level, until it is
    // caught or left in the root's promise for Resume to log.
    if (m_handle && m_handle.promise().error) {
        std::rethrow_exception(m_handle.promise().error);
    }
}

namespace routine_detail {

void Suspend(Routine::Handle h, WaitKind kind, double until, std::function<bool()> condition) {
    RoutineState* state = h.promise().state;
    if (state == nullptr) {
        return;
    }
    state->resumePoint = h;
    state->wait = kind;
    state->until = until;
    state->condition = std::move(condition);
    state->stampFrame = Time::Get().frameCount;
    Engine* engine = Engine::CurrentOrNull();
    state->stampPhysics = engine ? engine->PhysicsStepCount() : 0;
}

double GameTime() { return Time::Get().time; }
double UnscaledTime() { return Time::Get().unscaledTime; }

} // namespace routine_detail

RoutineScheduler::~RoutineScheduler() { Clear(); }

std::uint64_t RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) {
        return 0;
    }
    auto state = std::make_unique<RoutineState>();
    state->id = m_nextId++;
    state->owner = &owner;
    state->root = handle;
    state->resumePoint = handle;
    handle.promise().state = state.get();
    RoutineState& ref = *state;
    m_routines.push_back(std::move(state));
    m_byOwner[&owner].push_back(&ref);
    ++owner.m_routineCount;
    const std::uint64_t id = ref.id;
    Resume(ref);
    return id;
}

void RoutineScheduler::Resume(RoutineState& state) {
    state.wait = WaitKind::None;
    // While this is set, Stop and StopAll only mark the routine done: its frame is executing and
    // must not be destroyed until resume() returns.
    state.running = true;
    ++m_depth;
    state.resumePoint.resume();
    --m_depth;
    state.running = false;
    auto root = Routine::Handle::from_address(state.root.address());
    if (!state.done && root.done()) {
        if (root.promise().error) {
            try {
                std::rethrow_exception(root.promise().error);
            } catch (const std::exception& e) {
                Log::Error("Exception in routine of " + std::string(state.owner->TypeName()) + ": " + e.what());
            } catch (...) {
                Log::Error("Exception in routine of " + std::string(state.owner->TypeName()));
            }
        }
        state.done = true;
    }
    if (state.done) {
        Finish(state);
    }
}

void RoutineScheduler::Finish(RoutineState& state) {
    // The cleared root keeps a second call from destroying the frame or lowering the owner's count
    // again.
    if (state.root) {
        state.root.destroy();
        state.root = {};
        if (state.owner && state.owner->m_routineCount > 0) {
            --state.owner->m_routineCount;
        }
    }
    state.done = true;
}

void RoutineScheduler::Stop(std::uint64_t id) {
    for (auto& s : m_routines) {
        if (s->id == id && !s->done) {
            s->done = true;
            if (!s->running) {
                Finish(*s);
            }
        }
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    if (owner.m_routineCount == 0) {
        return;
    }
    const auto found = m_byOwner.find(&owner);
    if (found == m_byOwner.end()) {
        return;
    }
    // A copy: finishing a routine runs the destructors of its locals, which may start others.
    const std::vector<RoutineState*> owned = found->second;
    for (RoutineState* s : owned) {
        if (s->root) {
            s->done = true;
            if (!s->running) {
                Finish(*s);
            }
        }
    }
}

template <class Ready>
void RoutineScheduler::ResumeWhere(Ready&& ready) {
    // Routines started during this pass wait for the next one.
    const std::size_t count = m_routines.size();
    // Indexed, because a resumed routine may start others and the push_back can move the vector's
    // storage; the states themselves stay put on the heap.
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& s = *m_routines[i];
        if (!s.done && !s.running && ready(s)) {
            Resume(s);
        }
    }
    Collect();
}

void RoutineScheduler::RunPhysicsStepWaits(std::int64_t physicsCount) {
    ResumeWhere([&](const RoutineState& s) { return s.wait == WaitKind::PhysicsStep && s.stampPhysics < physicsCount; });
}

void RoutineScheduler::RunFrameWaits(std::int64_t frame, double gameTime, double unscaledTime) {
    ResumeWhere([&](const RoutineState& s) {
        // A wait begun in frame 10 is first checked in frame 11, so even WaitSeconds{0} lasts
        // until the next frame.
        if (s.stampFrame >= frame) {
            return false;
        }
        switch (s.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return gameTime >= s.until;
        case WaitKind::UnscaledSeconds:
            return unscaledTime >= s.until;
        case WaitKind::Condition: {
            if (!s.condition) {
                return true;
            }
            try {
                return s.condition();
            } catch (const std::exception& e) {
                Log::Error("Exception in routine condition of " + std::string(s.owner->TypeName()) + ": " +
                           e.what());
                // A condition that throws a std::exception counts as met: the error is logged once
                // and the routine goes on.
                return true;
            }
        }
        default:
            return false;
        }
    });
}

void RoutineScheduler::RunEndOfFrameWaits(std::int64_t frame) {
    // Unlike the frame waits, a wait begun in frame 10 can end in frame 10, hence the <=
    // comparison.
    ResumeWhere([&](const RoutineState& s) { return s.wait == WaitKind::EndOfFrame && s.stampFrame <= frame; });
}

void RoutineScheduler::Collect() {
    // A pass begun from inside a routine must not erase: the outer ResumeWhere still walks by
    // index up to its old count.
    if (m_depth > 0) {
        return;
    }
    const auto gone = [](const std::unique_ptr<RoutineState>& s) { return s->done && !s->running; };
    // The owner index holds raw pointers, so entries leave it before the states are freed.
    for (const auto& s : m_routines) {
        if (gone(s)) {
            Unindex(*s);
        }
    }
    std::erase_if(m_routines, gone);
}

void RoutineScheduler::Unindex(const RoutineState& state) {
    const auto found = m_byOwner.find(state.owner);
    if (found == m_byOwner.end()) {
        return;
    }
    std::vector<RoutineState*>& owned = found->second;
    // Routines mostly end in the order they started: the search is short.
    const auto at = std::find(owned.begin(), owned.end(), &state);
    if (at != owned.end()) {
        owned.erase(at);
    }
    if (owned.empty()) {
        m_byOwner.erase(found);
    }
}

std::size_t RoutineScheduler::LiveCount() const {
    return static_cast<std::size_t>(std::count_if(m_routines.begin(), m_routines.end(),
                                                  [](const std::unique_ptr<RoutineState>& s) { return !s->done; }));
}

void RoutineScheduler::Clear() {
    for (auto& s : m_routines) {
        // Frames are destroyed directly, without Finish, so this loop reads no owner.
        if (s->root) {
            s->root.destroy();
            s->root = {};
        }
    }
    m_routines.clear();
    m_byOwner.clear();
}

} // namespace varo
