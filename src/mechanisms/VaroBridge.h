#pragma once

#include "platform/Component.h"
#include "platform/Curve.h"
#include "platform/Ref.h"
#include "platform/audio/AudioClip.h"

namespace varo {

class AudioSource;
class BoxCollider;

// A drawer that stretches and retracts on a fixed cycle of the game clock, whatever the hero
// does: bridges with the same cycle move in step, and a level pause does not stop them. The
// moving sound plays while the drawer is on its way between the ends.
class VaroBridge : public Component {
public:
    Curve m_CycleStretchRatio; // ratio against the phase of the cycle, both 0..1
    float m_CycleDuration = 5.0f;
    float m_StretchMin = 1.0f;
    float m_StretchMax = 5.0f;
    Ref<AudioSource> audioSource;
    ClipHandle audioOpenClose;
    Ref<BoxCollider> m_DrawerCollider;
    float m_CurStretchRatio = 0.0f;
    float m_CurStretch = 0.0f;

    // The phase (0..1) of a cycle at a game time; 0 for cycles of 0.01 s or less.
    static float Phase(double a_time, float a_cycleDuration);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
};

} // namespace varo
