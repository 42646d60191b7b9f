#pragma once

#include "mechanisms/BalanceBeam.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace varo {

// A gate of two parts moved like a balance's pans by the heavy hero, silent, never paused and
// never reset: after a retry it keeps the position it reached.
class VaroStepGate : public Component {
public:
    float m_Speed = 1.0f;
    Rgba m_EditorColor = Rgba{0.0f, 1.0f, 0.0f, 1.0f}; // editor drawing only
    float m_CurLerp = 0.0f;
    bool m_ObjectsFound = false;
    BalanceBeam m_Parts; // the pans, their markers and sensors

    void OnCreate() override;
    void OnFirstFrame() override { m_CurLerp = 0.0f; }
    void OnFrame() override;
};

} // namespace varo
