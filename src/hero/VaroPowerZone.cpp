/*
 * Keeps the list of enabled power zones, answers which power lies at a point, and fades each
 * zone's sprites and particles as the hero comes and goes. OnEnable adds a zone to the shared
 * _painted list and starts its fade; OnDisable and OnDestroy take it out again. Where zones
 * overlap, the one earliest in the list wins. The list holds Refs that can turn null, so the
 * queries and deletions test each one before use.
 */
#include "hero/VaroPowerZone.h"

#include "hero/VaroHero.h"
#include "platform/SceneObject.h"
#include "platform/StaticState.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "scripted/GameActions.h"

#include <algorithm>

namespace varo {

std::vector<Ref<VaroPowerZone>> VaroPowerZone::_painted;
// The list is static, so without this hook its entries would outlive a reset.
const bool VaroPowerZone::s_resetHook = StaticState::OnReset([] { _painted.clear(); });

VARO_REGISTER_COMPONENT(VaroPowerZone) {
    type.Field("fadeSpeed", &VaroPowerZone::fadeSpeed)
        .Field("fadeMin", &VaroPowerZone::fadeMin)
        .Field("Radius", &VaroPowerZone::Radius)
        .Field("Power", &VaroPowerZone::Power)
        .Field("m_GuiTexture", &VaroPowerZone::m_GuiTexture)
        .Field("m_preventDelete", &VaroPowerZone::m_preventDelete)
        .Operation("ChangeAlpha", &VaroPowerZone::ChangeAlpha);
}

bool VaroPowerZone::Overlaps(Vec3 a_pos, float a_radius) const {
    const Vec3 center = GetTransform().Position();
    const float dx = center.x - a_pos.x;
    const float dy = center.y - a_pos.y;
    const float reach = Radius + a_radius;
    return dx * dx + dy * dy <= reach * reach;
}

VaroPowerZone* VaroPowerZone::GetPowerZoneAt(Vec3 a_pos, float a_radius) {
    return GetPaintedPowerZoneAt(a_pos, a_radius, nullptr);
}

VaroPower VaroPowerZone::GetPowerAt(Vec3 pos, float radius) {
    const VaroPowerZone* zone = GetPowerZoneAt(pos, radius);
    return zone != nullptr ? zone->Power : VaroPower::None;
}

VaroPowerZone* VaroPowerZone::GetPaintedPowerZoneAt(Vec3 a_pos, float a_radius,
                                                    const VaroPowerZone* a_ignore) {
    for (const Ref<VaroPowerZone>& ref : _painted) {
        VaroPowerZone* zone = ref.Get();
        if (zone != nullptr && zone != a_ignore && zone->Overlaps(a_pos, a_radius)) {
            return zone;
        }
    }
    return nullptr;
}

// Zones marked m_preventDelete are left out of the count.
int VaroPowerZone::GetPowerQt(VaroPower a_lookingPower) {
    int count = 0;
    for (const Ref<VaroPowerZone>& ref : _painted) {
        const VaroPowerZone* zone = ref.Get();
        if (zone != nullptr && zone->Power == a_lookingPower && !zone->m_preventDelete) {
            ++count;
        }
    }
    return count;
}

void VaroPowerZone::DeleteAllPowerZone() {
    // Unregistered at once: the painter counts the zones left within the same frame.
    std::vector<Ref<VaroPowerZone>> kept;
    std::vector<VaroPowerZone*> doomed;
    for (const Ref<VaroPowerZone>& ref : _painted) {
        VaroPowerZone* zone = ref.Get();
        if (zone == nullptr) {
            continue;
        }
        if (zone->m_preventDelete) {
            kept.push_back(ref);
        } else {
            doomed.push_back(zone);
        }
    }
    _painted = std::move(kept);
    // Walks the separate list, because a destroyed zone's Unregister erases from _painted.
    for (VaroPowerZone* zone : doomed) {
        SceneObject::Destroy(&zone->Object());
    }
}

// Returns true when a zone of a_ignorePower was in reach and left standing. a_removedCount is
// overwritten, not added to.
bool VaroPowerZone::DeleteAllPowerZoneAt(Vec3 a_pos, float a_radius, VaroPower a_ignorePower,
                                         int& a_removedCount) {
    // Collected first: destroying must not disturb the walk over the registry.
    bool metIgnored = false;
    std::vector<Ref<VaroPowerZone>> collected;
    for (const Ref<VaroPowerZone>& ref : _painted) {
        const VaroPowerZone* zone = ref.Get();
        if (zone == nullptr || !zone->Overlaps(a_pos, a_radius)) {
            continue;
        }
        if (zone->Power == a_ignorePower) {
            metIgnored = true;
        } else {
            collected.push_back(ref);
        }
    }
    for (const Ref<VaroPowerZone>& ref : collected) {
        // Looked up again, since destroying one zone may have ended another one collected here.
        if (VaroPowerZone* zone = ref.Get()) {
            SceneObject::Destroy(&zone->Object());
        }
    }
    a_removedCount = static_cast<int>(collected.size());
    return metIgnored;
}

// Sets the alpha the zone rests at while the hero is outside. std::clamp needs fadeMin to be no
// greater than 1.
void VaroPowerZone::ChangeAlpha(float alpha) {
    startAlpha = std::clamp(alpha, fadeMin, 1.0f);
}

Rgba VaroPowerZone::GetNextColor(Rgba color, bool way) const {
    const float a = color.a;
    const float d = Time::Delta() * fadeSpeed;
    if (way) {
        if (a >= 1.0f) {
            return color;
        }
        color.a = std::clamp(a + d, 0.0f, 1.0f);
    } else if (a <= startAlpha) {
        color.a = std::clamp(a + d, 0.0f, startAlpha);
    } else {
        color.a = std::clamp(a - d, startAlpha, 1.0f);
    }
    return color;
}

// Without a hero, or in paint mode, the zone counts as empty and fades to its resting alpha. Only
// the zone's own Radius is used, so with a positive PowerCheckRadius he can have the power shortly
// before the zone brightens.
bool VaroPowerZone::HeroInsideDuringPlay() const {
    const VaroHero* hero = VaroHero::Single();
    if (hero == nullptr || VaroHero::PaintModeActive()) {
        return false;
    }
    const Vec3 heroPos = hero->GetTransform().Position();
    const Vec3 center = GetTransform().Position();
    const float dx = heroPos.x - center.x;
    const float dy = heroPos.y - center.y;
    return dx * dx + dy * dy <= Radius * Radius;
}

void VaroPowerZone::FadeStep() {
    const bool inside = HeroInsideDuringPlay();
    for (const Ref<SpriteRenderer>& sprite : sprtRen) {
        if (SpriteRenderer* s = sprite.Get()) {
            s->color = GetNextColor(s->color, inside);
        }
    }
    for (const Ref<ParticleSystem>& system : partRen) {
        if (ParticleSystem* p = system.Get()) {
            p->startColor = GetNextColor(p->startColor, inside);
        }
    }
}

// Sets the resting alpha to 1 on the first run only, so a later ChangeAlpha value survives
// disabling and enabling.
Routine VaroPowerZone::FadingRoutine() {
    if (started) {
        co_return;
    }
    started = true;
    startAlpha = 1.0f;
    co_await FadeLoop();
}

Routine VaroPowerZone::FadeLoop() {
    for (;;) {
        FadeStep();
        co_await NextFrame{};
    }
}

void VaroPowerZone::OnEnable() {
    // Rebuilt on each enabling; without the clear, every component would be listed twice and fade
    // at double speed.
    sprtRen.clear();
    partRen.clear();
    for (SpriteRenderer* s : GameActions::GetComponentsHierarchy<SpriteRenderer>(Object())) {
        sprtRen.emplace_back(s);
    }
    for (ParticleSystem* p : GameActions::GetComponentsHierarchy<ParticleSystem>(Object())) {
        partRen.emplace_back(p);
    }
    // Routines end when their component goes inactive: a zone activated again carries on
    // fading with the same one-per-zone loop, never two at once.
    StartRoutine(started ? FadeLoop() : FadingRoutine());
    _painted.emplace_back(this);
    for (const Ref<ParticleSystem>& system : partRen) {
        if (ParticleSystem* p = system.Get()) {
            p->Clear();
        }
    }
}

// Also sweeps out dead entries. A second call, from OnDestroy after OnDisable, finds nothing left
// of this zone and changes nothing for it.
void VaroPowerZone::Unregister() {
    std::erase_if(_painted, [this](const Ref<VaroPowerZone>& r) { return r.Get() == this || !r; });
}

void VaroPowerZone::OnDisable() {
    Unregister();
}

void VaroPowerZone::OnDestroy() {
    Unregister();
}

} // namespace varo
