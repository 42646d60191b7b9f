/*
 * Steps through tutorial pages one at a time while the panel holds the hero's inputs. Begin resets
 * to page 0 and takes the panel's lock; OnFrame turns pages on input until NextPage reports the
 * end, and then a routine releases the lock. Enabling and disabling the object also makes the
 * level hide or show its game screen. `manager` must be set before Begin, or no lock is taken.
 */
#include "screen/UITuto_Pages.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "screen/UIPlayer.h"
#include "screen/UITuto.h"

namespace varo {

VARO_REGISTER_COMPONENT(UITuto_Pages) {
    type.Field("pages", &UITuto_Pages::pages)
        .Field("player", &UITuto_Pages::player)
        .Field("manager", &UITuto_Pages::manager)
        .Field("actual", &UITuto_Pages::actual)
        .Operation("NextPage", &UITuto_Pages::NextPage)
        .Operation("PreviousPage", &UITuto_Pages::PreviousPage);
}

void UITuto_Pages::SetTarget(UITuto* man) {
    manager.Reset(man);
}

void UITuto_Pages::OnEnable() {
    if (UIPlayer* level = player.Get()) {
        level->UITuto_Active();
    }
    // On the first showing OnFirstFrame has yet to run and calls Begin itself; without this test
    // the start would run twice.
    if (started) {
        Begin(); // shown again: from the first page, with the hero frozen again
    }
}

void UITuto_Pages::OnDisable() {
    if (UIPlayer* level = player.Get()) {
        level->UITuto_Deactive();
    }
    // Hidden before the last page (another hint took the panel): the hero must not stay frozen.
    if (UITuto* man = manager.Get(); man != nullptr && !finished) {
        man->Unlock();
    }
}

void UITuto_Pages::OnFirstFrame() {
    started = true;
    Begin();
}

void UITuto_Pages::Begin() {
    finished = false;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        ShowPage(static_cast<int>(i), false);
    }
    actual = 0;
    ShowPage(actual, true);
    if (UITuto* man = manager.Get()) {
        man->Lock_Extern();
    }
}

void UITuto_Pages::ShowPage(int index, bool shown) {
    if (index < 0 || index >= static_cast<int>(pages.size())) {
        return;
    }
    if (SceneObject* page = pages[static_cast<std::size_t>(index)].Get()) {
        page->SetActive(shown);
    }
}

void UITuto_Pages::OnFrame() {
    if (finished) {
        return; // the panel closes at the end of the frame that passed the last page
    }
    if (Input::GetButtonDown("ClicInput")) {
        if (!NextPage()) {
            finished = true;
            StartRoutine(HideTuto());
        }
    } else if (Input::GetButtonDown("Cancel")) {
        PreviousPage();
    }
}

bool UITuto_Pages::NextPage() {
    ShowPage(actual, false);
    // With 3 pages, a call at `actual` 2 tests 3 >= 3 and returns false with page 2 already
    // hidden; an empty list ends on the first call.
    if (actual + 1 >= static_cast<int>(pages.size())) {
        return false;
    }
    ++actual;
    ShowPage(actual, true);
    return true;
}

void UITuto_Pages::PreviousPage() {
    if (actual <= 0 || finished) {
        return;
    }
    ShowPage(actual, false);
    --actual;
    ShowPage(actual, true);
}

Routine UITuto_Pages::HideTuto() {
    // The wait keeps the panel's lock for the rest of the frame whose click passed the last page.
    co_await EndOfFrame{};
    if (UITuto* man = manager.Get()) {
        man->Unlock();
    }
}

} // namespace varo
