#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varo {

class Component;
struct RoutineState;

// A timed routine: a C++20 coroutine owned by a component, started with
// Component::StartRoutine. Keep temporaries that own resources out of co_await expressions
// (bind them to a local first): g++ 12 can destroy such temporaries twice. Inside, wait with
//   co_await WaitSeconds{1.5f};   co_await NextFrame{};   co_await EndOfFrame{};
//   co_await WaitUntil{[&] { return done; }};   co_await NextPhysicsStep{};
//   co_await OtherRoutine();      // runs the inner routine to its end
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;          // of the outermost routine
        std::coroutine_handle<> continuation;   // the routine awaiting this one, if nested
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() { return std::exchange(m_handle, {}); }
    bool Valid() const { return static_cast<bool>(m_handle); }

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume();

private:
    Handle m_handle;
};

enum class WaitKind : std::uint8_t { None, Seconds, UnscaledSeconds, NextFrame, EndOfFrame, Condition, PhysicsStep };

// What a suspended routine waits for, and where to resume it.
struct RoutineState {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    std::coroutine_handle<> root;          // owning handle of the outermost frame
    std::coroutine_handle<> resumePoint;   // innermost suspended frame
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::function<bool()> condition;
    std::int64_t stampFrame = 0;
    std::int64_t stampPhysics = 0;
    bool running = false;
    bool done = false;
};

namespace routine_detail {
void Suspend(Routine::Handle h, WaitKind kind, double until, std::function<bool()> condition);
double GameTime();
double UnscaledTime();
} // namespace routine_detail

// Waits `seconds` of game time (frozen while the time scale is 0), never less than one frame.
struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        routine_detail::Suspend(h, WaitKind::Seconds, routine_detail::GameTime() + seconds, {});
    }
    void await_resume() const noexcept {}
};

// Waits real seconds, unaffected by the time scale.
struct WaitUnscaledSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        routine_detail::Suspend(h, WaitKind::UnscaledSeconds, routine_detail::UnscaledTime() + seconds, {});
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { routine_detail::Suspend(h, WaitKind::NextFrame, 0.0, {}); }
    void await_resume() const noexcept {}
};

// Resumes after this frame has been rendered.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { routine_detail::Suspend(h, WaitKind::EndOfFrame, 0.0, {}); }
    void await_resume() const noexcept {}
};

// Checks the condition once per frame, from the next frame on.
// The awaiter stays trivially destructible: g++ 12 may destroy temporaries of a co_await
// expression twice, so the condition lives on the heap until the routine takes it over.
class WaitUntil {
public:
    template <class F>
    WaitUntil(F&& condition) // NOLINT: made from any callable
        : m_condition(new std::function<bool()>(std::forward<F>(condition))) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        std::function<bool()> condition = std::move(*m_condition);
        delete m_condition;
        routine_detail::Suspend(h, WaitKind::Condition, 0.0, std::move(condition));
    }
    void await_resume() const noexcept {}

private:
    std::function<bool()>* m_condition;
};

struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { routine_detail::Suspend(h, WaitKind::PhysicsStep, 0.0, {}); }
    void await_resume() const noexcept {}
};

// Runs every started routine at the frame points of Engine.h.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    std::uint64_t Start(Component& owner, Routine routine);
    void Stop(std::uint64_t id);
    void StopAll(const Component& owner);

    // Frame points.
    void RunPhysicsStepWaits(std::int64_t physicsCount);
    void RunFrameWaits(std::int64_t frame, double gameTime, double unscaledTime);
    void RunEndOfFrameWaits(std::int64_t frame);

    std::size_t LiveCount() const;
    void Clear();

private:
    template <class Ready>
    void ResumeWhere(Ready&& ready);
    void Resume(RoutineState& state);
    void Finish(RoutineState& state);
    void Collect();
    void Unindex(const RoutineState& state);

    std::vector<std::unique_ptr<RoutineState>> m_routines;
    // Each owner's routines in start order, so stopping a component's routines (as every
    // destroyed component does) reads only its own.
    std::unordered_map<const Component*, std::vector<RoutineState*>> m_byOwner;
    std::uint64_t m_nextId = 1;
    int m_depth = 0;
};

} // namespace varo
