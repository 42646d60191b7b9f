#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varo {

class Animator;

// An animator and the trigger to fire on it.
struct ObjTrigger {
    Ref<Animator> obj;
    std::string trigger;
    std::int32_t index = 0; // carried for the scene data; not read
    template <class F>
    static void Describe(F& f) {
        f.Field("obj", &ObjTrigger::obj)
            .Field("trigger", &ObjTrigger::trigger)
            .Field("index", &ObjTrigger::index);
    }
};

// Fires one of its listed triggers when an animation event or a button asks for it by index.
class AnimationTrigger : public Component {
public:
    std::vector<ObjTrigger> list;

    void SendTrigger(int index);
};

} // namespace varo
