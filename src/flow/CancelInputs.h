#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

namespace varo {

class LoadSceneCustom;

// Moves on to the next scene (the LoadSceneCustom of the same object) at every press of "Cancel".
class LoadSceneOnCancel : public Component {
public:
    void OnCreate() override;
    void OnFrame() override;

private:
    Ref<LoadSceneCustom> lsc;
};

// Moves on to the next scene at the first press of "ClicInput", once in the component's life.
class PassOnCancel : public Component {
public:
    void OnCreate() override;
    void OnFrame() override;

private:
    Ref<LoadSceneCustom> ls;
    bool ended = false;
};

} // namespace varo
