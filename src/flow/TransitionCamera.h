#pragma once

#include "platform/Component.h"
#include "platform/FieldCodec.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/SceneSingleton.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace varo {

class Animator;

// The full-screen effect that hides a change of scene. Its animator (on the same object) plays
// an "in" part that covers the screen and an "out" part that uncovers it; the kinds are the
// triggers "Cloud", "matrix", "fade" and "dead", given after "IN" or "OUT". The "in"
// animations call NotifyEndIntro at their end, which is how the effect knows the screen is
// covered; the "out" part is left to the animator.
//
// The check routine: idle -> "in" running -> covered, waiting for Outro -> "out" triggered, idle.
class TransitionCamera : public Component {
public:
    enum class ETransition : std::int32_t { None = 0, Cloud = 1, matrix = 2, fade = 3, dead = 4 };

    static constexpr std::string_view animationInFinished = "IN_END";

    ETransition transitionIN = ETransition::None;          // used for an "in" part asked with None
    ETransition transitionOUT_default = ETransition::None; // used for an "out" part asked with None

    // The recorded instance, else the first one found in the loaded scenes (recorded then).
    static TransitionCamera* instance();
    // The animator of the same object (the hero sets "quick" on it before a quick reload).
    Animator* animator();

    // Starts the "in" part; `introEnd` runs once the screen is covered.
    static void Intro(ETransition trans, std::function<void()> introEnd);
    // Asks for the "out" part; nothing happens unless the check routine is running.
    static void Outro(ETransition trans);
    // Called by the "in" animations at their end.
    void NotifyEndIntro();

    bool IsRunning() const { return started; }
    ETransition InKind() const { return inT; }
    ETransition OutKind() const { return outT; }
    // The animator trigger of a kind ("" for None).
    static std::string_view TriggerName(ETransition kind);

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Init();
    void StartIntro(ETransition trans, std::function<void()> onIntroEnd);
    void RequestOutro(ETransition trans);
    Routine CheckEnd();

    Ref<Animator> transitionAnim;
    bool init = false;
    bool end = false;
    bool started = false;
    ETransition inT = ETransition::None;
    ETransition outT = ETransition::None;
    std::function<void()> introEnd;
    RoutineHandle m_check;

    using Singleton = SceneSingleton<TransitionCamera,
                                     SingletonRules{.scanScenes = true,
                                                    .duplicate = SingletonRules::Duplicate::RemoveComponent}>;
    static Singleton _instance;
};

inline std::span<const EnumEntry> DescribeEnum(TransitionCamera::ETransition) {
    static const EnumEntry entries[] = {{"None", 0}, {"Cloud", 1}, {"matrix", 2}, {"fade", 3}, {"dead", 4}};
    return entries;
}

} // namespace varo
