/*
 * Steps through `items` under the control of an animator timeline. Timeline events advance `index`
 * and play the item there; Stop disables the animator, and a click then goes through Continue,
 * which plays the current item again and enables the animator. Real and faked presses both arrive
 * through GetButtonDown.
 */
#include "flow/CinematicAnimation.h"

#include "flow/LoadSceneCustom.h"
#include "localisation/TextPrint.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "scripted/GameActions.h"

#include <utility>

namespace varo {

VARO_REGISTER_COMPONENT(CinematicAnimation) {
    type.Field("items", &CinematicAnimation::items)
        .Field("index", &CinematicAnimation::index)
        .Operation("Stop", &CinematicAnimation::Stop)
        .Operation("PassCinematic", &CinematicAnimation::PassCinematic)
        .Operation("FakeKeys", &CinematicAnimation::FakeKeys)
        .Operation("NotifyItem", &CinematicAnimation::NotifyItem)
        .Operation("StopAndNotify", &CinematicAnimation::StopAndNotify);
}

void CinematicAnimation::OnCreate() {
    for (const DataEnum_Animation& item : items) {
        if (SceneObject* o = item.item.Get()) {
            o->SetActive(false);
        }
    }
    an.Reset(GetComponent<Animator>());
    _lastfakeInput.clear();
}

void CinematicAnimation::OnFrame() {
    if (GetButtonDown("Cancel")) {
        PassCinematic();
    }
    // The button is read before `isStoped`, so a faked click that arrives while the timeline runs
    // is used up here and does not resume a later stop.
    if (GetButtonDown("ClicInput") && isStoped) {
        Continue();
    }
}

void CinematicAnimation::Stop() {
    if (Animator* a = an.Get()) {
        a->SetEnabled(false);
    }
    isStoped = true;
}

void CinematicAnimation::NotifyItem() {
    // The count goes on past the end: with three items and a start at -1, the fourth call leaves
    // 3, which ValidIndex rejects, and nothing plays.
    ++index;
    if (ValidIndex()) {
        GameActions::PlayAnimations(items[static_cast<std::size_t>(index)]);
    }
}

void CinematicAnimation::StopAndNotify() {
    Stop();
    NotifyItem();
}

void CinematicAnimation::PassCinematic() {
    if (index < 0) {
        return;
    }
    if (LoadSceneCustom* next = GetComponent<LoadSceneCustom>()) {
        next->LoadNextScene();
    }
}

void CinematicAnimation::FakeKeys(std::string lastKey) {
    _lastfakeInput = std::move(lastKey);
}

bool CinematicAnimation::GetButtonDown(std::string_view key) {
    // A faked press answers one query only. A query for another name leaves it pending, and a
    // later FakeKeys replaces it, as there is room for one name.
    if (!_lastfakeInput.empty() && _lastfakeInput == key) {
        _lastfakeInput.clear();
        return true;
    }
    return Input::GetButtonDown(key);
}

void CinematicAnimation::Continue() {
    Animator* a = an.Get();
    if (a == nullptr) {
        return;
    }
    // Before the first item or past the last there is no item to read: only the timeline resumes.
    if (ValidIndex()) {
        const DataEnum_Animation& item = items[static_cast<std::size_t>(index)];
        if (SceneObject* o = item.item.Get()) {
            // A false from ContinueText uses up the click on the text: the timeline stays stopped
            // and the next click tries again.
            if (TextPrint* text = GameActions::GetComponentHierarchy<TextPrint>(*o);
                text != nullptr && !text->ContinueText()) {
                return;
            }
        }
        GameActions::PlayAnimations(item);
    }
    a->SetEnabled(true);
    isStoped = false;
}

} // namespace varo
