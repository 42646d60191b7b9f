#pragma once

#include "framework/VaroMono.h"

#include <string>

namespace varo {

class VaroBareer;

// A barrier that stands in the level from the start, for the hero to shoot or blow away. The
// hero's retry clears every loose barrier, so this post raises a fresh copy of its template at
// its own place at every set-up: after a death or a retry the board is as it was.
class StandingBarrier : public VaroMono {
public:
    std::string BarrierModel = "Bareer"; // template with a VaroBareer
    float LifePoints = -1.0f;            // above 0: replaces the template's

    VaroBareer* Current() const;

protected:
    void Setup() override;
    void Pause() override {}
    void UnPause() override {}

private:
    Ref<SceneObject> m_copy;
};

} // namespace varo
