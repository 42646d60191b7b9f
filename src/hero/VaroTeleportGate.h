#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

namespace varo {

// One end of a teleport tunnel. Gates live in linked pairs; killing one kills its partner. The
// gate the hero stands in is recorded so the action can carry him to the linked gate.
class VaroTeleportGate : public Component {
public:
    float Radius = 3.0f;
    bool mHeroInside = false;

    static const std::vector<Ref<VaroTeleportGate>>& All() { return _all; }
    // The gate the hero's own object overlaps now, or none.
    static VaroTeleportGate* HeroOverlappedGate() { return s_heroOverlapped.Get(); }
    static void SetHeroOverlappedGate(VaroTeleportGate* gate) { s_heroOverlapped.Reset(gate); }
    static VaroTeleportGate* GetTeleportGateAt(Vec3 pos, float radius);
    // Kills every gate; always ends, even when entries of the list are already gone.
    static void KillThemAll();
    // Two gates of `model` at `from` and `to`, linked to each other and active; none when the
    // template gives no gate.
    static VaroTeleportGate* CreateTeleportTunnel(const std::string& model, Vec3 from, Vec3 to);

    VaroTeleportGate* OutputGate() const { return mOutputGate.Get(); }
    void SetOutputGate(VaroTeleportGate* gate) { mOutputGate.Reset(gate); }
    void Kill();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    bool IsHero(const Collider& other) const;
    void Unregister();

    Ref<VaroTeleportGate> mOutputGate;
    static std::vector<Ref<VaroTeleportGate>> _all;
    static Ref<VaroTeleportGate> s_heroOverlapped;
    static const bool s_resetHook;
};

} // namespace varo
