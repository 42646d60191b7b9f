/*
 * Builds an animator controller from JSON in two passes and keeps loaded controllers by name. The
 * first pass reads the document into record structs that still refer to each other by name. The
 * second, in FromJson, turns those names into indices into the controller's own vectors and
 * reports each name that does not resolve. Load wraps this with a file read, logging and a cache
 * that also holds failures, while CheckFile runs the same reading for its problem list alone.
 * Indices stay valid only while the vectors keep their order, so a finished controller is handed
 * out as const.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/ServiceState.h"

#include <algorithm>
#include <map>
#include <optional>
#include <variant>

namespace varo {

namespace {

// The running engine's controllers by name, read from its data folder.
struct ControllerCache {
    // A null pointer here is a real entry: it marks a name whose load was tried and failed.
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> byName;
};

std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Cache() {
    return ServiceState<ControllerCache>().byName;
}

// A bool default reads as 0 or 1, like the parameter's value.
struct ParameterDefaultCodec {
    static bool Read(const Json& j, float& out, ReadContext& ctx) {
        if (j.is_boolean()) {
            out = j.get<bool>() ? 1.0f : 0.0f;
            return true;
        }
        return FieldCodec<float>::Read(j, out, ctx);
    }
};

struct OperationArgCodec {
    // Fail runs only when the conversion has returned false, and its own result then becomes the
    // result of the read.
    static bool Read(const Json& j, OperationArg& out, ReadContext& ctx) {
        return OperationArg::FromJson(j, out) || ctx.Fail("expected a number, bool or string");
    }
};

// The file's shape; names stay names until the whole controller is read.
struct ClipRecord {
    std::string name;
    std::optional<float> length; // absent: up to the last key or event
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    static void Describe(Fields<ClipRecord>& f) {
        f.Field("name", &ClipRecord::name)
            .Field("length", &ClipRecord::length)
            .AtLeast(0)
            .Field("loop", &ClipRecord::loop)
            .Field("tracks", &ClipRecord::tracks)
            .Field("events", &ClipRecord::events);
    }
};

// A state names a clip of "clips" or holds its own.
using ClipChoice = std::variant<std::monostate, std::string, ClipRecord>;

// Leaves the choice at monostate when the field is absent, which later gives a state without
// motion. A JSON string is kept as a clip name to look up, and every other JSON value is handed to
// the clip record's reader.
struct ClipChoiceCodec {
    static bool Read(const Json& j, ClipChoice& out, ReadContext& ctx) {
        if (j.is_string()) {
            out = j.get<std::string>();
            return true;
        }
        // emplace makes the record the active alternative first, so the reader fills it in place
        // inside the variant.
        return FieldCodec<ClipRecord>::Read(j, out.emplace<ClipRecord>(), ctx);
    }
};

struct StateRecord {
    std::string name;
    ClipChoice clip;
    float speed = 1.0f;

    static void Describe(Fields<StateRecord>& f) {
        f.Field("name", &StateRecord::name)
            .Required()
            .NotEmpty()
            .Field("clip", &StateRecord::clip, ClipChoiceCodec{})
            .Field("speed", &StateRecord::speed);
    }
};

struct ConditionRecord {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;

    static void Describe(Fields<ConditionRecord>& f) {
        f.Field("parameter", &ConditionRecord::parameter)
            .Required()
            .Field("mode", &ConditionRecord::mode)
            .Field("threshold", &ConditionRecord::threshold);
    }
};

// The defaults describe a transition from any state that waits for no exit time. An exitTime in
// the file has no effect on the rule below unless hasExitTime is true as well.
struct TransitionRecord {
    std::string from = "*"; // any state
    std::string to;
    std::vector<ConditionRecord> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    bool canTransitionToSelf = false;

    static void Describe(Fields<TransitionRecord>& f) {
        f.Field("from", &TransitionRecord::from)
            .Field("to", &TransitionRecord::to)
            .Required()
            .Field("conditions", &TransitionRecord::conditions)
            .Field("hasExitTime", &TransitionRecord::hasExitTime)
            .Field("exitTime", &TransitionRecord::exitTime)
            .Field("canTransitionToSelf", &TransitionRecord::canTransitionToSelf)
            .Rule([](const TransitionRecord& t) {
                // An empty text means the rule holds. For example, a transition with only
                // "exitTime": 0.5 gets the message, because hasExitTime is still false and there
                // are no conditions.
                return t.conditions.empty() && !t.hasExitTime
                           ? "a transition needs conditions or an exit time"
                           : "";
            });
    }
};

struct ControllerFile {
    std::vector<AnimatorParameter> parameters;
    std::vector<ClipRecord> clips;
    std::vector<StateRecord> states;
    std::vector<TransitionRecord> transitions;
    std::optional<std::string> defaultState;

    static void Describe(Fields<ControllerFile>& f) {
        f.Field("parameters", &ControllerFile::parameters)
            .Field("clips", &ControllerFile::clips)
            .Field("states", &ControllerFile::states)
            .Field("transitions", &ControllerFile::transitions)
            .Field("defaultState", &ControllerFile::defaultState);
    }
};

// Consumes the record and settles the clip's length. A length given in the file is kept even when
// it is 0 or shorter than the keys. Without one, the latest track end or event time is used:
// tracks ending at 1.0 and an event at 1.5 give 1.5, and a clip with neither gets 0.
AnimationClip ToClip(ClipRecord&& read) {
    AnimationClip clip{std::move(read.name), read.length.value_or(0.0f), read.loop, std::move(read.tracks),
                       std::move(read.events)};
    // Still readable after the moves above, which took only the name, tracks and events out of the
    // record.
    if (!read.length) {
        for (const AnimationTrack& t : clip.tracks) {
            clip.length = std::max(clip.length, t.curve.EndTime());
        }
        for (const AnimationEvent& e : clip.events) {
            clip.length = std::max(clip.length, e.time);
        }
    }
    // The clip's events must be in time order, whatever order the file has. The stable sort keeps
    // events with equal times in file order.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

// Builds the field path used in problem texts: ("clips", 2, "name") gives "clips[2].name", and
// without a field it gives "clips[2]". An empty list name gives just "[2]...", which lets a nested
// path be joined from two calls.
std::string Entry(const char* list, std::size_t index, const char* field = nullptr) {
    std::string out = std::string(list) + "[" + std::to_string(index) + "]";
    return field ? out + "." + field : out;
}

} // namespace

void AnimatorParameter::Describe(Fields<AnimatorParameter>& f) {
    f.Field("name", &AnimatorParameter::name)
        .Required()
        .NotEmpty()
        .Field("type", &AnimatorParameter::type)
        .Field("default", &AnimatorParameter::defaultValue, ParameterDefaultCodec{});
}

void AnimationTrack::Describe(Fields<AnimationTrack>& f) {
    f.Field("path", &AnimationTrack::path)
        .Field("property", &AnimationTrack::property)
        .Field("keys", &AnimationTrack::curve);
}

void AnimationEvent::Describe(Fields<AnimationEvent>& f) {
    f.Field("time", &AnimationEvent::time)
        .Field("operation", &AnimationEvent::operation)
        .Required()
        .NotEmpty()
        .Field("arg", &AnimationEvent::arg, OperationArgCodec{});
}

// Compares names exactly, including case, and returns the first match or -1. FromJson also uses it
// on the half-built controller to detect duplicates.
int AnimatorController::FindParameter(std::string_view parameter) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameter) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::FindState(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// When several clips share a name, the first in the list is returned. Clips from "clips" come
// before those that states bring along, so they win.
int AnimatorController::FindClip(std::string_view clip) const {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == clip) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returns null after any problem found here, but keeps going past the first one so that a single
// run reports as many as possible. Until the end the controller may therefore hold -1 indices,
// which are harmless only because it is then dropped.
std::shared_ptr<const AnimatorController>
AnimatorController::FromJson(const Json& doc, const std::string& label, std::vector<LoadProblem>& problems) {
    ReadContext ctx;
    ctx.file = label;
    ctx.problems = &problems;
    ControllerFile read;
    // When the basic shape cannot be read there are no dependable records to link, so the second
    // pass is skipped.
    if (!FieldCodec<ControllerFile>::Read(doc, read, ctx)) {
        return nullptr;
    }
    // What the records name must exist: parameters and clips first, then the states that use
    // the clips, then the transitions between the states.
    const std::size_t before = problems.size();
    // Points the context at the field before reporting. The result of Fail is not needed, because
    // the last line decides by the number of problems.
    auto fail = [&](std::string field, std::string message) {
        ctx.field = std::move(field);
        ctx.Fail(std::move(message));
    };
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = label;
    for (std::size_t i = 0; i < read.parameters.size(); ++i) {
        // A duplicate is not added, so from there on positions in the controller lag behind those
        // in the file. Messages use the file position i for that reason.
        if (ctl->FindParameter(read.parameters[i].name) >= 0) {
            fail(Entry("parameters", i, "name"), "duplicate parameter \"" + read.parameters[i].name + "\"");
        } else {
            ctl->parameters.push_back(std::move(read.parameters[i]));
        }
    }
    for (std::size_t i = 0; i < read.clips.size(); ++i) {
        if (read.clips[i].name.empty()) {
            fail(Entry("clips", i, "name"), "a clip needs a name");
        }
        // A nameless clip is reported but still added, so the entries of "clips" keep their file
        // positions as indices.
        ctl->clips.push_back(ToClip(std::move(read.clips[i])));
    }
    for (std::size_t i = 0; i < read.states.size(); ++i) {
        StateRecord& s = read.states[i];
        // The name is copied, not moved, because an unnamed clip held by the state takes it below.
        // The clip index starts at -1 and stays there when the state names no clip.
        AnimatorState state{s.name, -1, s.speed};
        if (const auto* clipName = std::get_if<std::string>(&s.clip)) {
            state.clip = ctl->FindClip(*clipName);
            if (state.clip < 0) {
                fail(Entry("states", i, "clip"), "unknown clip \"" + *clipName + "\"");
            }
        } else if (auto* own = std::get_if<ClipRecord>(&s.clip)) {
            if (own->name.empty()) {
                own->name = s.name;
            }
            ctl->clips.push_back(ToClip(std::move(*own)));
            // The clip was just appended, so its index is the last one: with two clips in "clips",
            // the first state that holds its own clip gets index 2. An index survives later growth
            // of the vector, which a pointer would not.
            state.clip = static_cast<int>(ctl->clips.size()) - 1;
        }
        if (ctl->FindState(state.name) >= 0) {
            fail(Entry("states", i, "name"), "duplicate state \"" + state.name + "\"");
        } else {
            ctl->states.push_back(std::move(state));
        }
    }
    // Without this check defaultState would be 0 with no state at that index.
    if (ctl->states.empty()) {
        fail("states", "a controller needs at least one state");
    }
    // Reports an unknown name itself and returns -1, so callers can store the result and carry on.
    auto stateIndex = [&](const std::string& stateName, std::string field) {
        const int index = ctl->FindState(stateName);
        if (index < 0) {
            fail(std::move(field), "unknown state \"" + stateName + "\"");
        }
        return index;
    };
    for (std::size_t i = 0; i < read.transitions.size(); ++i) {
        const TransitionRecord& t = read.transitions[i];
        AnimatorTransition tr;
        // Both "*" and an unknown name give -1, which means any state. They are told apart only by
        // the problem recorded for the unknown name, which keeps the controller from being
        // returned.
        tr.from = t.from == "*" ? -1 : stateIndex(t.from, Entry("transitions", i, "from"));
        tr.to = stateIndex(t.to, Entry("transitions", i, "to"));
        for (std::size_t c = 0; c < t.conditions.size(); ++c) {
            const ConditionRecord& cond = t.conditions[c];
            const int parameter = ctl->FindParameter(cond.parameter);
            if (parameter < 0) {
                // The two parts join to a path such as "transitions[2].conditions[1].parameter".
                fail(Entry("transitions", i, "conditions") + Entry("", c, "parameter"),
                     "unknown parameter \"" + cond.parameter + "\"");
            }
            tr.conditions.push_back({parameter, cond.mode, cond.threshold});
        }
        tr.hasExitTime = t.hasExitTime;
        tr.exitTime = t.exitTime;
        tr.canTransitionToSelf = t.canTransitionToSelf;
        ctl->transitions.push_back(std::move(tr));
    }
    if (read.defaultState) {
        // An unknown name gives -1, which is raised to 0 to stay a valid index. Without a
        // "defaultState" the first state is the default.
        ctl->defaultState = std::max(stateIndex(*read.defaultState, "defaultState"), 0);
    }
    // Only problems added since `before` count, so a caller may pass a list that already holds
    // entries from other files.
    return problems.size() == before ? ctl : nullptr;
}

// Looks in the cache first, then checks the name, reads and links the file, logs the problems and
// stores the outcome. Callers with the same name share one controller, so it must not be changed
// after this returns.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& controllerName) {
    auto& cache = Cache();
    if (auto it = cache.find(controllerName); it != cache.end()) {
        return it->second;
    }
    std::shared_ptr<const AnimatorController> ctl;
    // The name becomes one file name under "animators", so an empty name or one with a path
    // separator is refused before a path is built.
    if (controllerName.empty() || controllerName.find('/') != std::string::npos ||
        controllerName.find('\\') != std::string::npos || controllerName == "..") {
        Log::Error("Animator controller \"" + controllerName + "\" is not a plain name");
    } else {
        Engine* engine = Engine::CurrentOrNull();
        // With no engine running the path is relative to the working directory:
        // "animators/NAME.json".
        const std::filesystem::path file =
            (engine ? engine->DataDir() : std::filesystem::path()) / "animators" / (controllerName + ".json");
        std::vector<LoadProblem> problems;
        if (auto doc = SceneLoader::ReadJsonFile(file, problems)) {
            ctl = FromJson(*doc, file.string(), problems);
        }
        for (const LoadProblem& p : problems) {
            Log::Error(p.Text());
        }
        if (ctl) {
            // FromJson used the file path as the name, since that label also goes into the problem
            // texts. The plain name replaces it here, before the cache or a caller sees the
            // controller. The cast is valid because the object itself was created non-const.
            std::const_pointer_cast<AnimatorController>(ctl)->name = controllerName;
        }
    }
    cache[controllerName] = ctl; // failures too, so they are logged once
    return ctl;
}

// The linked controller is discarded and the problem list is the whole result. The cache is
// neither consulted nor filled, so the file is read afresh each time.
void AnimatorController::CheckFile(const std::filesystem::path& file, std::vector<LoadProblem>& problems) {
    if (auto doc = SceneLoader::ReadJsonFile(file, problems)) {
        FromJson(*doc, file.string(), problems);
    }
}

// The next Load of a name reads its file again, including names that had failed. Controllers still
// held by a shared pointer stay alive unchanged.
void AnimatorController::ClearCache() {
    Cache().clear();
}

} // namespace varo
