/*
 * Answers ray, line and overlap queries against the physics world. The casts run through Cast, the
 * shape overlaps through Overlap, and points take a path of their own; all three call Sync before
 * they query Box2D. Box2D reports fixtures in no useful order, and a collider may own several, so
 * the hits are folded to one entry per collider and sorted: casts by distance, overlaps by
 * collider age. The single-result calls return the front of that order.
 */
#include "platform/physics/Physics.h"

#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/NativeShape.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeGeometry.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>

namespace varo {

namespace {

// The null test must stay first, since the layer is read through the collider. Sensors are left
// out only under TriggerQuery::Ignore.
bool Accepts(const b2Fixture* fixture, const Collider* c, int layerMask, TriggerQuery triggers) {
    return c != nullptr && MaskHasLayer(layerMask, c->Object().Layer()) &&
           !(triggers == TriggerQuery::Ignore && fixture->IsSensor());
}

bool OlderFirst(const Collider* a, const Collider* b) {
    return a->CreationSequence() < b->CreationSequence();
}

// Collects the hits of one cast. The value ReportFixture returns steers Box2D: -1 skips the
// fixture, a fraction clips the ray there, 1 goes on with the ray unclipped.
class CastCollector : public b2RayCastCallback {
public:
    CastCollector(Vec2 start, float length, int layerMask, TriggerQuery triggers, bool firstOnly)
        : m_start(start), m_length(length), m_mask(layerMask), m_triggers(triggers), m_firstOnly(firstOnly) {}

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        Collider* c = PhysicsWorld::ColliderOf(fixture);
        // A collider around the start is dropped as a whole, so a ray leaving one of its pieces
        // cannot hit another of them.
        if (!Accepts(fixture, c, m_mask, m_triggers) || ContainsStart(*c)) {
            return -1.0f; // ignore this fixture and go on
        }
        const RaycastHit hit{c, {point.x, point.y}, {normal.x, normal.y}, fraction * m_length, fraction};
        auto same =
            std::find_if(hits.begin(), hits.end(), [c](const RaycastHit& h) { return h.collider == c; });
        // One hit is kept, and at equal fractions the older collider wins, whichever was reported
        // first.
        if (m_firstOnly) {
            if (hits.empty() || Before(hit, hits.front())) {
                hits.assign(1, hit);
            }
            return fraction; // nothing farther can be first
        }
        // One entry per collider, at its nearest piece: reported at 0.6 and then at 0.4, it ends
        // up with 0.4.
        if (same == hits.end()) {
            hits.push_back(hit);
        } else if (fraction < same->fraction) {
            *same = hit; // a capsule's nearer piece
        }
        return 1.0f;
    }

    static bool Before(const RaycastHit& a, const RaycastHit& b) {
        if (a.fraction != b.fraction) {
            return a.fraction < b.fraction;
        }
        return OlderFirst(a.collider, b.collider);
    }

    std::vector<RaycastHit> hits;

private:
    // Remembers the answer per collider, because ReportFixture asks again for each further fixture
    // of it. The collector lives for a single cast, so an answer cannot go stale.
    bool ContainsStart(const Collider& c) {
        for (const auto& [known, inside] : m_contains) {
            if (known == &c) {
                return inside;
            }
        }
        const bool inside = PhysicsWorld::FixturesContain(c, m_start);
        m_contains.emplace_back(&c, inside);
        return inside;
    }

    Vec2 m_start;
    float m_length;
    int m_mask;
    TriggerQuery m_triggers;
    bool m_firstOnly;
    std::vector<std::pair<const Collider*, bool>> m_contains;
};

// Only the heading of `direction` counts; the reach comes from `distance`. Along (3, 4) with
// distance 10 the ray ends at start + (6, 8).
std::vector<RaycastHit> Cast(Vec2 start, Vec2 direction, float distance, int layerMask, TriggerQuery triggers,
                             bool firstOnly) {
    const Vec2 unit = direction.Normalized();
    // Written as a negation so that a NaN distance gives no hits either.
    if (unit.LengthSquared() == 0.0f || !(distance > 0.0f)) {
        return {};
    }
    // An infinite distance becomes the cap here; otherwise the end point would not be finite and
    // the check below would refuse the cast.
    distance = std::min(distance, Physics::kMaxCastDistance);
    const Vec2 end = start + unit * distance;
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) ||
        !std::isfinite(end.y)) {
        return {};
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    world.Sync();
    // The collector needs the capped distance, the true length of the ray, because it works out a
    // hit's distance as fraction times length: 0.25 of 10 is 2.5.
    CastCollector collector(start, distance, layerMask, triggers, firstOnly);
    world.Native().RayCast(&collector, {start.x, start.y}, {end.x, end.y});
    std::sort(collector.hits.begin(), collector.hits.end(), CastCollector::Before);
    // A member of a local is not moved on return by itself; without the move the list would be
    // copied.
    return std::move(collector.hits);
}

// Box2D's tree picks candidates by bounding box, then an exact shape test decides.
std::vector<Collider*> Overlap(const ShapeList& shapes, int layerMask, TriggerQuery triggers,
                               bool firstOnly) {
    PhysicsWorld& world = PhysicsWorld::Get();
    world.Sync();
    std::vector<NativeShape> natives(shapes.size());
    std::size_t count = 0;
    for (const ShapePrimitive& piece : shapes) {
        // `count` moves on only when a piece is taken, so the next piece reuses a refused one's
        // slot. With the second of three refused, the third lands in slot 1 and the resize keeps
        // two.
        if (natives[count].Set(piece)) {
            ++count;
        }
    }
    natives.resize(count);
    if (natives.empty()) {
        return {};
    }
    const Aabb bounds = BoundsOf(shapes);
    b2AABB box;
    box.lowerBound.Set(bounds.min.x - b2_linearSlop, bounds.min.y - b2_linearSlop);
    box.upperBound.Set(bounds.max.x + b2_linearSlop, bounds.max.y + b2_linearSlop);

    struct Gather : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    } gather;
    world.Native().QueryAABB(&gather, box);

    std::vector<Collider*> result;
    b2Transform identity;
    identity.SetIdentity();
    for (b2Fixture* f : gather.found) {
        Collider* c = PhysicsWorld::ColliderOf(f);
        // A collider already in the result is skipped, while one whose earlier fixture missed is
        // still tried with its next.
        if (!Accepts(f, c, layerMask, triggers) ||
            std::find(result.begin(), result.end(), c) != result.end()) {
            continue;
        }
        for (const NativeShape& query : natives) {
            // The query pieces are already in world coordinates, hence the identity; the fixture's
            // shape is local to its body.
            if (b2TestOverlap(&query.Get(), 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform())) {
                result.push_back(c);
                break;
            }
        }
    }
    std::sort(result.begin(), result.end(), OlderFirst);
    // Cut only after the sort: the search cannot stop at the first match, as a later fixture may
    // belong to an older collider.
    if (firstOnly && result.size() > 1) {
        result.erase(result.begin() + 1, result.end());
    }
    return result;
}

Collider* FirstOf(const std::vector<Collider*>& found) {
    return found.empty() ? nullptr : found.front();
}

// A negative radius counts as its absolute value. A radius near zero is refused by NativeShape, so
// the query finds nothing.
ShapeList CircleShape(Vec2 center, float radius) {
    return {ShapePrimitive::Circle(center, std::fabs(radius))};
}

ShapeList BoxShape(Vec2 center, Vec2 size, float angle) {
    ShapeList shapes;
    AddBox(shapes, Affine2{}, center, {std::fabs(size.x), std::fabs(size.y)}, angle * kDegToRad);
    return shapes;
}

// The map's columns are the turned axes: at 90 degrees c0 is (0, 1) and c1 is (-1, 0). The map's
// translation places the capsule, so its own centre stays at the origin.
ShapeList CapsuleShape(Vec2 center, Vec2 size, CapsuleDirection direction, float angle) {
    const float c = std::cos(angle * kDegToRad);
    const float s = std::sin(angle * kDegToRad);
    Affine2 map;
    map.c0 = {c, s};
    map.c1 = {-s, c};
    map.t = center;
    ShapeList shapes;
    AddCapsule(shapes, map, {}, size, direction);
    return shapes;
}

} // namespace

RaycastHit Physics::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask,
                            TriggerQuery triggers) {
    auto hits = Cast(origin, direction, distance, layerMask, triggers, true);
    return hits.empty() ? RaycastHit{} : hits.front();
}

std::vector<RaycastHit> Physics::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask,
                                            TriggerQuery triggers) {
    return Cast(origin, direction, distance, layerMask, triggers, false);
}

// From (1, 1) to (4, 5) the cast is 5 long, and a hit halfway has distance 2.5. Equal end points
// give no direction and so no hit.
RaycastHit Physics::Linecast(Vec2 start, Vec2 end, int layerMask, TriggerQuery triggers) {
    return Raycast(start, end - start, (end - start).Length(), layerMask, triggers);
}

std::vector<RaycastHit> Physics::LinecastAll(Vec2 start, Vec2 end, int layerMask, TriggerQuery triggers) {
    return RaycastAll(start, end - start, (end - start).Length(), layerMask, triggers);
}

// A point has no area to make a NativeShape from, so the fixtures are asked directly with
// TestPoint. The small box around it only gathers candidates.
std::vector<Collider*> Physics::OverlapPointAll(Vec2 point, int layerMask, TriggerQuery triggers) {
    PhysicsWorld& world = PhysicsWorld::Get();
    world.Sync();
    struct Gather : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    } gather;
    b2AABB box;
    box.lowerBound.Set(point.x - b2_linearSlop, point.y - b2_linearSlop);
    box.upperBound.Set(point.x + b2_linearSlop, point.y + b2_linearSlop);
    world.Native().QueryAABB(&gather, box);
    std::vector<Collider*> result;
    for (b2Fixture* f : gather.found) {
        Collider* c = PhysicsWorld::ColliderOf(f);
        if (Accepts(f, c, layerMask, triggers) &&
            std::find(result.begin(), result.end(), c) == result.end() && f->TestPoint({point.x, point.y})) {
            result.push_back(c);
        }
    }
    std::sort(result.begin(), result.end(), OlderFirst);
    return result;
}

// Where several colliders cover the point, the one created first is returned; null when there is
// none.
Collider* Physics::OverlapPoint(Vec2 point, int layerMask, TriggerQuery triggers) {
    return FirstOf(OverlapPointAll(point, layerMask, triggers));
}

Collider* Physics::OverlapCircle(Vec2 center, float radius, int layerMask, TriggerQuery triggers) {
    return FirstOf(Overlap(CircleShape(center, radius), layerMask, triggers, true));
}

std::vector<Collider*> Physics::OverlapCircleAll(Vec2 center, float radius, int layerMask,
                                                 TriggerQuery triggers) {
    return Overlap(CircleShape(center, radius), layerMask, triggers, false);
}

Collider* Physics::OverlapBox(Vec2 center, Vec2 size, float angle, int layerMask, TriggerQuery triggers) {
    return FirstOf(Overlap(BoxShape(center, size, angle), layerMask, triggers, true));
}

std::vector<Collider*> Physics::OverlapBoxAll(Vec2 center, Vec2 size, float angle, int layerMask,
                                              TriggerQuery triggers) {
    return Overlap(BoxShape(center, size, angle), layerMask, triggers, false);
}

Collider* Physics::OverlapCapsule(Vec2 center, Vec2 size, CapsuleDirection direction, float angle,
                                  int layerMask, TriggerQuery triggers) {
    return FirstOf(Overlap(CapsuleShape(center, size, direction, angle), layerMask, triggers, true));
}

std::vector<Collider*> Physics::OverlapCapsuleAll(Vec2 center, Vec2 size, CapsuleDirection direction,
                                                  float angle, int layerMask, TriggerQuery triggers) {
    return Overlap(CapsuleShape(center, size, direction, angle), layerMask, triggers, false);
}

Vec2 Physics::Gravity() {
    return PhysicsWorld::Get().Gravity();
}

void Physics::SetGravity(Vec2 gravity) {
    PhysicsWorld::Get().SetGravity(gravity);
}

} // namespace varo
