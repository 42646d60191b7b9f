#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>

namespace varo {

class Button;
class Collider;
class SceneObject;

// A three-picture pager with Next and Previous buttons; past the third picture it asks whether
// to go on, and yes leads to the world map.
class UI__tutorials : public Component {
public:
    Ref<Button> BtnNext;
    Ref<Button> BtnPrev;
    Ref<SceneObject> BeginGameMenu; // the closing question
    Ref<SceneObject> image01;
    Ref<SceneObject> image02;
    Ref<SceneObject> image03;
    int pageNumber = 1;
    std::string NextSceneName; // not read

    void imageManager();
    void BtnNext_press();
    void BtnPrev_press();
    void Btn_No_Press();
    void Btn_Yes_Press();

    void OnFirstFrame() override;

private:
    void ShowPicture(int picture);
    void SetUsable(bool next, bool previous);
    void LogPage();
};

// A trigger script placed in early scenes; it does nothing.
class UI_tutorial : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

} // namespace varo
