/*
 * Plays a controller's states on a scene object and the objects below it. Each frame Advance takes
 * at most one transition, moves the state's clock, fires the events in the span just crossed and
 * writes the sampled curves to their targets. Parameter, state and clip queries go through Ready,
 * which loads the controller, fills in default values and enters the default state when needed.
 * Parameters of every type are floats in m_values, in the controller's order. Event handlers may
 * change the state or destroy the animator, so the steps after them check again.
 */
#include "platform/anim/Animator.h"

#include "platform/Engine.h"
#include "platform/InternedName.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(Animator) {
    // SetTrigger is overloaded for names and ids, so the cast picks the version that takes a name.
    type.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Operation("SetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::SetTrigger))
        .Operation("ResetTrigger", &Animator::ResetTrigger)
        .Operation("Play", &Animator::PlayState)
        .ExecutionOrder(1000);
}

namespace {
constexpr int kMaxLoopsPerStep = 64; // a huge step must not call an event thousands of times
}

bool Animator::Ready() {
    // A controller named by data is loaded again when the name changes.
    if (!m_fromCode && (!m_loadTried || m_loadedName != controller)) {
        // Noted before the load, so a name that yields no controller is not tried again every
        // frame.
        m_loadTried = true;
        m_loadedName = controller;
        m_controller = controller.empty() ? nullptr : AnimatorController::Load(controller);
        // Indices, values and the state number mean something only within one controller, so they
        // are dropped together.
        m_indexById.clear();
        m_values.clear();
        m_state = -1;
    }
    if (!m_controller) {
        return false;
    }
    // An empty list after a change of controller differs in size and is refilled with the
    // defaults; with no parameters both sizes are 0 and nothing is done.
    if (m_values.size() != m_controller->parameters.size()) {
        m_values.clear();
        for (const AnimatorParameter& p : m_controller->parameters) {
            m_values.push_back(p.defaultValue);
        }
    }
    if (m_state < 0 && !m_controller->states.empty()) {
        Enter(m_controller->defaultState, 0.0f);
    }
    // A controller without states still counts as ready, with m_state at -1, so code that uses the
    // state must check that as well.
    return true;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controllerData) {
    m_controller = std::move(controllerData);
    // While a controller set from code is in place, Ready leaves the name in the data alone.
    m_fromCode = m_controller != nullptr;
    m_indexById.clear();
    m_values.clear();
    m_state = -1;
    Ready();
}

const AnimatorController* Animator::Controller() {
    return Ready() ? m_controller.get() : nullptr;
}

// Returns the slot in m_values, or -1 without a controller or for an unknown name. Setters then do
// nothing and getters return zero or false. A missing name is logged once per animator, not on
// each call.
int Animator::Parameter(std::string_view name) {
    if (!Ready()) {
        return -1;
    }
    const int index = m_controller->FindParameter(name);
    if (index < 0 && !m_reported.contains(name)) {
        m_reported.emplace(name);
        Log::Warning("Animator on \"" + Object().Path() + "\": parameter \"" + std::string(name) +
                     "\" does not exist in controller \"" + m_controller->name + "\"");
    }
    return index;
}

// The id stands for the name alone and not for a slot, so the same id works with animators on
// different controllers.
AnimatorParameterId Animator::ParameterId(std::string_view name) {
    return {InternName(name)};
}

// Saves the search by name: m_indexById maps a name's id to its slot in this controller. An entry
// of -2 has not been looked up yet, while -1 was looked up and does not exist, so a missing name
// is searched for only once.
int Animator::Parameter(AnimatorParameterId name) {
    if (!Ready()) {
        return -1;
    }
    if (m_indexedFor != m_controller.get()) {
        m_indexById.clear();
        m_indexedFor = m_controller.get();
    }
    if (name.id >= m_indexById.size()) {
        // Grows to cover all names interned so far and not just this one: for id 7 with 40 names
        // the table gets 40 entries, so later ids seldom resize it.
        m_indexById.resize(std::max<std::size_t>(name.id + 1, InternedNameCount()), -2);
    }
    int& index = m_indexById[name.id];
    if (index == -2) {
        // The lookup calls Ready again, but it has just succeeded and reloads nothing, so the
        // table is not cleared under the reference.
        index = Parameter(InternedName(name.id));
    }
    return index;
}

void Animator::SetTrigger(AnimatorParameterId name) {
    if (const int i = Parameter(name); i >= 0) {
        // Stays set until a transition that tests it is taken or ResetTrigger clears it.
        m_values[static_cast<std::size_t>(i)] = 1.0f;
    }
}

void Animator::SetBool(AnimatorParameterId name, bool value) {
    if (const int i = Parameter(name); i >= 0) {
        m_values[static_cast<std::size_t>(i)] = value ? 1.0f : 0.0f;
    }
}

bool Animator::GetBool(AnimatorParameterId name) {
    const int i = Parameter(name);
    return i >= 0 && m_values[static_cast<std::size_t>(i)] != 0.0f;
}

void Animator::SetFloat(AnimatorParameterId name, float value) {
    if (const int i = Parameter(name); i >= 0) {
        m_values[static_cast<std::size_t>(i)] = value;
    }
}

float Animator::GetFloat(AnimatorParameterId name) {
    const int i = Parameter(name);
    return i >= 0 ? m_values[static_cast<std::size_t>(i)] : 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
    if (const int i = Parameter(name); i >= 0) {
        m_values[static_cast<std::size_t>(i)] = 1.0f;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Parameter(name); i >= 0) {
        m_values[static_cast<std::size_t>(i)] = 0.0f;
    }
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = Parameter(name); i >= 0) {
        m_values[static_cast<std::size_t>(i)] = value ? 1.0f : 0.0f;
    }
}

bool Animator::GetBool(std::string_view name) {
    const int i = Parameter(name);
    return i >= 0 && m_values[static_cast<std::size_t>(i)] != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = Parameter(name); i >= 0) {
        m_values[static_cast<std::size_t>(i)] = value;
    }
}

float Animator::GetFloat(std::string_view name) {
    const int i = Parameter(name);
    return i >= 0 ? m_values[static_cast<std::size_t>(i)] : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    SetFloat(name, static_cast<float>(value));
}

int Animator::GetInteger(std::string_view name) {
    // The slot may hold a fraction written by SetFloat, so it is rounded to the nearest integer:
    // 2.6 reads as 3.
    return static_cast<int>(std::lround(GetFloat(name)));
}

bool Animator::HasParameter(std::string_view name) {
    return Ready() && m_controller->FindParameter(name) >= 0;
}

bool Animator::HasState(std::string_view state) {
    return Ready() && m_controller->FindState(state) >= 0;
}

std::string Animator::CurrentStateName() {
    return Ready() && m_state >= 0 ? m_controller->states[static_cast<std::size_t>(m_state)].name
                                   : std::string();
}

bool Animator::IsInState(std::string_view state) {
    // The check on m_state keeps an empty name from matching when no state is active.
    return Ready() && m_state >= 0 && CurrentStateName() == state;
}

float Animator::CurrentClipLength() {
    if (!Ready() || m_state < 0) {
        return 0.0f;
    }
    const int clip = m_controller->states[static_cast<std::size_t>(m_state)].clip;
    return clip >= 0 ? m_controller->clips[static_cast<std::size_t>(clip)].length : 0.0f;
}

// Not wrapped, so it also counts loops: 3 seconds into a 2 second clip gives 1.5. A state with no
// clip, or one of zero length, reads as finished, so an exit time up to 1 lets it leave at once.
float Animator::NormalizedTime() {
    const float length = CurrentClipLength();
    return length > 0.0f ? m_time / length : 1.0f;
}

float Animator::ClipLength(std::string_view clip) {
    if (!Ready()) {
        return 0.0f;
    }
    const int index = m_controller->FindClip(clip);
    return index >= 0 ? m_controller->clips[static_cast<std::size_t>(index)].length : 0.0f;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    if (!Ready()) {
        return;
    }
    const int index = m_controller->FindState(state);
    if (index < 0) {
        if (!m_reported.contains(state)) {
            m_reported.emplace(state);
            Log::Warning("Animator on \"" + Object().Path() + "\": state \"" + std::string(state) +
                         "\" does not exist in controller \"" + m_controller->name + "\"");
        }
        return;
    }
    Enter(index, 0.0f);
    // Set after Enter because the length is that of the new state's clip: 0.5 in a 2 second clip
    // starts at 1 second. Events before that point are skipped, and the pose is written now
    // without waiting for the next frame.
    m_time = normalizedTime * CurrentClipLength();
    ApplyPose();
}

void Animator::Enter(int state, float time) {
    m_state = state;
    m_time = time;
    // Tells the next Advance to include an event exactly at the start time, which the span would
    // otherwise leave out.
    m_fresh = true;
    // Targets are stored by track number. Another clip may have the same number of tracks, so the
    // size check in TrackTarget alone would not notice the change.
    m_targets.clear();
    m_targetMissing.clear();
}

// All conditions must hold, and an empty list does. Each condition's parameter must be a valid
// index into m_values.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const float v = m_values[static_cast<std::size_t>(c.parameter)];
        bool holds = false;
        switch (c.mode) {
        case ConditionMode::If:
            holds = v != 0.0f;
            break;
        case ConditionMode::IfNot:
            holds = v == 0.0f;
            break;
        case ConditionMode::Greater:
            holds = v > c.threshold;
            break;
        case ConditionMode::Less:
            holds = v < c.threshold;
            break;
        case ConditionMode::Equals:
            // Both sides are rounded, so 2.4 equals a threshold of 2.
            holds = std::lround(v) == std::lround(c.threshold);
            break;
        case ConditionMode::NotEqual:
            holds = std::lround(v) != std::lround(c.threshold);
            break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

// Transitions from any state, marked by a negative from, are tried before those of the current
// state. Within each group the controller's order is the priority, and the first that passes is
// taken.
bool Animator::TryTransitions() {
    const float normalized = NormalizedTime();
    auto attempt = [&](bool anyState) {
        for (const AnimatorTransition& t : m_controller->transitions) {
            if ((t.from < 0) != anyState || (!anyState && t.from != m_state)) {
                continue;
            }
            if (anyState && t.to == m_state && !t.canTransitionToSelf) {
                continue;
            }
            if (t.hasExitTime && normalized < t.exitTime) {
                continue;
            }
            if (!ConditionsHold(t)) {
                continue;
            }
            // Only the transition taken uses up its triggers; one tested by a transition that
            // failed stays set for a later frame.
            for (const AnimatorCondition& c : t.conditions) {
                if (m_controller->parameters[static_cast<std::size_t>(c.parameter)].type ==
                    AnimatorParameterType::Trigger) {
                    m_values[static_cast<std::size_t>(c.parameter)] = 0.0f;
                }
            }
            Enter(t.to, 0.0f);
            return true;
        }
        return false;
    };
    return attempt(true) || attempt(false);
}

// Fires the events after from and up to and including to, so one on the border of two frames fires
// once: with steps 0 to 0.1 and 0.1 to 0.2, an event at 0.1 belongs to the first. A clock that
// runs backwards fires none.
void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
    if (clip.events.empty() || to < from) {
        return;
    }
    const int state = m_state;
    // A handler may destroy this animator, so the reference is checked before any member is
    // touched after the call.
    Ref<Component> self(this);
    auto fire = [&](const AnimationEvent& e) {
        const int received = Object().SendMessage(e.operation, e.arg);
        if (received == 0 && self) {
            Log::Warning("Animation event \"" + e.operation + "\" of clip \"" + clip.name + "\" on \"" +
                         Object().Path() + "\" has no receiver");
        }
        // stop when the event destroyed the animator or changed its state
        return self && !IsDestroyed() && m_state == state;
    };
    auto inRange = [&](float t) { return (t > from || (includeFrom && t >= from)) && t <= to; };
    if (!clip.loop || clip.length <= 0.0f) {
        // The clock runs on past the end of such a clip, so an event already passed does not fire
        // again.
        for (const AnimationEvent& e : clip.events) {
            if (inRange(e.time) && !fire(e)) {
                return;
            }
        }
        return;
    }
    // The clock is not wrapped, so events are shifted by whole loops. With a length of 2 and a
    // step from 3.5 to 4.5, loops 1 and 2 are visited: an event at 0.2 is tested at 2.2 and 4.2
    // and fires once, at 4.2.
    const int first = static_cast<int>(std::floor(from / clip.length));
    const int last = std::min(static_cast<int>(std::floor(to / clip.length)), first + kMaxLoopsPerStep);
    for (int loop = first; loop <= last; ++loop) {
        const float base = static_cast<float>(loop) * clip.length;
        for (const AnimationEvent& e : clip.events) {
            if (inRange(base + e.time) && !fire(e)) {
                return;
            }
        }
    }
}

// Finds the object a track animates and keeps it until the next Enter. The current state must have
// a clip, which ApplyPose checks first. A path that was not found is not searched again in this
// state, but a target that was found and later destroyed is.
SceneObject* Animator::TrackTarget(std::size_t track) {
    const AnimatorState& state = m_controller->states[static_cast<std::size_t>(m_state)];
    const AnimationClip& clip = m_controller->clips[static_cast<std::size_t>(state.clip)];
    if (m_targets.size() != clip.tracks.size()) {
        m_targets.assign(clip.tracks.size(), Ref<SceneObject>());
        m_targetMissing.assign(clip.tracks.size(), false);
    }
    if (!m_targets[track] && !m_targetMissing[track]) {
        const std::string& path = clip.tracks[track].path;
        // An empty path means the animator's own object.
        SceneObject* target = path.empty() ? &Object() : Object().FindChild(path);
        if (target == nullptr) {
            m_targetMissing[track] = true;
            // The prefix keeps paths apart from the parameter and state names in the same set.
            const std::string key = "track:" + path;
            if (!m_reported.contains(key)) {
                m_reported.insert(key);
                Log::Warning("Animator on \"" + Object().Path() + "\": clip \"" + clip.name +
                             "\" animates \"" + path + "\", which does not exist");
            }
        }
        m_targets[track] = target;
    }
    return m_targets[track].Get();
}

void Animator::ApplyPose() {
    if (m_state < 0) {
        return;
    }
    const AnimatorState& state = m_controller->states[static_cast<std::size_t>(m_state)];
    if (state.clip < 0) {
        return;
    }
    const AnimationClip& clip = m_controller->clips[static_cast<std::size_t>(state.clip)];
    float t = m_time;
    if (clip.loop && clip.length > 0.0f) {
        // At 4.5 seconds a 2 second loop is sampled at 0.5, while a clip that does not loop holds
        // its end at 2.
        t = std::fmod(m_time, clip.length);
    } else {
        t = std::clamp(m_time, 0.0f, clip.length);
    }
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        SceneObject* target = TrackTarget(i);
        if (target == nullptr || track.curve.Empty()) {
            continue;
        }
        Transform& tr = target->GetTransform();
        const float value = track.curve.Evaluate(t);
        switch (track.property) {
        case TrackProperty::PositionX:
        case TrackProperty::PositionY:
        case TrackProperty::PositionZ: {
            // Each track drives one axis, so the others are read back and kept.
            Vec3 p = tr.LocalPosition();
            (track.property == TrackProperty::PositionX   ? p.x
             : track.property == TrackProperty::PositionY ? p.y
                                                          : p.z) = value;
            tr.SetLocalPosition(p);
            break;
        }
        case TrackProperty::Rotation:
            // Replaces the whole local rotation, so any turn about x or y is lost.
            tr.SetLocalRotation(Quat::Euler(0.0f, 0.0f, value));
            break;
        case TrackProperty::ScaleX:
        case TrackProperty::ScaleY:
        case TrackProperty::ScaleZ: {
            Vec3 s = tr.LocalScale();
            (track.property == TrackProperty::ScaleX   ? s.x
             : track.property == TrackProperty::ScaleY ? s.y
                                                       : s.z) = value;
            tr.SetLocalScale(s);
            break;
        }
        case TrackProperty::ColorR:
        case TrackProperty::ColorG:
        case TrackProperty::ColorB:
        case TrackProperty::ColorA:
            if (auto* sprite = target->GetComponent<SpriteRenderer>()) {
                Rgba& c = sprite->color;
                (track.property == TrackProperty::ColorR   ? c.r
                 : track.property == TrackProperty::ColorG ? c.g
                 : track.property == TrackProperty::ColorB ? c.b
                                                           : c.a) = value;
            }
            break;
        case TrackProperty::Active: {
            // held: the last key at or before t decides
            const auto& keys = track.curve.Keys();
            // Before the first key its own value holds; front is valid because empty curves were
            // skipped above. The scan relies on keys in rising time: with 1 at time 0 and 0 at
            // time 1, the object is active at 0.5 and inactive from 1.
            float held = keys.front().value;
            for (const CurveKey& k : keys) {
                if (k.time <= t) {
                    held = k.value;
                }
            }
            target->SetActive(held > 0.5f);
            break;
        }
        }
    }
}

void Animator::Advance(float seconds) {
    if (!Ready() || m_state < 0) {
        return;
    }
    // Runs before the clock moves, so exit times are compared with the time reached last frame,
    // and a state entered now already gets this frame's time.
    TryTransitions();
    const AnimatorState& state = m_controller->states[static_cast<std::size_t>(m_state)];
    const float from = m_time;
    m_time += seconds * state.speed;
    const bool includeFrom = m_fresh;
    // Cleared before the events fire, so that a handler which calls Play can set it again for the
    // state it enters.
    m_fresh = false;
    if (state.clip >= 0) {
        Ref<Component> self(this);
        FireEvents(m_controller->clips[static_cast<std::size_t>(state.clip)], from, m_time, includeFrom);
        if (!self || IsDestroyed()) {
            return;
        }
    }
    // Reads the state afresh, so if an event changed it, the new state's pose is shown in this
    // same frame.
    ApplyPose();
}

void Animator::OnFrame() {
    // The time scale, the component's speed and, in Advance, the state's speed multiply: a 0.02
    // second frame at speeds 2 and 0.5 moves the clock by 0.02.
    Advance(Time::Delta() * speed);
}

} // namespace varo
