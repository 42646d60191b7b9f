#pragma once

#include <any>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/SceneObject.h"
#include "scripted/Data.h"

namespace varo {

class AudioSource;
class ClipHandle;
class Animator;
class Component;

// The static toolbox of small actions that scene data describes: play object-and-trigger
// records, call back after a time, search a hierarchy depth first, search arrays.
class GameActions {
public:
    using Action_Data = std::function<void(std::vector<std::any>&)>;

    static void PlayAnimations(std::span<const DataEnum_Animation> toPlay);
    static void PlayAnimations(const DataEnum_Animation* toPlay);
    static void PlayAnimations(const DataEnum_Animation& toPlay) { PlayAnimations(&toPlay); }
    // Plays `trigger` on the animator's object, activating it first.
    static void PlayAnimations(Animator* a, std::string_view trigger);

    // Sounds
    // `random`: one clip chosen uniformly; otherwise every clip in order on the same source, so
    // the last is heard. No source or no clips: nothing.
    static void PlaySound(AudioSource* s, std::span<const ClipHandle> clip, bool random);
    static void PlaySound(AudioSource* s, std::span<const ClipHandle> clip);
    // Sets the source's clip and plays it, when both exist.
    static void PlaySound(AudioSource* s, const ClipHandle& clip);

    // A timed routine of `owner`: waits until `time` seconds of game time have passed since its
    // first step (checked every frame, the first time in the frame it starts), then calls back.
    // It ends with its owner, like every routine.
    static RoutineHandle Timer(Component& owner, float time, Action_Data endCB, std::vector<std::any> datas);
    static RoutineHandle Timer(Component& owner, float time, std::function<void()> endCB);

    // Depth first: `from` itself, then each child in order, recursively; inactive objects too.
    template <class T>
    static T* GetComponentHierarchy(const SceneObject& from);
    template <class T>
    static std::vector<T*> GetComponentsHierarchy(const SceneObject& from);

    template <class T>
    static int IndexOf(std::span<const T> array, const T& elem);
    template <class T>
    static bool Contains(std::span<const T> array, const T& elem) {
        return IndexOf(array, elem) >= 0;
    }
};

template <class T>
T* GameActions::GetComponentHierarchy(const SceneObject& from) {
    if (T* own = from.GetComponent<T>()) {
        return own;
    }
    for (std::size_t i = 0; i < from.ChildCount(); ++i) {
        if (T* found = GetComponentHierarchy<T>(*from.Child(i))) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameActions::GetComponentsHierarchy(const SceneObject& from) {
    return from.GetComponentsInChildren<T>(true);
}

template <class T>
int GameActions::IndexOf(std::span<const T> array, const T& elem) {
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (array[i] == elem) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace varo
