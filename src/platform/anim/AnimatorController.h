#pragma once

#include "platform/Curve.h"
#include "platform/FieldCodec.h"
#include "platform/TypeRegistry.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

inline std::span<const EnumEntry> DescribeEnum(AnimatorParameterType) {
    static const EnumEntry entries[] = {{"float", 0}, {"int", 1}, {"bool", 2}, {"trigger", 3}};
    return entries;
}

// How a transition tests a parameter: If / IfNot for bools and triggers, the others for numbers.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

inline std::span<const EnumEntry> DescribeEnum(ConditionMode) {
    static const EnumEntry entries[] = {{"If", 0},   {"IfNot", 1},  {"Greater", 2},
                                        {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}};
    return entries;
}

// What a keyed track of a clip drives, on the object at its path.
enum class TrackProperty {
    PositionX,
    PositionY,
    PositionZ, // local position
    Rotation,  // local angle about z, degrees
    ScaleX,
    ScaleY,
    ScaleZ, // local scale
    ColorR,
    ColorG,
    ColorB,
    ColorA, // the object's sprite renderer colour
    Active  // the object's active flag (a key above 0.5 is active; held, not blended)
};

inline std::span<const EnumEntry> DescribeEnum(TrackProperty) {
    static const EnumEntry entries[] = {{"position.x", 0}, {"position.y", 1}, {"position.z", 2},
                                        {"rotation", 3},   {"scale.x", 4},    {"scale.y", 5},
                                        {"scale.z", 6},    {"color.r", 7},    {"color.g", 8},
                                        {"color.b", 9},    {"color.a", 10},   {"active", 11}};
    return entries;
}

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.0f; // bools and triggers: 0 or 1

    static void Describe(Fields<AnimatorParameter>& f);
};

struct AnimatorCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimationTrack {
    std::string path; // from the animator's object; "" is the object itself
    TrackProperty property = TrackProperty::PositionX;
    Curve curve;

    static void Describe(Fields<AnimationTrack>& f);
};

struct AnimationEvent {
    float time = 0.0f;
    std::string operation;
    OperationArg arg;

    static void Describe(Fields<AnimationEvent>& f);
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events; // by time
};

struct AnimatorState {
    std::string name;
    int clip = -1; // -1: a state without motion
    float speed = 1.0f;
};

struct AnimatorTransition {
    int from = -1; // -1: from any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;            // in clip lengths of the state left
    bool canTransitionToSelf = false; // for transitions from any state
};

// A state machine read from data/animators/NAME.json:
//   { "parameters": [{"name": "Speed", "type": "float", "default": 0}, {"name": "hit", "type": "trigger"}],
//     "clips": [{"name": "Walk", "length": 1, "loop": true,
//                "tracks": [{"path": "Body", "property": "position.y", "keys": [[0, 0], [0.5, 0.1], [1,
//                0]]}], "events": [{"time": 0.5, "operation": "Step", "arg": 1}]}],
//     "states": [{"name": "Walk", "clip": "Walk", "speed": 1}],
//     "defaultState": "Walk",
//     "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater",
//                      "threshold": 0.1}], "hasExitTime": false, "exitTime": 1}] }
// A transition without "from" (or with "from": "*") leaves any state. A clip's length defaults to
// its last key or event. Problems name the file and the field ("transitions[2].to").
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    int FindParameter(std::string_view parameter) const;
    int FindState(std::string_view state) const;
    int FindClip(std::string_view clip) const;

    static std::shared_ptr<const AnimatorController> FromJson(const Json& doc, const std::string& label,
                                                              std::vector<LoadProblem>& problems);
    // data/animators/NAME.json of the current engine, cached; null (and logged) when unreadable.
    static std::shared_ptr<const AnimatorController> Load(const std::string& controllerName);
    static void CheckFile(const std::filesystem::path& file, std::vector<LoadProblem>& problems);
    static void ClearCache();
};

} // namespace varo
