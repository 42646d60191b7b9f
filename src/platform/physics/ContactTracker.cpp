#include "platform/physics/ContactTracker.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <box2d/box2d.h>

namespace varo {

namespace {

Vec2 FromNative(b2Vec2 v) {
    return {v.x, v.y};
}

Vec2 VelocityOf(const Collider* c, b2Body* owner) {
    return (c != nullptr && owner != nullptr) ? FromNative(owner->GetLinearVelocity()) : Vec2{};
}

// Active in the hierarchy all the way up, and not being destroyed. (While a parent is being
// deactivated its children still read active for a moment.)
bool LiveInHierarchy(const SceneObject& object) {
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        if (!o->ActiveInHierarchy() || o->IsDestroyed()) {
            return false;
        }
    }
    return true;
}

// Box2D's manifold of two shapes of ours (circles and polygons). The normal points from a to b.
void CollideShapes(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb,
                   b2WorldManifold& world, int& count) {
    b2Manifold m;
    bool flipped = false;
    const bool aCircle = a.GetType() == b2Shape::e_circle;
    const bool bCircle = b.GetType() == b2Shape::e_circle;
    if (aCircle && bCircle) {
        b2CollideCircles(&m, static_cast<const b2CircleShape*>(&a), xa, static_cast<const b2CircleShape*>(&b),
                         xb);
    } else if (!aCircle && bCircle) {
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(&a), xa,
                                  static_cast<const b2CircleShape*>(&b), xb);
    } else if (aCircle && !bCircle) {
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(&b), xb,
                                  static_cast<const b2CircleShape*>(&a), xa);
        flipped = true;
    } else {
        b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(&a), xa,
                          static_cast<const b2PolygonShape*>(&b), xb);
    }
    count = m.pointCount;
    if (count == 0) {
        return;
    }
    if (flipped) {
        world.Initialize(&m, xb, b.m_radius, xa, a.m_radius);
        world.normal = -world.normal;
    } else {
        world.Initialize(&m, xa, a.m_radius, xb, b.m_radius);
    }
}

// Box2D tests its contacts at the start of a step, before the bodies move, so a sensor pair
// that a kinematic body carried in or out during the step would be reported a step late (for a
// pair of dynamic bodies the solver works from the same start, so it stays as Box2D says). Such
// pairs are tested again where the step left them.
bool KinematicSensorPair(const b2Contact& contact) {
    const b2Fixture* a = contact.GetFixtureA();
    const b2Fixture* b = contact.GetFixtureB();
    return (a->IsSensor() || b->IsSensor()) &&
           (a->GetBody()->GetType() == b2_kinematicBody || b->GetBody()->GetType() == b2_kinematicBody);
}

bool OverlapsNow(const b2Contact& contact) {
    const b2Fixture* a = contact.GetFixtureA();
    const b2Fixture* b = contact.GetFixtureB();
    return b2TestOverlap(a->GetShape(), contact.GetChildIndexA(), b->GetShape(), contact.GetChildIndexB(),
                         a->GetBody()->GetTransform(), b->GetBody()->GetTransform());
}

bool TouchingNow(const b2Contact& contact) {
    return KinematicSensorPair(contact) ? OverlapsNow(contact) : contact.IsTouching();
}

} // namespace

ContactTracker::PairKey ContactTracker::KeyOf(const Collider& a, const Collider& b) {
    const std::uint64_t ia = a.CreationSequence();
    const std::uint64_t ib = b.CreationSequence();
    return ia < ib ? PairKey{ia, ib} : PairKey{ib, ia};
}

bool ContactTracker::Eligible(const Collider& c) {
    return c.m_world != nullptr && c.m_owner != nullptr && !c.m_fixtures.empty() && c.m_owner->IsEnabled() &&
           c.m_owner->GetType() != b2_dynamicBody;
}

ContactTracker::PairState& ContactTracker::Entry(PairMap& map, Collider& a, Collider& b, bool& aIsFirst) {
    aIsFirst = a.CreationSequence() < b.CreationSequence();
    auto [it, added] = map.try_emplace(KeyOf(a, b));
    PairState& s = it->second;
    if (added) {
        s.first = aIsFirst ? &a : &b;
        s.second = aIsFirst ? &b : &a;
        s.trigger = a.m_applied.trigger || b.m_applied.trigger;
    }
    return s;
}

void ContactTracker::AddPoints(PairState& state, const ContactPoint* points, int count) {
    for (int i = 0; i < count && state.pointCount < Contact::kMaxPoints; ++i) {
        state.points[static_cast<std::size_t>(state.pointCount++)] = points[i];
    }
}

void ContactTracker::MarkDirty(Collider& c) {
    if (!c.m_ownPassDirty) {
        c.m_ownPassDirty = true;
        m_dirty.push_back(&c);
    }
}

// --- gathering -----------------------------------------------------------------------------

void ContactTracker::Collect() {
    m_next.clear();
    for (b2Contact* contact = m_world.GetContactList(); contact != nullptr; contact = contact->GetNext()) {
        if (!contact->IsEnabled() || !TouchingNow(*contact)) {
            continue;
        }
        Collider* a = PhysicsWorld::ColliderOf(contact->GetFixtureA());
        Collider* b = PhysicsWorld::ColliderOf(contact->GetFixtureB());
        if (a == nullptr || b == nullptr || a == b) {
            continue;
        }
        bool aIsFirst = true;
        PairState& s = Entry(m_next, *a, *b, aIsFirst);
        if (s.trigger) {
            continue;
        }
        const b2Manifold* manifold = contact->GetManifold();
        b2WorldManifold world;
        contact->GetWorldManifold(&world);
        const Vec2 normal = FromNative(world.normal) * (aIsFirst ? 1.0f : -1.0f);
        ContactPoint points[b2_maxManifoldPoints];
        for (int i = 0; i < manifold->pointCount; ++i) {
            points[i] = {FromNative(world.points[i]), normal, world.separations[i],
                         manifold->points[i].normalImpulse};
        }
        AddPoints(s, points, manifold->pointCount);
    }
    RunOwnPass();
    for (const auto& [key, state] : m_own) {
        m_next.try_emplace(key, state);
    }
}

bool ContactTracker::TestOwnPair(PairState& s) const {
    const b2Transform& xa = s.first->m_owner->GetTransform();
    const b2Transform& xb = s.second->m_owner->GetTransform();
    s.pointCount = 0;
    bool touching = false;
    for (const b2Fixture* fa : s.first->m_fixtures) {
        for (const b2Fixture* fb : s.second->m_fixtures) {
            if (s.trigger) {
                if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, xa, xb)) {
                    return true;
                }
                continue;
            }
            b2WorldManifold world;
            int count = 0;
            CollideShapes(*fa->GetShape(), xa, *fb->GetShape(), xb, world, count);
            if (count == 0) {
                continue;
            }
            touching = true;
            ContactPoint points[b2_maxManifoldPoints];
            for (int i = 0; i < count; ++i) {
                points[i] = {FromNative(world.points[i]), FromNative(world.normal), world.separations[i],
                             0.0f};
            }
            AddPoints(s, points, count);
        }
    }
    return touching;
}

void ContactTracker::RunOwnPass() {
    // Known pairs: drop those that no longer qualify, test again those with a changed side.
    for (auto it = m_own.begin(); it != m_own.end();) {
        PairState& s = it->second;
        const bool keep = Eligible(*s.first) && Eligible(*s.second) &&
                          s.first->m_owner != s.second->m_owner &&
                          CollisionMatrix::LayersCollide(s.first->m_layer, s.second->m_layer) &&
                          s.trigger == (s.first->m_applied.trigger || s.second->m_applied.trigger) &&
                          (!(s.first->m_ownPassDirty || s.second->m_ownPassDirty) || TestOwnPair(s));
        it = keep ? std::next(it) : m_own.erase(it);
    }
    // New pairs of the colliders that changed.
    std::sort(m_dirty.begin(), m_dirty.end(), [](const Collider* a, const Collider* b) {
        return a->CreationSequence() < b->CreationSequence();
    });
    struct Gather : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    } gather;
    for (Collider* c : m_dirty) {
        if (!Eligible(*c)) {
            continue;
        }
        gather.found.clear();
        for (const b2Fixture* f : c->m_fixtures) {
            m_world.QueryAABB(&gather, f->GetAABB(0));
        }
        for (b2Fixture* f : gather.found) {
            Collider* other = PhysicsWorld::ColliderOf(f);
            if (other == nullptr || other == c || other->m_owner == c->m_owner || !Eligible(*other) ||
                !CollisionMatrix::LayersCollide(c->m_layer, other->m_layer)) {
                continue;
            }
            const PairKey key = KeyOf(*c, *other);
            if (m_own.contains(key)) {
                continue;
            }
            const bool cIsFirst = c->CreationSequence() < other->CreationSequence();
            PairState s;
            s.first = cIsFirst ? c : other;
            s.second = cIsFirst ? other : c;
            s.trigger = c->m_applied.trigger || other->m_applied.trigger;
            if (TestOwnPair(s)) {
                m_own.emplace(key, s);
            }
        }
    }
    for (Collider* c : m_dirty) {
        c->m_ownPassDirty = false;
    }
    m_dirty.clear();
}

void ContactTracker::RecordApproach(b2Contact& contact) {
    const Collider* a = PhysicsWorld::ColliderOf(contact.GetFixtureA());
    const Collider* b = PhysicsWorld::ColliderOf(contact.GetFixtureB());
    if (a == nullptr || b == nullptr || a == b) {
        return;
    }
    Vec2 v = FromNative(contact.GetFixtureA()->GetBody()->GetLinearVelocity()) -
             FromNative(contact.GetFixtureB()->GetBody()->GetLinearVelocity());
    if (b->CreationSequence() < a->CreationSequence()) {
        v = -v;
    }
    m_approach.try_emplace(KeyOf(*a, *b), v);
}

// --- queries of the state ------------------------------------------------------------------

bool ContactTracker::IsTouching(const Collider& a, const Collider& b) const {
    return &a != &b && m_touching.contains(KeyOf(a, b));
}

bool ContactTracker::IsTouchingLayers(const Collider& c, int layerMask) const {
    for (const auto& [key, s] : m_touching) {
        if (s.first == &c && MaskHasLayer(layerMask, s.second->Object().Layer())) {
            return true;
        }
        if (s.second == &c && MaskHasLayer(layerMask, s.first->Object().Layer())) {
            return true;
        }
    }
    return false;
}

// --- events --------------------------------------------------------------------------------

void ContactTracker::Forget(Collider& c, bool notify) {
    std::vector<Ended> ended;
    for (auto it = m_touching.begin(); it != m_touching.end();) {
        if (it->second.first == &c || it->second.second == &c) {
            if (notify && !m_silent && it->second.announced) {
                ended.push_back({it->first, Ref<Collider>(it->second.first), Ref<Collider>(it->second.second),
                                 it->second.trigger});
            }
            it = m_touching.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(m_own,
                  [&c](const auto& entry) { return entry.second.first == &c || entry.second.second == &c; });
    std::erase_if(m_next,
                  [&c](const auto& entry) { return entry.second.first == &c || entry.second.second == &c; });
    if (c.m_ownPassDirty) {
        std::erase(m_dirty, &c);
        c.m_ownPassDirty = false;
    }
    SendExits(ended);
}

void ContactTracker::Dispatch() {
    std::vector<Ended> exits;
    std::vector<PairKey> enters;
    std::vector<PairKey> stays;
    if (!m_silent) {
        for (const auto& [key, s] : m_touching) {
            auto now = m_next.find(key);
            // A collider that turned into a trigger (or back) ends the old kind of pair.
            if ((now == m_next.end() || now->second.trigger != s.trigger) && s.announced) {
                exits.push_back({key, Ref<Collider>(s.first), Ref<Collider>(s.second), s.trigger});
            }
        }
        for (auto& [key, s] : m_next) {
            auto was = m_touching.find(key);
            const bool staying = was != m_touching.end() && was->second.trigger == s.trigger;
            s.announced = staying && was->second.announced;
            (s.announced ? stays : enters).push_back(key);
        }
    }
    std::swap(m_touching, m_next);
    m_next.clear();
    std::sort(enters.begin(), enters.end());
    std::sort(stays.begin(), stays.end());
    SendExits(exits);
    for (const PairKey& key : enters) {
        DeliverLive(key, Phase::Enter);
    }
    for (const PairKey& key : stays) {
        DeliverLive(key, Phase::Stay);
    }
    m_approach.clear();
}

void ContactTracker::SendExits(std::vector<Ended>& ended) {
    std::sort(ended.begin(), ended.end(), [](const Ended& a, const Ended& b) { return a.key < b.key; });
    for (const Ended& e : ended) {
        PairState s;
        s.trigger = e.trigger;
        Deliver(e.first, e.second, s, Phase::Exit, true, e.key);
        Deliver(e.second, e.first, s, Phase::Exit, false, e.key);
    }
}

void ContactTracker::DeliverLive(const PairKey& key, Phase phase) {
    auto it = m_touching.find(key);
    if (it == m_touching.end()) {
        return; // ended by an earlier call of this dispatch
    }
    if (phase == Phase::Enter) {
        it->second.announced = true;
    }
    const PairState s = it->second; // hooks may change the table
    const Ref<Collider> first(s.first);
    const Ref<Collider> second(s.second);
    Deliver(first, second, s, phase, true, key);
    if (m_touching.contains(key)) {
        Deliver(second, first, s, phase, false, key);
    }
}

void ContactTracker::Deliver(const Ref<Collider>& receiver, const Ref<Collider>& other, const PairState& s,
                             Phase phase, bool receiverIsFirst, const PairKey& key) {
    Collider* r = receiver.Get();
    Collider* o = other.Get();
    if (r == nullptr || o == nullptr) {
        return;
    }
    Contact contact;
    if (!s.trigger) {
        contact.collider = r;
        contact.otherCollider = o;
        contact.body = r->m_body.Get();
        contact.otherBody = o->m_body.Get();
        // Stored normals point from the first collider to the second; each side gets the
        // normal pointing away from the other.
        const float toReceiver = receiverIsFirst ? -1.0f : 1.0f;
        contact.pointCount = s.pointCount;
        for (int i = 0; i < s.pointCount; ++i) {
            ContactPoint p = s.points[static_cast<std::size_t>(i)];
            p.normal = p.normal * toReceiver;
            contact.points[static_cast<std::size_t>(i)] = p;
        }
        contact.normal = s.pointCount > 0 ? contact.points[0].normal : Vec2{};
        auto approach = m_approach.find(key);
        if (phase == Phase::Enter && approach != m_approach.end()) {
            contact.relativeVelocity = approach->second * (receiverIsFirst ? 1.0f : -1.0f);
        } else {
            contact.relativeVelocity = VelocityOf(r, r->m_owner) - VelocityOf(o, o->m_owner);
        }
    }
    // The collider's own object, then the body's object when the collider sits on a child.
    Body* body = r->m_body.Get();
    const Ref<SceneObject> bodyObject(body != nullptr && &body->Object() != &r->Object() ? &body->Object()
                                                                                         : nullptr);
    CallHooks(r->Object(), receiver, other, s.trigger, contact, phase);
    if (SceneObject* b = bodyObject.Get(); b != nullptr && receiver && other) {
        CallHooks(*b, receiver, other, s.trigger, contact, phase);
    }
}

void ContactTracker::CallHooks(SceneObject& target, const Ref<Collider>& receiver, const Ref<Collider>& other,
                               bool trigger, const Contact& contact, Phase phase) {
    if (!LiveInHierarchy(target)) {
        return;
    }
    // Components whose class has no such hook are left out (most have none): when none has
    // it, nothing is gathered at all.
    const int shift = (trigger ? 0 : 3) + (phase == Phase::Enter ? 0 : phase == Phase::Stay ? 1 : 2);
    const auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(shift));
    const auto& all = target.Components();
    if (std::all_of(all.begin(), all.end(),
                    [bit](const auto& c) { return (c->MissingEventHooks() & bit) != 0; })) {
        return;
    }
    std::vector<Ref<Component>> components;
    components.reserve(all.size());
    for (const auto& c : all) {
        if ((c->MissingEventHooks() & bit) == 0) {
            components.emplace_back(c.get());
        }
    }
    for (const Ref<Component>& ref : components) {
        Component* c = ref.Get();
        Collider* o = other.Get();
        if (o == nullptr || !receiver) {
            return; // the pair's colliders are gone: nothing left to report
        }
        if (c == nullptr || !c->IsActiveAndEnabled() || !LiveInHierarchy(c->Object())) {
            continue;
        }
        if (trigger) {
            switch (phase) {
            case Phase::Enter:
                Engine::Guard(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*o); });
                break;
            case Phase::Stay:
                Engine::Guard(*c, "OnTriggerStay", [&] { c->OnTriggerStay(*o); });
                break;
            case Phase::Exit:
                Engine::Guard(*c, "OnTriggerExit", [&] { c->OnTriggerExit(*o); });
                break;
            }
        } else {
            switch (phase) {
            case Phase::Enter:
                Engine::Guard(*c, "OnContactEnter", [&] { c->OnContactEnter(contact); });
                break;
            case Phase::Stay:
                Engine::Guard(*c, "OnContactStay", [&] { c->OnContactStay(contact); });
                break;
            case Phase::Exit:
                Engine::Guard(*c, "OnContactExit", [&] { c->OnContactExit(contact); });
                break;
            }
        }
    }
}

} // namespace varo
