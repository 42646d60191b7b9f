#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/anim/AnimatorController.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

class SpriteRenderer;

struct AnimatorParameterId {
    std::uint32_t id = 0;
};

// Plays a controller of data/animators on its object, every frame after the objects' own frame
// step (execution order 1000), by the scaled frame time times `speed` times the state's speed.
//
// Each step: the first transition that holds fires (transitions from any state first, then the
// current state's, in file order; one per step; the triggers it tested are used up), the state's
// time advances, the events passed in that time call their operation on the components of the
// animator's object (SendMessage), and the clip's tracks set the pose, sprite colours and
// active flags of their objects. A disabled animator holds its pose.
class Animator : public Component {
public:
    std::string controller; // the controller's name (data/animators/NAME.json)
    float speed = 1.0f;

    // Parameters. A name the controller lacks is reported once and otherwise ignored.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name);
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name);
    bool HasParameter(std::string_view name);
    // The same by a parameter name resolved once (for animators driven every frame).
    static AnimatorParameterId ParameterId(std::string_view name);
    void SetTrigger(AnimatorParameterId name);
    void SetBool(AnimatorParameterId name, bool value);
    bool GetBool(AnimatorParameterId name);
    void SetFloat(AnimatorParameterId name, float value);
    float GetFloat(AnimatorParameterId name);

    // Jumps to a state at once (its pose is set at once; its events start from that time).
    // An unknown state is reported and ignored.
    void Play(std::string_view state, float normalizedTime = 0.0f);
    void PlayState(std::string_view state) { Play(state); }
    bool HasState(std::string_view state);
    std::string CurrentStateName();
    bool IsInState(std::string_view state);
    // Seconds in the current state, and that time in clip lengths.
    float StateTime() const { return m_time; }
    float NormalizedTime();
    // The length in seconds of the clip the current state plays (0 without one).
    float CurrentClipLength();
    // The length of the named clip of the controller (0 when unknown).
    float ClipLength(std::string_view clip);

    // A controller made in code (tests, tools); replaces the named one.
    void SetController(std::shared_ptr<const AnimatorController> controllerData);
    const AnimatorController* Controller();

    // One step of `seconds` (already multiplied by the speeds' caller); OnFrame calls it.
    void Advance(float seconds);

    void OnFrame() override;

private:
    bool Ready();
    int Parameter(std::string_view name);
    int Parameter(AnimatorParameterId name);
    void Enter(int state, float time);
    bool TryTransitions();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);
    void ApplyPose();
    SceneObject* TrackTarget(std::size_t track);

    std::shared_ptr<const AnimatorController> m_controller;
    std::string m_loadedName;
    bool m_loadTried = false;
    bool m_fromCode = false;
    std::vector<float> m_values;
    // Parameter index by resolved name for `m_indexedFor` (-2: not looked up yet).
    std::vector<int> m_indexById;
    const AnimatorController* m_indexedFor = nullptr;
    int m_state = -1;
    float m_time = 0.0f;
    bool m_fresh = false; // entered and not yet advanced: events at the entry time fire
    std::vector<Ref<SceneObject>> m_targets;
    std::vector<bool> m_targetMissing;
    std::set<std::string, std::less<>> m_reported;
};

} // namespace varo
