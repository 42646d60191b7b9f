/*
 * Sets the sorting layer, and for sprites the order too, of the renderers on an object. The depth
 * sorter turns z into an order, lets AutoSortingLayer split that into a layer and an order within
 * it, and applies both to the whole tree of sprites. The other components copy a layer name once,
 * on their first frame, and do nothing when the renderer they look for is absent.
 */
#include "effects/SortingHelpers.h"

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"

#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(AdvanceSpriteOrderByZ) {
    type.Field("autoDestroy", &AdvanceSpriteOrderByZ::autoDestroy)
        .Field("_lastZPosition", &AdvanceSpriteOrderByZ::_lastZPosition);
}

VARO_REGISTER_COMPONENT(MeshSortingLayer) {
    type.Field("SortingLayers", &MeshSortingLayer::SortingLayers)
        .Operation("SetByName", &MeshSortingLayer::SetByName);
}

VARO_REGISTER_COMPONENT(TrailSortingLayer) {}

VARO_REGISTER_COMPONENT(SetParticleSortingLayer) {
    type.Field("sortingLayerName", &SetParticleSortingLayer::sortingLayerName);
}

// Finds the first bound that isn't below the order; the new order is the distance down from that
// bound. So -120 stops at bound 0 and becomes 120 in "ground", and 500 becomes 0 in "Foreground".
// Past the last bound the base is 0, so 501 becomes -501 in "Other".
std::string AutoSortingLayer::ConvertSortingOrderToLayer(int& sortingOrder) {
    std::size_t i = 0;
    while (i < SortingOrderData.size() && SortingOrderData[i] < sortingOrder) {
        ++i;
    }
    const int base = i < SortingOrderData.size() ? SortingOrderData[i] : 0;
    sortingOrder = base - sortingOrder;
    return SortingLayerData[i];
}

namespace {

bool HasSprite(SceneObject& target, bool forcing) {
    if (target.GetComponent<SpriteRenderer>() != nullptr || forcing) {
        return true;
    }
    Log::Error("AdvanceSpriteOrderByZ: no sprite renderer found on " + target.Name());
    return false;
}

// Adds the same amount to all the sprites, which keeps their order relative to one another.
void ShiftAll(SceneObject& target, int delta, const std::string& layer) {
    target.Walk([&](SceneObject& o) {
        for (SpriteRenderer* s : o.GetComponents<SpriteRenderer>()) {
            s->sortingOrder += delta;
            s->sortingLayerName = layer;
        }
    });
}

} // namespace

void AdvanceSpriteOrderByZ::Reset(SceneObject& target, bool forcing) {
    if (!HasSprite(target, forcing)) {
        return;
    }
    const SpriteRenderer* own = target.GetComponent<SpriteRenderer>();
    ShiftAll(target, own ? -own->sortingOrder : 0, "Default");
}

void AdvanceSpriteOrderByZ::Order(SceneObject& target, bool forcing) {
    if (!HasSprite(target, forcing)) {
        return;
    }
    // Bringing the target's own order back to 0 first keeps repeated calls from adding up. With
    // orders 120 on the target and 122 on a child, this leaves 0 and 2, and a new order of 300
    // then gives 300 and 302.
    Reset(target, false);
    // rounding half to even, as depth * 100 often lands on .5 exactly
    int order = -static_cast<int>(std::nearbyint(target.GetTransform().Position().z * 100.0f));
    const std::string layer = AutoSortingLayer::ConvertSortingOrderToLayer(order);
    ShiftAll(target, order, layer);
}

void AdvanceSpriteOrderByZ::OnEnable() {
    // Recorded here so that OnFrame doesn't sort again until the object's depth really changes.
    _lastZPosition = Object().GetTransform().Position().z;
    Order(Object(), false);
    if (autoDestroy) {
        SceneObject::Destroy(this);
    }
}

void AdvanceSpriteOrderByZ::OnFrame() {
    const float z = Object().GetTransform().Position().z;
    if (z != _lastZPosition) {
        Order(Object(), false);
        _lastZPosition = z;
    }
}

// Stores the choice without touching the renderer, which gets it in OnFirstFrame. An unknown name
// keeps the earlier choice.
void MeshSortingLayer::SetByName(const std::string& name) {
    for (const EnumEntry& e : DescribeEnum(MyOptions{})) {
        if (name == e.name) {
            SortingLayers = static_cast<MyOptions>(e.value);
            return;
        }
    }
    Log::Error("SortLayer '" + name + "' cannot be set on object '" + Object().Name() + "'");
}

void MeshSortingLayer::OnFirstFrame() {
    for (const EnumEntry& e : DescribeEnum(MyOptions{})) {
        if (e.value == static_cast<int>(SortingLayers)) {
            if (Renderer* r = Object().GetComponent<Renderer>()) {
                r->sortingLayerName = e.name;
            }
        }
    }
}

void TrailSortingLayer::OnFirstFrame() {
    if (TrailRenderer* trail = Object().GetComponent<TrailRenderer>()) {
        trail->sortingLayerName = "Ground_Fore";
    }
}

void SetParticleSortingLayer::OnFirstFrame() {
    if (ParticleSystem* particles = Object().GetComponent<ParticleSystem>()) {
        particles->sortingLayerName = sortingLayerName;
    }
}

} // namespace varo
