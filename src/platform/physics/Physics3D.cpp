/*
 * Casts rays against the enabled box and sphere volumes. A volume enters one shared list when it
 * is enabled and leaves it when it is disabled. A cast walks a copy of that list, skips volumes
 * that are inactive or outside the layer mask, tests the others by their concrete type and sorts
 * the hits by world distance. Boxes are tested in their own space, where they are axis-aligned,
 * and the hit is carried back to the world; spheres are tested in world space with a unit
 * direction.
 */
#include "platform/physics/Physics3D.h"

#include "platform/SceneObject.h"
#include "platform/ServiceState.h"
#include "platform/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace varo {

namespace {

// The references can turn null while they are listed, so readers must test each entry before use.
struct VolumeRegistry {
    std::vector<Ref<Component>> items;
};

std::vector<Ref<Component>>& Volumes() {
    return ServiceState<VolumeRegistry>().items;
}

// Drops dead entries first, then adds the volume only if it is not listed yet. A volume listed
// twice would be reported twice by one cast.
void Register(Component& volume) {
    auto& all = Volumes();
    std::erase_if(all, [](const Ref<Component>& r) { return !r; });
    if (std::find(all.begin(), all.end(), &volume) == all.end()) {
        all.emplace_back(&volume);
    }
}

// Does nothing to the other live entries when the volume is not listed.
void Unregister(Component& volume) {
    std::erase_if(Volumes(), [&volume](const Ref<Component>& r) { return !r || r == &volume; });
}

// Ray against an axis-aligned box in the box's own space; the entry distance (> 0), or none.
bool RayBox(Vec3 origin, Vec3 dir, Vec3 lo, Vec3 hi, float& tHit, int& axisHit, float& sideSign) {
    // Each axis gives the interval of t in which the ray lies between its two faces; the box is
    // hit where all three overlap. tNear is the latest entry so far and tFar the earliest exit.
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    const float l[3] = {lo.x, lo.y, lo.z};
    const float h[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them, and dividing by its component would
        // give huge or undefined values. It misses if it starts outside the pair; otherwise this
        // axis sets no limit.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < l[i] || o[i] > h[i]) {
                return false;
            }
            continue;
        }
        // Example: from x = -2 along +x, faces at -0.5 and 0.5 give t1 = 1.5 and t2 = 2.5, and the
        // normal points to -x. From x = 2 along -x, t1 is 2.5 and t2 is 1.5, so they swap and the
        // normal points to +x.
        float t1 = (l[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        float sign = -1.0f; // entering through the low face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        // The last axis to be entered supplies the face that is hit. On a tie, at an edge or
        // corner, the earlier axis keeps it.
        if (t1 > tNear) {
            tNear = t1;
            axisHit = i;
            sideSign = sign;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) {
            return false;
        }
    }
    // An origin exactly on the face it enters gives 0 and counts as no hit too.
    if (tNear <= 0.0f) {
        return false; // behind the origin, or the origin is inside
    }
    tHit = tNear;
    return true;
}

bool HitBox(const BoxVolume& box, Vec3 origin, Vec3 dir, RaycastHit3D& hit) {
    const Transform& t = box.GetTransform();
    const Mat4 toWorld = t.LocalToWorld();
    const Mat4 toLocal = toWorld.Inverse();
    const Vec3 localOrigin = toLocal.MultiplyPoint3x4(origin);
    // Not normalised again, so tLocal means the same step along the ray in both spaces. With a
    // scale of 2 the local direction has length 0.5.
    const Vec3 localDir = toLocal.MultiplyVector(dir);
    // A negative size would put the low corner above the high one, so only its magnitude counts.
    const Vec3 half = Vec3{std::fabs(box.size.x), std::fabs(box.size.y), std::fabs(box.size.z)} * 0.5f;
    float tLocal = 0.0f;
    int axis = 0;
    float side = 1.0f;
    if (!RayBox(localOrigin, localDir, box.center - half, box.center + half, tLocal, axis, side)) {
        return false;
    }
    const Vec3 localPoint = localOrigin + localDir * tLocal;
    Vec3 localNormal{};
    (axis == 0 ? localNormal.x : axis == 1 ? localNormal.y : localNormal.z) = side;
    hit.point = toWorld.MultiplyPoint3x4(localPoint);
    // Normals go through the inverse transpose; with the local-space inverse at hand that is its rows.
    hit.normal = Vec3{toLocal.At(0, 0) * localNormal.x + toLocal.At(1, 0) * localNormal.y +
                          toLocal.At(2, 0) * localNormal.z,
                      toLocal.At(0, 1) * localNormal.x + toLocal.At(1, 1) * localNormal.y +
                          toLocal.At(2, 1) * localNormal.z,
                      toLocal.At(0, 2) * localNormal.x + toLocal.At(1, 2) * localNormal.y +
                          toLocal.At(2, 2) * localNormal.z}
                     .Normalized();
    hit.distance = Vec3::Distance(origin, hit.point);
    return true;
}

bool HitSphere(const SphereVolume& sphere, Vec3 origin, Vec3 dir, RaycastHit3D& hit) {
    const Transform& t = sphere.GetTransform();
    const Vec3 c = t.TransformPoint(sphere.center);
    const Vec3 s = t.LossyScale();
    const float r = std::fabs(sphere.radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // Solves |m + t * dir| = r for t. As dir has unit length, the quadratic reduces to b and cc.
    // Example: origin 5 before the centre and r = 1 give b = -5, cc = 24, disc = 1 and a distance
    // of 4.
    const Vec3 m = origin - c;
    const float b = Vec3::Dot(m, dir);
    const float cc = Vec3::Dot(m, m) - r * r;
    if (cc <= 0.0f) {
        return false; // the origin is inside
    }
    if (b > 0.0f) {
        return false; // pointing away
    }
    const float disc = b * b - cc;
    if (disc < 0.0f) {
        return false;
    }
    // The smaller root is where the ray enters; the larger one is where it leaves.
    const float distance = -b - std::sqrt(disc);
    hit.point = origin + dir * distance;
    hit.normal = (hit.point - c).Normalized();
    hit.distance = distance;
    return true;
}

} // namespace

void BoxVolume::OnEnable() {
    Register(*this);
}
void BoxVolume::OnDisable() {
    Unregister(*this);
}
void SphereVolume::OnEnable() {
    Register(*this);
}
void SphereVolume::OnDisable() {
    Unregister(*this);
}

std::vector<RaycastHit3D> Physics3D::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                int layerMask) {
    std::vector<RaycastHit3D> hits;
    const Vec3 dir = direction.Normalized();
    // The negated comparison also turns away a NaN distance, while infinity passes.
    if (dir.LengthSquared() == 0.0f || !(maxDistance > 0.0f)) {
        return hits;
    }
    const std::vector<Ref<Component>> volumes = Volumes(); // hooks cannot run here, but stay safe
    for (const Ref<Component>& ref : volumes) {
        Component* volume = ref.Get();
        if (volume == nullptr || !volume->IsActiveAndEnabled() ||
            !MaskHasLayer(layerMask, volume->Object().Layer())) {
            continue;
        }
        RaycastHit3D hit;
        bool found = false;
        if (const auto* box = dynamic_cast<const BoxVolume*>(volume)) {
            found = HitBox(*box, origin, dir, hit);
        } else if (const auto* sphere = dynamic_cast<const SphereVolume*>(volume)) {
            found = HitSphere(*sphere, origin, dir, hit);
        }
        // The limit is inclusive and in world units, whatever the volume's scale.
        if (found && hit.distance <= maxDistance) {
            hit.object = &volume->Object();
            hit.volume = volume;
            hits.push_back(hit);
        }
    }
    // Equal distances fall back to creation order, older first, so the result does not depend on
    // the order in which volumes were enabled.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit3D& a, const RaycastHit3D& b) {
        if (a.distance != b.distance) {
            return a.distance < b.distance;
        }
        return a.volume->CreationSequence() < b.volume->CreationSequence();
    });
    return hits;
}

// Makes the full sorted cast and keeps its first entry. Without a hit the result has a null object
// and tests false.
RaycastHit3D Physics3D::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
    auto hits = RaycastAll(origin, direction, maxDistance, layerMask);
    return hits.empty() ? RaycastHit3D{} : hits.front();
}

VARO_REGISTER_COMPONENT(BoxVolume) {
    type.Field("center", &BoxVolume::center).Field("size", &BoxVolume::size);
}

VARO_REGISTER_COMPONENT(SphereVolume) {
    type.Field("center", &SphereVolume::center).Field("radius", &SphereVolume::radius);
}

} // namespace varo
