/*
 * Runs a tutorial pager whose state is pageNumber. Next and Previous change the number and hand
 * over to imageManager, which derives the picture, the usable buttons and the closing question
 * from it. Pages 1 to 3 are pictures and anything above 3 is the question. Answering no returns to
 * page 3, and answering yes loads the world map.
 */
#include "screen/UI__tutorials.h"

#include "flow/VaroManageLevels.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"

#include <string>

namespace varo {

VARO_REGISTER_COMPONENT(UI__tutorials) {
    type.Field("BtnNext", &UI__tutorials::BtnNext)
        .Field("BtnPrev", &UI__tutorials::BtnPrev)
        .Field("BeginGameMenu", &UI__tutorials::BeginGameMenu)
        .Field("image01", &UI__tutorials::image01)
        .Field("image02", &UI__tutorials::image02)
        .Field("image03", &UI__tutorials::image03)
        .Field("pageNumber", &UI__tutorials::pageNumber)
        .Field("NextSceneName", &UI__tutorials::NextSceneName)
        .Operation("imageManager", &UI__tutorials::imageManager)
        .Operation("BtnNext_press", &UI__tutorials::BtnNext_press)
        .Operation("BtnPrev_press", &UI__tutorials::BtnPrev_press)
        .Operation("Btn_No_Press", &UI__tutorials::Btn_No_Press)
        .Operation("Btn_Yes_Press", &UI__tutorials::Btn_Yes_Press);
}

VARO_REGISTER_COMPONENT(UI_tutorial) {}

void UI__tutorials::OnFirstFrame() {
    if (SceneObject* question = BeginGameMenu.Get()) {
        question->SetActive(false);
    }
    SetUsable(true, false);
    ShowPicture(1);
}

// Pictures count from 1 while the array counts from 0, hence the i + 1: picture 2 activates
// images[1] and hides the other two.
void UI__tutorials::ShowPicture(int picture) {
    const Ref<SceneObject>* images[] = {&image01, &image02, &image03};
    for (int i = 0; i < 3; ++i) {
        if (SceneObject* image = images[i]->Get()) {
            image->SetActive(i + 1 == picture);
        }
    }
}

void UI__tutorials::SetUsable(bool next, bool previous) {
    if (Button* button = BtnNext.Get()) {
        button->interactable = next;
    }
    if (Button* button = BtnPrev.Get()) {
        button->interactable = previous;
    }
}

// Starting at page 1, three presses of Next give 2, 3 and 4; the first two show their pictures
// with both buttons on, the third brings up the question.
void UI__tutorials::imageManager() {
    if (pageNumber <= 1) {
        // Pulls the number back to 1, so extra steps backwards do not have to be undone by extra
        // presses of Next.
        pageNumber = 1;
        ShowPicture(1);
        SetUsable(true, false);
    } else if (pageNumber <= 3) {
        ShowPicture(pageNumber);
        SetUsable(true, true);
    } else {
        ShowPicture(3);
        if (SceneObject* question = BeginGameMenu.Get()) {
            question->SetActive(true);
        }
        // With both buttons off, the page stays put until the question is answered.
        SetUsable(false, false);
    }
}

void UI__tutorials::LogPage() {
    Log::Info("btn next");
    Log::Info("pageNumber :" + std::to_string(pageNumber));
}

void UI__tutorials::BtnNext_press() {
    ++pageNumber;
    imageManager();
    LogPage();
}

void UI__tutorials::BtnPrev_press() {
    --pageNumber;
    imageManager();
    LogPage();
}

void UI__tutorials::Btn_No_Press() {
    if (SceneObject* question = BeginGameMenu.Get()) {
        question->SetActive(false);
    }
    ShowPicture(3);
    // The number stood above 3 while the question was open; without this reset the next press of
    // Previous or Next would count from there.
    pageNumber = 3;
    SetUsable(true, true);
}

void UI__tutorials::Btn_Yes_Press() {
    if (VaroManageLevels* levels = VaroManageLevels::Single()) {
        levels->LoadScene(VaroLevelState::WorldMap, VaroManageLevels::ETransition::None);
    }
}

void UI_tutorial::OnTriggerEnter(Collider& other) {
    // Kept for the scenes that carry it: it only tells the player's contact apart.
    [[maybe_unused]] const bool player = other.Object().CompareTag("Player");
}

} // namespace varo
