#include "platform/anim/AnimatorController.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/ServiceState.h"

#include <algorithm>
#include <map>

namespace varo {

namespace {

// The running engine's controllers by name, read from its data folder.
struct ControllerCache {
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> byName;
};

std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Cache() {
    return ServiceState<ControllerCache>().byName;
}

// Reads the keys of an object, each through `read`; unknown keys are problems.
template <class F>
bool ReadObject(const Json& j, ReadContext& ctx, F&& read) {
    if (!j.is_object()) {
        return ctx.Fail(std::string("expected an object, got ") + JsonTypeName(j));
    }
    const std::string field = ctx.field;
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        ctx.field = field.empty() ? key : field + "." + key;
        int handled = read(key, value);
        if (handled < 0) {
            ok = ctx.Fail("unknown field") && ok;
        } else if (handled == 0) {
            ok = false;
        }
    }
    ctx.field = field;
    return ok;
}

template <class F>
bool ReadArray(const Json& j, ReadContext& ctx, F&& read) {
    if (!j.is_array()) {
        return ctx.Fail(std::string("expected an array, got ") + JsonTypeName(j));
    }
    const std::string field = ctx.field;
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ctx.field = field + "[" + std::to_string(i) + "]";
        ok = read(j[i]) && ok;
    }
    ctx.field = field;
    return ok;
}

template <class T>
int Read(const Json& j, T& out, ReadContext& ctx) {
    return FieldCodec<T>::Read(j, out, ctx) ? 1 : 0;
}

bool ReadClip(const Json& j, AnimationClip& clip, ReadContext& ctx) {
    bool lengthGiven = false;
    const bool ok = ReadObject(j, ctx, [&](const std::string& key, const Json& value) -> int {
        if (key == "name") {
            return Read(value, clip.name, ctx);
        }
        if (key == "length") {
            lengthGiven = true;
            return Read(value, clip.length, ctx);
        }
        if (key == "loop") {
            return Read(value, clip.loop, ctx);
        }
        if (key == "tracks") {
            return ReadArray(value, ctx,
                             [&](const Json& t) {
                                 AnimationTrack track;
                                 const bool good =
                                     ReadObject(t, ctx, [&](const std::string& k, const Json& v) -> int {
                                         if (k == "path") {
                                             return Read(v, track.path, ctx);
                                         }
                                         if (k == "property") {
                                             return Read(v, track.property, ctx);
                                         }
                                         if (k == "keys") {
                                             return Read(v, track.curve, ctx);
                                         }
                                         return -1;
                                     });
                                 clip.tracks.push_back(std::move(track));
                                 return good;
                             })
                       ? 1
                       : 0;
        }
        if (key == "events") {
            return ReadArray(value, ctx,
                             [&](const Json& e) {
                                 AnimationEvent event;
                                 const bool good =
                                     ReadObject(e, ctx, [&](const std::string& k, const Json& v) -> int {
                                         if (k == "time") {
                                             return Read(v, event.time, ctx);
                                         }
                                         if (k == "operation") {
                                             return Read(v, event.operation, ctx);
                                         }
                                         if (k == "arg") {
                                             return OperationArg::FromJson(v, event.arg)
                                                        ? 1
                                                        : (ctx.Fail("expected a number, bool or string"), 0);
                                         }
                                         return -1;
                                     });
                                 if (event.operation.empty()) {
                                     ctx.Fail("an event needs an operation");
                                     return false;
                                 }
                                 clip.events.push_back(std::move(event));
                                 return good;
                             })
                       ? 1
                       : 0;
        }
        return -1;
    });
    if (!lengthGiven) {
        for (const AnimationTrack& t : clip.tracks) {
            clip.length = std::max(clip.length, t.curve.EndTime());
        }
        for (const AnimationEvent& e : clip.events) {
            clip.length = std::max(clip.length, e.time);
        }
    }
    if (clip.length < 0.0f) {
        ctx.Fail("the length must not be negative");
        clip.length = 0.0f;
    }
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return ok;
}

} // namespace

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

int AnimatorController::FindClip(std::string_view clip) const {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == clip) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::shared_ptr<const AnimatorController>
AnimatorController::FromJson(const Json& doc, const std::string& label, std::vector<LoadProblem>& problems) {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = label;
    ReadContext ctx;
    ctx.file = label;
    ctx.problems = &problems;
    const std::size_t before = problems.size();
    if (!doc.is_object()) {
        ctx.Fail("an animator controller must be an object");
        return nullptr;
    }
    // Parameters and clips first: states and transitions refer to them by name.
    if (doc.contains("parameters")) {
        ctx.field = "parameters";
        ReadArray(doc["parameters"], ctx, [&](const Json& p) {
            AnimatorParameter param;
            bool good = ReadObject(p, ctx, [&](const std::string& k, const Json& v) -> int {
                if (k == "name") {
                    return Read(v, param.name, ctx);
                }
                if (k == "type") {
                    return Read(v, param.type, ctx);
                }
                if (k == "default") {
                    if (v.is_boolean()) {
                        param.defaultValue = v.get<bool>() ? 1.0f : 0.0f;
                        return 1;
                    }
                    return Read(v, param.defaultValue, ctx);
                }
                return -1;
            });
            if (param.name.empty() || ctl->FindParameter(param.name) >= 0) {
                good = ctx.Fail(param.name.empty() ? "a parameter needs a name"
                                                   : "duplicate parameter \"" + param.name + "\"");
            } else {
                ctl->parameters.push_back(std::move(param));
            }
            return good;
        });
    }
    if (doc.contains("clips")) {
        ctx.field = "clips";
        ReadArray(doc["clips"], ctx, [&](const Json& c) {
            AnimationClip clip;
            const bool good = ReadClip(c, clip, ctx);
            if (clip.name.empty()) {
                return ctx.Fail("a clip needs a name");
            }
            ctl->clips.push_back(std::move(clip));
            return good;
        });
    }
    if (doc.contains("states")) {
        ctx.field = "states";
        ReadArray(doc["states"], ctx, [&](const Json& s) {
            AnimatorState state;
            bool good = ReadObject(s, ctx, [&](const std::string& k, const Json& v) -> int {
                if (k == "name") {
                    return Read(v, state.name, ctx);
                }
                if (k == "speed") {
                    return Read(v, state.speed, ctx);
                }
                if (k == "clip") {
                    if (v.is_string()) {
                        state.clip = ctl->FindClip(v.get<std::string>());
                        return state.clip >= 0
                                   ? 1
                                   : (ctx.Fail("unknown clip \"" + v.get<std::string>() + "\""), 0);
                    }
                    AnimationClip clip;
                    const bool read = ReadClip(v, clip, ctx);
                    if (clip.name.empty()) {
                        clip.name = state.name;
                    }
                    ctl->clips.push_back(std::move(clip));
                    state.clip = static_cast<int>(ctl->clips.size()) - 1;
                    return read ? 1 : 0;
                }
                return -1;
            });
            if (state.name.empty() || ctl->FindState(state.name) >= 0) {
                good = ctx.Fail(state.name.empty() ? "a state needs a name"
                                                   : "duplicate state \"" + state.name + "\"");
            } else {
                ctl->states.push_back(std::move(state));
            }
            return good;
        });
    }
    if (doc.contains("transitions")) {
        ctx.field = "transitions";
        ReadArray(doc["transitions"], ctx, [&](const Json& t) {
            AnimatorTransition tr;
            const bool hasTarget = t.is_object() && t.contains("to");
            const bool good = ReadObject(t, ctx, [&](const std::string& k, const Json& v) -> int {
                if (k == "from" || k == "to") {
                    std::string stateName;
                    if (!FieldCodec<std::string>::Read(v, stateName, ctx)) {
                        return 0;
                    }
                    if (k == "from" && stateName == "*") {
                        tr.from = -1;
                        return 1;
                    }
                    const int index = ctl->FindState(stateName);
                    if (index < 0) {
                        ctx.Fail("unknown state \"" + stateName + "\"");
                        return 0;
                    }
                    (k == "from" ? tr.from : tr.to) = index;
                    return 1;
                }
                if (k == "hasExitTime") {
                    return Read(v, tr.hasExitTime, ctx);
                }
                if (k == "exitTime") {
                    return Read(v, tr.exitTime, ctx);
                }
                if (k == "canTransitionToSelf") {
                    return Read(v, tr.canTransitionToSelf, ctx);
                }
                if (k == "conditions") {
                    return ReadArray(v, ctx,
                                     [&](const Json& c) {
                                         AnimatorCondition cond;
                                         std::string parameter;
                                         const bool read = ReadObject(
                                             c, ctx, [&](const std::string& ck, const Json& cv) -> int {
                                                 if (ck == "parameter") {
                                                     return Read(cv, parameter, ctx);
                                                 }
                                                 if (ck == "mode") {
                                                     return Read(cv, cond.mode, ctx);
                                                 }
                                                 if (ck == "threshold") {
                                                     return Read(cv, cond.threshold, ctx);
                                                 }
                                                 return -1;
                                             });
                                         cond.parameter = ctl->FindParameter(parameter);
                                         if (cond.parameter < 0) {
                                             return ctx.Fail("unknown parameter \"" + parameter + "\"");
                                         }
                                         tr.conditions.push_back(cond);
                                         return read;
                                     })
                               ? 1
                               : 0;
                }
                return -1;
            });
            if (!hasTarget) {
                return ctx.Fail("a transition needs a target state (\"to\")");
            }
            if (tr.conditions.empty() && !tr.hasExitTime) {
                return ctx.Fail("a transition needs conditions or an exit time");
            }
            ctl->transitions.push_back(std::move(tr));
            return good;
        });
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "parameters" && key != "clips" && key != "states" && key != "transitions" &&
            key != "defaultState") {
            ctx.field = key;
            ctx.Fail("unknown field");
        }
    }
    if (ctl->states.empty()) {
        ctx.field = "states";
        ctx.Fail("a controller needs at least one state");
    }
    if (doc.contains("defaultState")) {
        ctx.field = "defaultState";
        std::string stateName;
        if (FieldCodec<std::string>::Read(doc["defaultState"], stateName, ctx)) {
            ctl->defaultState = ctl->FindState(stateName);
            if (ctl->defaultState < 0) {
                ctx.Fail("unknown state \"" + stateName + "\"");
                ctl->defaultState = 0;
            }
        }
    }
    if (problems.size() != before) {
        return nullptr;
    }
    return ctl;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& controllerName) {
    auto& cache = Cache();
    if (auto it = cache.find(controllerName); it != cache.end()) {
        return it->second;
    }
    std::shared_ptr<const AnimatorController> ctl;
    if (controllerName.empty() || controllerName.find('/') != std::string::npos ||
        controllerName.find('\\') != std::string::npos || controllerName == "..") {
        Log::Error("Animator controller \"" + controllerName + "\" is not a plain name");
    } else {
        Engine* engine = Engine::CurrentOrNull();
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
            std::const_pointer_cast<AnimatorController>(ctl)->name = controllerName;
        }
    }
    cache[controllerName] = ctl; // failures too, so they are logged once
    return ctl;
}

void AnimatorController::CheckFile(const std::filesystem::path& file, std::vector<LoadProblem>& problems) {
    if (auto doc = SceneLoader::ReadJsonFile(file, problems)) {
        FromJson(*doc, file.string(), problems);
    }
}

void AnimatorController::ClearCache() {
    Cache().clear();
}

} // namespace varo
