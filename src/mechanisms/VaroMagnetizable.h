#pragma once

#include "framework/VaroMono.h"

namespace varo {

class VaroMagnet;

// Marks an object a magnet may hold (the hero's object with his foot collider, an enemy, a
// barrier) and records which magnet holds it. A level reset or its destruction lets it go; its
// position is left to whoever owns it.
class VaroMagnetizable : public VaroMono {
public:
    Ref<VaroMagnet> m_Magnet;

    void RemoveFromMagnet();
    void OnDestroy() override;

protected:
    void Setup() override { RemoveFromMagnet(); }
    void Reset() override { Setup(); }
    void Pause() override {}
    void UnPause() override {}
};

} // namespace varo
