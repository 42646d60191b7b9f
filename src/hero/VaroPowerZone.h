#pragma once

#include "hero/VaroPower.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/render/Sprite.h"

#include <vector>

namespace varo {

class ParticleSystem;
class SpriteRenderer;

// A circular area that gives its power to the hero standing in it: placed by the level data or
// painted by the player. Every active zone is in the static registry `Painted`, in the order in
// which the zones became active; the queries walk it in that order and compare x and y only.
// While the hero stands in a zone during play, its sprites and particles fade up to full
// opacity; elsewhere they settle on `startAlpha`.
class VaroPowerZone : public Component {
public:
    float fadeSpeed = 1.0f; // alpha change per second
    float fadeMin = 0.0f;   // lower bound of ChangeAlpha
    float Radius = 1.0f;
    VaroPower Power = VaroPower::Dash;
    SpriteHandle m_GuiTexture;    // the power's picture on the painter's buttons
    bool m_preventDelete = false; // designer-placed: never deleted in bulk, never counted
    bool started = false;         // the fading routine has been started
    float startAlpha = 1.0f;      // where the alpha settles while the hero is away
    std::vector<Ref<SpriteRenderer>> sprtRen;
    std::vector<Ref<ParticleSystem>> partRen;

    // Active zones, in activation order (zones destroyed without deactivation read as empty).
    static const std::vector<Ref<VaroPowerZone>>& Painted() { return _painted; }

    // The first zone whose circle overlaps (or touches) the circle of `a_radius` around `a_pos`.
    static VaroPowerZone* GetPowerZoneAt(Vec3 a_pos, float a_radius);
    static VaroPower GetPowerAt(Vec3 pos, float radius);
    // As GetPowerZoneAt, skipping `a_ignore` (the zone being dragged).
    static VaroPowerZone* GetPaintedPowerZoneAt(Vec3 a_pos, float a_radius, const VaroPowerZone* a_ignore);
    // Zones of that power the player painted (designer-placed zones are not counted).
    static int GetPowerQt(VaroPower a_lookingPower);
    // Destroys every zone that is not protected and unregisters it at once.
    static void DeleteAllPowerZone();
    // Destroys every overlapping zone except those of `a_ignorePower` (protected ones too);
    // returns whether an overlapping zone of the ignored power was met.
    static bool DeleteAllPowerZoneAt(Vec3 a_pos, float a_radius, VaroPower a_ignorePower,
                                     int& a_removedCount);

    // Sets `startAlpha`, clamped to [fadeMin, 1].
    void ChangeAlpha(float alpha);
    // The colour one frame of fading further: towards 1 when `way` (hero inside during play),
    // else towards `startAlpha`.
    Rgba GetNextColor(Rgba color, bool way) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool Overlaps(Vec3 a_pos, float a_radius) const;
    bool HeroInsideDuringPlay() const;
    void FadeStep();
    Routine FadingRoutine();
    Routine FadeLoop();
    void Unregister();

    static std::vector<Ref<VaroPowerZone>> _painted;
    static const bool s_resetHook;
};

} // namespace varo
