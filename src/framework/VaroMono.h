#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace varo {

// Base of every level component that takes part in the level's pause and reset. A retry resets
// the registered components in place instead of reloading the scene, so a subclass's Setup must
// restore its whole starting state.
//
// Lifecycle: created -> registered, Init, Setup, pose recorded; first frame -> Link;
// LevelPause -> Pause / UnPause; LevelReset -> Reset; destroyed -> deregistered.
class VaroMono : public Component {
public:
    Vec3 initialPosition{}; // world position recorded when created (after Setup)
    Vec3 initialScale{1, 1, 1};

    static void LevelPause(bool pause);
    static void LevelReset();
    // Live instances in creation order; entries of freed objects are purged by the walks.
    static const std::vector<Ref<VaroMono>>& Registers() { return _registers; }

    void OnCreate() final;
    void OnFirstFrame() final;
    // The destruction step; an override that does not call it leaves a stale entry, which the
    // next level-wide walk purges.
    void OnDestroy() override;

protected:
    virtual void Init() {}
    virtual void Link() {}
    virtual void Setup() {}
    virtual void Pause();
    virtual void UnPause();
    virtual void Reset();

private:
    template <class F>
    static void Walk(F&& visit);

    static std::vector<Ref<VaroMono>> _registers;
    static const bool s_resetHook;
};

} // namespace varo
