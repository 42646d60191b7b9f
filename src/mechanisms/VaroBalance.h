#pragma once

#include "framework/VaroMono.h"
#include "mechanisms/BalanceBeam.h"
#include "platform/Math.h"

#include <vector>

namespace varo {

class AudioSource;

// Two pans on one beam: the hero standing heavy on a pan sinks it and raises the other, and they
// stay where they are when the weight leaves. A level reset puts pan 1 down and pan 2 up; a
// level pause freezes it.
class VaroBalance : public VaroMono {
public:
    float m_Speed = 1.0f;
    std::vector<Ref<AudioSource>> audioSources;
    Rgba m_EditorColor = Rgba{0.0f, 1.0f, 0.0f, 1.0f}; // editor drawing only
    float m_CurLerp = 0.0f;
    bool pause = false;
    bool m_ObjectsFound = false;
    BalanceBeam m_Parts; // the pans, their markers and sensors

    void OnFrame() override;

protected:
    void Init() override;
    void Setup() override { m_CurLerp = 0.0f; }
    void Pause() override { pause = true; }
    void UnPause() override { pause = false; }

private:
    void UpdateSound(int a_weight);
};

} // namespace varo
