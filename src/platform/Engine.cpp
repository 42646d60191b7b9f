#include "platform/Engine.h"

#include "platform/Component.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/ServiceState.h"
#include "platform/StaticState.h"
#include "platform/TreeShape.h"

#include <algorithm>
#include <stdexcept>

namespace varo {

namespace {
Engine* g_current = nullptr;
} // namespace

Time& Time::Get() {
    return g_current ? g_current->GetTime() : IdleServiceStore().Get<Time>();
}

std::string DescribeException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void LogHookException(const Component& component, const char* hook, std::exception_ptr error) {
    const std::string from = component.DataFile().empty() ? "" : " (from " + component.DataFile() + ")";
    Log::Error("Exception in " + std::string(component.TypeName()) + "." + hook + ": " +
               DescribeException(error) + from);
}

Engine::Engine(EngineConfig config) : m_config(std::move(config)) {
    static std::uint64_t s_lastSerial = 0;
    m_serial = ++s_lastSerial;
    m_previous = g_current;
    g_current = this;
    // The platform's services keep their state in this engine's store, fresh by construction;
    // the game's own registries still ask to be reset.
    StaticState::ResetAll();
    Random::Seed(m_config.randomSeed);
    std::string layerError;
    if (!m_config.dataDir.empty() && !Layers::Load(m_config.dataDir / "layers.json", &layerError) &&
        !layerError.empty()) {
        Log::Error(layerError);
    }
    m_scenes = std::make_unique<SceneManager>(m_config.dataDir);
}

Engine::~Engine() {
    Quit();
    ForEachModule([&](EngineModule& m) { m.Shutdown(*this); });
    m_scenes->UnloadAll();
    m_routines.Clear();
    m_scenes.reset();
    m_modules.clear();
    m_states.Clear();
    g_current = m_previous;
}

Engine& Engine::Current() {
    if (g_current == nullptr) {
        throw std::logic_error("no engine is running");
    }
    return *g_current;
}

Engine* Engine::CurrentOrNull() {
    return g_current;
}

void Engine::OnComponentCreated(Component& component) {
    component.m_sequence = m_nextSequence++;
    ++m_liveComponents;
    m_pendingFirstFrame.push_back({&component, component.LifetimeToken(), component.m_sequence});
}

void Engine::Enlist(Component& component) {
    const Entry entry{&component, component.LifetimeToken(), component.m_sequence};
    const int order = component.m_executionOrder;
    // By creation number: a component enabled late still runs in the place of its creation.
    auto insert = [&](Schedule& schedule) {
        Bucket& bucket = schedule.orders[order];
        auto at =
            std::upper_bound(bucket.entries.begin(), bucket.entries.end(), entry.sequence,
                             [](std::uint64_t sequence, const Entry& e) { return sequence < e.sequence; });
        const auto index = at - bucket.entries.begin();
        bucket.entries.insert(at, entry);
        bucket.components.insert(bucket.components.begin() + index, entry.component);
        bucket.ready.insert(bucket.ready.begin() + index, std::uint8_t{0});
    };
    // The newcomer has not been looked at: the next walks read every component again.
    NoteActivityChange();
    insert(m_physicsHooks);
    insert(m_frameHooks);
    insert(m_afterFrameHooks);
    insert(m_guiHooks);
}

void Engine::RunFirstFrames() {
    // Components created inactive wait apart. With no new component and nothing activated or
    // enabled since the last look, none of them can run: a level full of hidden panels costs
    // nothing per frame. Otherwise they join the new ones, in the same order as ever.
    if (m_pendingFirstFrame.empty() && m_activationsSeen == s_activations) {
        return;
    }
    m_activationsSeen = s_activations;
    std::vector<Entry> pending;
    pending.swap(m_pendingFirstFrame);
    pending.insert(pending.end(), m_waitingFirstFrame.begin(), m_waitingFirstFrame.end());
    m_waitingFirstFrame.clear();
    // Execution order of the class, then creation order; entries of components already gone
    // are dropped first, as their class can no longer be read.
    std::erase_if(pending, [](const Entry& e) { return !e.life->alive; });
    std::sort(pending.begin(), pending.end(), [](const Entry& a, const Entry& b) {
        const int orderA = a.component->m_executionOrder;
        const int orderB = b.component->m_executionOrder;
        return orderA != orderB ? orderA < orderB : a.sequence < b.sequence;
    });
    for (Entry& e : pending) {
        if (!e.life->alive || e.component->m_destroyPending || e.component->m_firstFrameDone) {
            continue;
        }
        Component& c = *e.component;
        if (!c.IsActiveAndEnabled()) {
            m_waitingFirstFrame.push_back(e); // waits until it is active
            continue;
        }
        c.m_firstFrameDone = true;
        Guard(c, "OnFirstFrame", [&] { c.OnFirstFrame(); });
        if (e.life->alive) {
            Enlist(c);
        }
    }
}

void Engine::PruneBucket(Bucket& bucket, std::uint8_t bit) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < bucket.entries.size(); ++i) {
        Entry& e = bucket.entries[i];
        if (!e.life->alive || (e.component->m_missingHooks & bit)) {
            continue;
        }
        if (kept != i) {
            bucket.entries[kept] = std::move(e);
            bucket.components[kept] = bucket.components[i];
            bucket.ready[kept] = bucket.ready[i];
        }
        ++kept;
    }
    bucket.entries.resize(kept);
    bucket.components.resize(kept);
    bucket.ready.resize(kept);
}

void Engine::RunHook(Schedule& schedule, std::uint8_t bit, void (Component::*hook)(), const char* name) {
    const std::uint64_t goneAtStart = m_componentsGone;
    const std::uint64_t changesAtStart = s_activityChanges;
    const bool stale = schedule.clearedUpTo != goneAtStart;
    // An entry's flag needs reading only if a component was freed since the schedule was last
    // cleared of them, or during this run.
    auto mayBeGone = [&] { return stale || m_componentsGone != goneAtStart; };
    // The packed ready flags stand for the components while nothing they depend on changed.
    auto unchanged = [&] { return s_activityChanges == changesAtStart && m_componentsGone == goneAtStart; };
    // Long schedules outgrow the caches: the components some places on are fetched while this
    // one runs (both lines: a component's own fields follow the base's).
    constexpr std::size_t kAhead = 16;
    auto fetchAhead = [](const Bucket& bucket, std::size_t i) {
        if (i + kAhead < bucket.components.size()) {
            const char* ahead = reinterpret_cast<const char*>(bucket.components[i + kAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
    };
    for (auto& [order, bucket] : schedule.orders) {
        bool prune = false;
        // By index, not by iterator: a hook may enlist components (the vectors may move);
        // entries are only erased below.
        std::size_t i = 0;
        const std::size_t count = bucket.components.size();
        if (!stale && bucket.readyAt == changesAtStart && unchanged()) {
            // Nothing changed since every flag was looked at: the ones found inactive are not
            // even read, the others are called without reading their objects. The first change
            // a hook makes hands the rest of the list to the checked walk below.
            for (; i < count; ++i) {
                if (bucket.ready[i] == 0) {
                    continue;
                }
                fetchAhead(bucket, i);
                Component& c = *bucket.components[i];
                if (c.m_missingHooks & bit) {
                    bucket.ready[i] = 0;
                    prune = true;
                    continue;
                }
                Guard(c, name, [&] { (c.*hook)(); });
                if (!unchanged()) {
                    // `c` may be gone: the pruning pass reads every flag.
                    prune = true;
                    ++i;
                    break;
                }
                if (c.m_missingHooks & bit) {
                    bucket.ready[i] = 0;
                    prune = true;
                }
            }
        }
        for (; i < count; ++i) {
            fetchAhead(bucket, i);
            Component* component = bucket.components[i];
            bucket.ready[i] = 0;
            if (mayBeGone() && !bucket.entries[i].life->alive) {
                prune = true;
                continue;
            }
            Component& c = *component;
            if (c.m_missingHooks & bit) {
                prune = true;
                continue;
            }
            // IsActiveAndEnabled, read in place: this is the engine's hottest loop.
            const SceneObject* object = c.m_object;
            if (!c.m_enabled || c.m_destroyPending || object == nullptr || object->m_destroyPending ||
                !object->m_activeInHierarchy) {
                continue;
            }
            bucket.ready[i] = 1;
            // The flag is held before the call: the call may shift the entries (enlisting), and
            // only the flag tells whether `c` still exists afterwards.
            const Lifetime* life = mayBeGone() ? bucket.entries[i].life.get() : nullptr;
            Guard(c, name, [&] { (c.*hook)(); });
            if (mayBeGone() && (life == nullptr || !life->alive)) {
                // Freed, or perhaps freed: the pruning pass reads every flag.
                prune = true;
                continue;
            }
            if (c.m_missingHooks & bit) {
                bucket.ready[i] = 0;
                prune = true;
            }
        }
        // Every flag was looked at, or kept, while nothing changed: they hold for the next walk.
        bucket.readyAt = unchanged() ? changesAtStart : kNeverLooked;
        if (prune) {
            PruneBucket(bucket, bit);
        }
    }
    // A stale run looked at every entry and pruned those freed before it began.
    schedule.clearedUpTo = goneAtStart;
}

void Engine::RunGuiPass() {
    RunHook(m_guiHooks, Component::kHookGui, &Component::OnGui, "OnGui");
}

void Engine::RunPhysics(std::optional<int> forcedSteps) {
    m_physicsAccumulator += m_time.deltaTime;
    const float frameDelta = m_time.deltaTime;
    const float step = m_time.fixedDeltaTime;
    if (step <= 0.0f) {
        return;
    }
    int ran = 0;
    const auto due = [&] { return forcedSteps ? ran < *forcedSteps : m_physicsAccumulator + 1e-9 >= step; };
    for (; due(); ++ran) {
        m_physicsAccumulator -= step;
        m_time.inPhysicsStep = true;
        m_time.deltaTime = step;
        m_time.fixedTime += step;
        RunHook(m_physicsHooks, Component::kHookPhysics, &Component::OnPhysicsStep, "OnPhysicsStep");
        ForEachModule([&](EngineModule& m) { m.StepPhysics(*this, step); });
        ++m_physicsSteps;
        m_routines.RunPhysicsStepWaits(m_physicsSteps);
        m_time.inPhysicsStep = false;
        m_time.deltaTime = frameDelta;
    }
}

void Engine::ScheduleDestroy(SceneObject& object, float delay) {
    if (delay > 0.0f) {
        m_delayedDestroy.emplace_back(m_time.time + delay, Ref<SceneObject>(&object));
        return;
    }
    std::vector<SceneObject*> subtree;
    object.CollectSubtree(subtree);
    for (SceneObject* o : subtree) {
        o->m_destroyPending = true;
    }
    NoteActivityChange();
    m_destroyObjects.emplace_back(&object);
}

void Engine::ScheduleDestroy(Component& component) {
    component.m_destroyPending = true;
    NoteActivityChange();
    m_destroyComponents.emplace_back(&component);
}

void Engine::RunDestroyQueue() {
    for (std::size_t i = 0; i < m_delayedDestroy.size();) {
        if (m_time.time >= m_delayedDestroy[i].first) {
            if (SceneObject* o = m_delayedDestroy[i].second.Get()) {
                ScheduleDestroy(*o, 0.0f);
            }
            m_delayedDestroy.erase(m_delayedDestroy.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Hooks run here may ask for more destruction; keep going until the queues are empty.
    while (!m_destroyComponents.empty() || !m_destroyObjects.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(m_destroyComponents);
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (c == nullptr) {
                continue;
            }
            if (c->m_enabledCalled) {
                c->m_enabledCalled = false;
                Guard(*c, "OnDisable", [&] { c->OnDisable(); });
            }
            c->StopAllRoutines();
            if (c->m_created && !c->m_destroyedHookDone) {
                c->m_destroyedHookDone = true;
                Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
            }
            if (!ref) {
                continue;
            }
            c->StopAllRoutines();
            auto& list = c->m_object->m_components;
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            if (it != list.end()) {
                std::unique_ptr<Component> doomed = std::move(*it);
                list.erase(it);
                TreeShape::NoteChange();
                c->m_object->ForgetKinds();
            }
        }
        std::vector<Ref<SceneObject>> objects;
        objects.swap(m_destroyObjects);
        for (auto& ref : objects) {
            SceneObject::DestroyImmediate(ref.Get());
        }
    }
}

void Engine::Frame(float realDelta) {
    const std::optional<FrameTime> given = m_frameClock ? m_frameClock->NextFrameTime() : std::nullopt;
    float unscaled = m_config.headless || realDelta < 0.0f ? m_config.fixedFrameTime : realDelta;
    if (given) {
        unscaled = given->delta;
    }
    unscaled = std::clamp(unscaled, 0.0f, m_time.maximumDeltaTime);
    m_time.unscaledDeltaTime = unscaled;
    m_time.deltaTime = unscaled * m_time.timeScale;
    m_time.time += m_time.deltaTime;
    m_time.unscaledTime += unscaled;
    ++m_time.frameCount;

    ForEachModule([&](EngineModule& m) { m.PollInput(*this); });
    RunFirstFrames();
    const std::int64_t stepsBefore = m_physicsSteps;
    RunPhysics(given ? std::optional<int>(std::clamp(given->steps, 0, kMaxStepsPerFrame)) : std::nullopt);
    m_lastFrame = {unscaled, static_cast<int>(m_physicsSteps - stepsBefore)};
    RunHook(m_frameHooks, Component::kHookFrame, &Component::OnFrame, "OnFrame");
    m_routines.RunFrameWaits(m_time.frameCount, m_time.time, m_time.unscaledTime);
    RunHook(m_afterFrameHooks, Component::kHookAfterFrame, &Component::OnAfterFrame, "OnAfterFrame");
    ForEachModule([&](EngineModule& m) { m.Render(*this); });
    m_routines.RunEndOfFrameWaits(m_time.frameCount);
    RunDestroyQueue();
    m_scenes->ProcessPending();
    ForEachModule([&](EngineModule& m) { m.EndFrame(*this); });
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count && !m_quitRequested; ++i) {
        Frame();
    }
}

void Engine::Quit() {
    if (m_quitDone) {
        return;
    }
    m_quitDone = true;
    std::vector<Ref<Component>> all;
    for (std::size_t s = 0; s < m_scenes->SceneCount(); ++s) {
        for (const auto& root : m_scenes->SceneAt(s)->Roots()) {
            root->Walk([&](SceneObject& o) {
                for (const auto& c : o.Components()) {
                    if (c->IsCreated()) {
                        all.emplace_back(c.get());
                    }
                }
            });
        }
    }
    for (auto& ref : all) {
        if (Component* c = ref.Get()) {
            Guard(*c, "OnQuit", [&] { c->OnQuit(); });
        }
    }
}

} // namespace varo
