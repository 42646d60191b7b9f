#include "platform/physics/ContactTracker.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <optional>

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

const Contact kNoContact; // trigger hooks take none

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

bool ContactTracker::SameCarrier(const Collider& a, const Collider& b) {
    // Colliders without a body share one static Box2D body until they move; theirs is the object.
    return a.m_owner == b.m_owner && (!a.m_hiddenOwner || &a.Object() == &b.Object());
}

std::vector<ContactTracker::Pair>::const_iterator ContactTracker::Find(const std::vector<Pair>& pairs,
                                                                       const PairKey& key) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                               [](const Pair& p, const PairKey& k) { return p.key < k; });
    return it != pairs.end() && it->key == key ? it : pairs.end();
}

void ContactTracker::AddPoints(PairState& state, const ContactPoint* points, int count) {
    for (int i = 0; i < count && state.pointCount < Contact::kMaxPoints; ++i) {
        state.points[static_cast<std::size_t>(state.pointCount++)] = points[i];
    }
}

void ContactTracker::MarkDirty(Collider& c) {
    if (!c.m_ownPassDirty) {
        c.m_ownPassDirty = true;
        if (!m_dirty.empty() && c.CreationSequence() < m_dirty.back()->CreationSequence()) {
            m_dirtySorted = false;
        }
        m_dirty.push_back(&c);
    }
}

// --- gathering -----------------------------------------------------------------------------

void ContactTracker::Collect(bool kinematicBodies) {
    m_gathered.clear();
    m_order.clear();
    for (b2Contact* contact = m_world->GetContactList(); contact != nullptr; contact = contact->GetNext()) {
        // Without a kinematic body no pair needs testing again, and Box2D's flag answers
        // without a look at the fixtures.
        if (!contact->IsEnabled() || !(kinematicBodies ? TouchingNow(*contact) : contact->IsTouching())) {
            continue;
        }
        Collider* a = PhysicsWorld::ColliderOf(contact->GetFixtureA());
        Collider* b = PhysicsWorld::ColliderOf(contact->GetFixtureB());
        if (a == nullptr || b == nullptr || a == b) {
            continue;
        }
        const bool aIsFirst = a->CreationSequence() < b->CreationSequence();
        m_order.push_back({KeyOf(*a, *b), static_cast<std::uint32_t>(m_gathered.size())});
        GatheredContact& g = m_gathered.emplace_back();
        g.first = aIsFirst ? a : b;
        g.second = aIsFirst ? b : a;
        g.trigger = a->m_applied.trigger || b->m_applied.trigger;
        if (g.trigger) {
            continue;
        }
        const b2Manifold* manifold = contact->GetManifold();
        b2WorldManifold world;
        contact->GetWorldManifold(&world);
        const Vec2 normal = FromNative(world.normal) * (aIsFirst ? 1.0f : -1.0f);
        g.pointCount = manifold->pointCount;
        for (int i = 0; i < manifold->pointCount; ++i) {
            g.points[static_cast<std::size_t>(i)] = {FromNative(world.points[i]), normal,
                                                     world.separations[i], manifold->points[i].normalImpulse};
        }
    }
    RunOwnPass();
    const auto fromBox2D = static_cast<std::uint32_t>(m_gathered.size());
    m_ownGathered.clear();
    for (const auto& [key, state] : m_own) {
        m_order.push_back({key, fromBox2D + static_cast<std::uint32_t>(m_ownGathered.size())});
        m_ownGathered.push_back(&state);
    }
    SortGathered();
    m_next.clear();
    auto append = [this](Pair& pair, const ContactPoint* points, int count) {
        for (int i = 0; i < count && pair.pointCount < Contact::kMaxPoints; ++i, ++pair.pointCount) {
            m_next.points.push_back(points[i]);
        }
    };
    for (std::size_t i = 0; i < m_order.size();) {
        const PairKey key = m_order[i].key;
        const std::uint32_t at = m_order[i].index;
        Pair& pair = m_next.pairs.emplace_back();
        pair.key = key;
        pair.pointsAt = static_cast<std::uint32_t>(m_next.points.size());
        if (at >= fromBox2D) {
            // Only the own pass found it.
            const PairState& own = *m_ownGathered[at - fromBox2D];
            pair.first = own.first;
            pair.second = own.second;
            pair.trigger = own.trigger;
            append(pair, own.points.data(), own.pointCount);
            ++i;
            continue;
        }
        const GatheredContact& g = m_gathered[at];
        pair.first = g.first;
        pair.second = g.second;
        pair.trigger = g.trigger;
        // Several fixtures (a capsule's parts) make several contacts of one pair; an own-pass
        // entry only stands in for a pair Box2D does not touch.
        for (; i < m_order.size() && m_order[i].key == key; ++i) {
            if (m_order[i].index < fromBox2D) {
                const GatheredContact& more = m_gathered[m_order[i].index];
                append(pair, more.points.data(), more.pointCount);
            }
        }
    }
}

void ContactTracker::SortGathered() {
    // Creation numbers stay below 2^32 in any real run: two of them then make one 64-bit key.
    // The list is gathered in the order of its indices, so a stable sort by that key alone
    // gives the order of (key, index): a radix sort over the key's used bytes, far faster than
    // comparing for the few hundred pairs of a step.
    std::uint64_t used = 0;
    for (const Gathered& g : m_order) {
        used |= g.key.lo | g.key.hi;
    }
    if (used >> 32 != 0) {
        std::sort(m_order.begin(), m_order.end());
        return;
    }
    if (m_order.size() < 64) {
        std::stable_sort(m_order.begin(), m_order.end(),
                         [](const Gathered& a, const Gathered& b) { return a.key < b.key; });
        return;
    }
    m_sortKeys.clear();
    for (const Gathered& g : m_order) {
        m_sortKeys.push_back({g.key.lo << 32 | g.key.hi, g.index});
    }
    m_sortSpare.resize(m_sortKeys.size());
    int bytes = 0; // of each half
    for (std::uint64_t rest = used; rest != 0; rest >>= 8) {
        ++bytes;
    }
    for (int half = 0; half < 2; ++half) {
        for (int byte = 0; byte < bytes; ++byte) {
            const int shift = half * 32 + byte * 8;
            std::array<std::uint32_t, 257> start{};
            for (const SortKey& k : m_sortKeys) {
                ++start[((k.packed >> shift) & 0xFF) + 1];
            }
            for (std::size_t i = 1; i < start.size(); ++i) {
                start[i] += start[i - 1];
            }
            for (const SortKey& k : m_sortKeys) {
                m_sortSpare[start[(k.packed >> shift) & 0xFF]++] = k;
            }
            std::swap(m_sortKeys, m_sortSpare);
        }
    }
    for (std::size_t i = 0; i < m_sortKeys.size(); ++i) {
        const SortKey& k = m_sortKeys[i];
        m_order[i] = {{k.packed >> 32, k.packed & 0xFFFFFFFFull}, k.index};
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
        const bool keep = Eligible(*s.first) && Eligible(*s.second) && !SameCarrier(*s.first, *s.second) &&
                          CollisionMatrix::LayersCollide(s.first->m_layer, s.second->m_layer) &&
                          s.trigger == (s.first->m_applied.trigger || s.second->m_applied.trigger) &&
                          (!(s.first->m_ownPassDirty || s.second->m_ownPassDirty) || TestOwnPair(s));
        it = keep ? std::next(it) : m_own.erase(it);
    }
    // New pairs of the colliders that changed, in creation order. They are mostly marked in
    // that order already (a level's colliders as they are built): MarkDirty notes when not.
    if (!m_dirtySorted) {
        std::sort(m_dirty.begin(), m_dirty.end(), [](const Collider* a, const Collider* b) {
            return a->CreationSequence() < b->CreationSequence();
        });
    }
    struct Gather : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    } gather;
    for (Collider* c : m_dirty) {
        c->m_ownPassDirty = false;
        if (!Eligible(*c) || PairedByBox2D(*c)) {
            continue;
        }
        gather.found.clear();
        for (const b2Fixture* f : c->m_fixtures) {
            m_world->QueryAABB(&gather, f->GetAABB(0));
        }
        for (b2Fixture* f : gather.found) {
            if (Collider* other = PhysicsWorld::ColliderOf(f)) {
                ConsiderOwnPair(*c, *other);
            }
        }
    }
    for (const auto& [fa, fb] : m_candidates) {
        Collider* a = PhysicsWorld::ColliderOf(fa);
        Collider* b = PhysicsWorld::ColliderOf(fb);
        if (a == nullptr || b == nullptr) {
            continue;
        }
        if (Eligible(*a) && PairedByBox2D(*a)) {
            ConsiderOwnPair(*a, *b);
        } else if (Eligible(*b) && PairedByBox2D(*b)) {
            ConsiderOwnPair(*b, *a);
        }
    }
    m_candidates.clear();
    m_paired = false;
    m_dirty.clear();
    m_dirtySorted = true;
}

bool ContactTracker::PairedByBox2D(const Collider& c) const {
    // Fixtures made before the pairing that just ran were paired there, and nothing static
    // moves in a step: such a collider needs no query of its own (its candidates are noted).
    return m_paired && c.m_freshPairing == m_pairings && c.m_owner->GetType() == b2_staticBody;
}

void ContactTracker::ConsiderOwnPair(Collider& c, Collider& other) {
    if (&other == &c || SameCarrier(c, other) || !Eligible(other) ||
        !CollisionMatrix::LayersCollide(c.m_layer, other.m_layer)) {
        return;
    }
    const PairKey key = KeyOf(c, other);
    if (m_own.contains(key)) {
        return;
    }
    const bool cIsFirst = c.CreationSequence() < other.CreationSequence();
    PairState s;
    s.key = key;
    s.first = cIsFirst ? &c : &other;
    s.second = cIsFirst ? &other : &c;
    s.trigger = c.m_applied.trigger || other.m_applied.trigger;
    if (TestOwnPair(s)) {
        m_own.emplace(key, s);
    }
}

void ContactTracker::FindNewContacts() {
    // Box2D's own pairing of the proxies made or moved since the last step, with the pairs it
    // leaves out because neither body is dynamic noted for the own pass.
    struct Pairing {
        b2ContactManager& manager;
        std::vector<std::pair<b2Fixture*, b2Fixture*>>& candidates;
        void AddPair(void* a, void* b) {
            manager.AddPair(a, b);
            b2Fixture* fa = static_cast<b2FixtureProxy*>(a)->fixture;
            b2Fixture* fb = static_cast<b2FixtureProxy*>(b)->fixture;
            if (fa->GetBody()->GetType() != b2_dynamicBody && fb->GetBody()->GetType() != b2_dynamicBody) {
                candidates.emplace_back(fa, fb);
            }
        }
    };
    auto& manager = const_cast<b2ContactManager&>(m_world->GetContactManager());
    m_candidates.clear();
    Pairing pairing{manager, m_candidates};
    manager.m_broadPhase.UpdatePairs(&pairing);
    ++m_pairings;
    m_paired = true;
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
    m_approach.push_back({KeyOf(*a, *b), static_cast<std::uint32_t>(m_approach.size()), v});
}

const ContactTracker::Approach* ContactTracker::ApproachOf(const PairKey& key) const {
    // The first report of the pair in this step (sorted by key, then by order of report).
    auto it = std::lower_bound(m_approach.begin(), m_approach.end(), key,
                               [](const Approach& a, const PairKey& k) { return a.key < k; });
    return it != m_approach.end() && it->key == key ? &*it : nullptr;
}

// --- queries of the state ------------------------------------------------------------------

bool ContactTracker::IsTouching(const Collider& a, const Collider& b) const {
    return &a != &b && StillTouching(KeyOf(a, b));
}

bool ContactTracker::IsTouchingLayers(const Collider& c, int layerMask) const {
    for (const Pair& s : m_touching.pairs) {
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
    auto involves = [&c](const auto& s) { return s.first == &c || s.second == &c; };
    for (const Pair& s : m_touching.pairs) {
        if (involves(s) && notify && !m_silent && s.announced) {
            ended.push_back({s.key, Ref<Collider>(s.first), Ref<Collider>(s.second), s.trigger});
        }
    }
    if (std::erase_if(m_touching.pairs, involves) != 0) {
        ++m_touchingEdits;
    }
    std::erase_if(m_own, [&](const auto& entry) { return involves(entry.second); });
    std::erase_if(m_next.pairs, involves);
    if (c.m_ownPassDirty) {
        std::erase(m_dirty, &c);
        c.m_ownPassDirty = false;
    }
    c.m_freshPairing = 0;
    SendExits(ended);
}

void ContactTracker::Dispatch() {
    // Hooks may start another dispatch (a step run from a hook): this one's lists are its own,
    // taken from the spares and given back after.
    std::vector<Ended> exits = std::move(m_spareExits);
    std::vector<Delivery> enters = std::move(m_spareEnters);
    std::vector<Delivery> stays = std::move(m_spareStays);
    exits.clear();
    enters.clear();
    stays.clear();
    auto ended = [&exits](const Pair& was) {
        if (was.announced) {
            exits.push_back({was.key, Ref<Collider>(was.first), Ref<Collider>(was.second), was.trigger});
        }
    };
    if (!m_silent) {
        // Both lists are in key order: one walk pairs each old entry with its new one.
        auto was = m_touching.pairs.begin();
        const auto wasEnd = m_touching.pairs.end();
        for (std::size_t i = 0; i < m_next.pairs.size(); ++i) {
            Pair& s = m_next.pairs[i];
            for (; was != wasEnd && was->key < s.key; ++was) {
                ended(*was);
            }
            const bool same = was != wasEnd && was->key == s.key;
            // A collider that turned into a trigger (or back) ends the old kind of pair.
            const bool staying = same && was->trigger == s.trigger;
            if (same && !staying) {
                ended(*was);
            }
            s.announced = staying && was->announced;
            (s.announced ? stays : enters).emplace_back(i, s.key);
            if (same) {
                ++was;
            }
        }
        for (; was != wasEnd; ++was) {
            ended(*was);
        }
    }
    std::swap(m_touching, m_next);
    m_next.clear();
    std::sort(m_approach.begin(), m_approach.end());
    const std::uint64_t edits = m_touchingEdits;
    SendExits(exits);
    // While no hook ended a pair, each is still where the walk left it.
    for (const auto& [at, key] : enters) {
        DeliverLive(edits == m_touchingEdits ? at : m_touching.pairs.size(), key, Phase::Enter);
    }
    for (const auto& [at, key] : stays) {
        DeliverLive(edits == m_touchingEdits ? at : m_touching.pairs.size(), key, Phase::Stay);
    }
    m_approach.clear();
    exits.clear(); // lets go of the handles
    m_spareExits = std::move(exits);
    m_spareEnters = std::move(enters);
    m_spareStays = std::move(stays);
}

void ContactTracker::SendExits(std::vector<Ended>& ended) {
    std::sort(ended.begin(), ended.end(), [](const Ended& a, const Ended& b) { return a.key < b.key; });
    for (const Ended& e : ended) {
        Deliver(e.first, e.second, e.trigger, {}, Phase::Exit, true, e.key);
        Deliver(e.second, e.first, e.trigger, {}, Phase::Exit, false, e.key);
    }
}

void ContactTracker::DeliverLive(std::size_t at, const PairKey& key, Phase phase) {
    // `at` is the pair's place when the list is known unchanged, else past the end.
    auto& pairs = m_touching.pairs;
    auto it = at < pairs.size() ? pairs.begin() + static_cast<std::ptrdiff_t>(at)
                                : pairs.begin() + (Find(pairs, key) - pairs.cbegin());
    if (it == pairs.end()) {
        return; // ended by an earlier call of this dispatch
    }
    if (phase == Phase::Enter) {
        it->announced = true;
    }
    // Hooks may end pairs (the entry may move), but the point store stays as it is until the
    // next step gathers.
    const Pair pair = *it;
    const std::span<const ContactPoint> shown(m_touching.points.data() + pair.pointsAt, pair.pointCount);
    const std::uint64_t edits = m_touchingEdits;
    // While the pair is listed both colliders are alive: one that leaves ends its pairs.
    DeliverIfHooked(*pair.first, *pair.second, pair.trigger, shown, phase, true, key);
    if (edits == m_touchingEdits || StillTouching(key)) {
        DeliverIfHooked(*pair.second, *pair.first, pair.trigger, shown, phase, false, key);
    }
}

std::uint8_t ContactTracker::HookBit(bool trigger, Phase phase) {
    const int shift = (trigger ? 0 : 3) + (phase == Phase::Enter ? 0 : phase == Phase::Stay ? 1 : 2);
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(shift));
}

bool ContactTracker::AnyHooked(const SceneObject& target, std::uint8_t bit) {
    return std::any_of(target.Components().begin(), target.Components().end(),
                       [bit](const auto& c) { return (c->MissingEventHooks() & bit) == 0; });
}

void ContactTracker::DeliverIfHooked(Collider& receiver, Collider& other, bool trigger,
                                     std::span<const ContactPoint> points, Phase phase, bool receiverIsFirst,
                                     const PairKey& key) {
    // Most objects have no component with the hook: then there is nothing to call, and no
    // handles need making to watch the colliders through the calls.
    const std::uint8_t bit = HookBit(trigger, phase);
    // A listed collider is attached: its body is the one whose Box2D body holds it (read there,
    // warm from the step, rather than through the handle).
    const Body* body = receiver.m_hiddenOwner || receiver.m_owner == nullptr
                           ? nullptr
                           : reinterpret_cast<const Body*>(receiver.m_owner->GetUserData().pointer);
    const SceneObject* bodyObject =
        body != nullptr && &body->Object() != &receiver.Object() ? &body->Object() : nullptr;
    SceneObject& target = receiver.Object();
    Component* only = nullptr;
    std::size_t hooked = 0;
    for (const auto& c : target.Components()) {
        if ((c->MissingEventHooks() & bit) == 0) {
            only = c.get();
            ++hooked;
        }
    }
    if (hooked == 0 && (bodyObject == nullptr || !AnyHooked(*bodyObject, bit))) {
        return;
    }
    if (hooked == 1 && bodyObject == nullptr) {
        // One call and nothing after it: no handles to watch the colliders through it.
        if (!LiveInHierarchy(target) || !only->IsActiveAndEnabled()) {
            return;
        }
        if (trigger) {
            CallHook(*only, other, true, kNoContact, phase);
        } else {
            CallHook(*only, other, false, MakeContact(receiver, other, points, phase, receiverIsFirst, key),
                     phase);
        }
        return;
    }
    Deliver(Ref<Collider>(&receiver), Ref<Collider>(&other), trigger, points, phase, receiverIsFirst, key);
}

void ContactTracker::Deliver(const Ref<Collider>& receiver, const Ref<Collider>& other, bool trigger,
                             std::span<const ContactPoint> points, Phase phase, bool receiverIsFirst,
                             const PairKey& key) {
    Collider* r = receiver.Get();
    Collider* o = other.Get();
    if (r == nullptr || o == nullptr) {
        return;
    }
    std::optional<Contact> solid;
    if (!trigger) {
        solid.emplace(MakeContact(*r, *o, points, phase, receiverIsFirst, key));
    }
    // The collider's own object, then the body's object when the collider sits on a child.
    Body* body = r->m_body.Get();
    const Ref<SceneObject> bodyObject(body != nullptr && &body->Object() != &r->Object() ? &body->Object()
                                                                                         : nullptr);
    const Contact& contact = solid ? *solid : kNoContact;
    CallHooks(r->Object(), receiver, other, trigger, contact, phase);
    if (SceneObject* b = bodyObject.Get(); b != nullptr && receiver && other) {
        CallHooks(*b, receiver, other, trigger, contact, phase);
    }
}

Contact ContactTracker::MakeContact(Collider& r, Collider& o, std::span<const ContactPoint> points,
                                    Phase phase, bool receiverIsFirst, const PairKey& key) const {
    Contact contact{};
    contact.collider = &r;
    contact.otherCollider = &o;
    contact.body = r.m_body.Get();
    contact.otherBody = o.m_body.Get();
    // Stored normals point from the first collider to the second; each side gets the
    // normal pointing away from the other.
    const float toReceiver = receiverIsFirst ? -1.0f : 1.0f;
    contact.pointCount = static_cast<int>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        ContactPoint p = points[i];
        p.normal = p.normal * toReceiver;
        contact.points[i] = p;
    }
    contact.normal = !points.empty() ? contact.points[0].normal : Vec2{};
    const Approach* approach = phase == Phase::Enter ? ApproachOf(key) : nullptr;
    if (approach != nullptr) {
        contact.relativeVelocity = approach->velocity * (receiverIsFirst ? 1.0f : -1.0f);
    } else {
        contact.relativeVelocity = VelocityOf(&r, r.m_owner) - VelocityOf(&o, o.m_owner);
    }
    return contact;
}

void ContactTracker::CallHook(Component& c, Collider& other, bool trigger, const Contact& contact,
                              Phase phase) {
    if (trigger) {
        switch (phase) {
        case Phase::Enter:
            Engine::Guard(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); });
            break;
        case Phase::Stay:
            Engine::Guard(c, "OnTriggerStay", [&] { c.OnTriggerStay(other); });
            break;
        case Phase::Exit:
            Engine::Guard(c, "OnTriggerExit", [&] { c.OnTriggerExit(other); });
            break;
        }
        return;
    }
    switch (phase) {
    case Phase::Enter:
        Engine::Guard(c, "OnContactEnter", [&] { c.OnContactEnter(contact); });
        break;
    case Phase::Stay:
        Engine::Guard(c, "OnContactStay", [&] { c.OnContactStay(contact); });
        break;
    case Phase::Exit:
        Engine::Guard(c, "OnContactExit", [&] { c.OnContactExit(contact); });
        break;
    }
}

void ContactTracker::CallHooks(SceneObject& target, const Ref<Collider>& receiver, const Ref<Collider>& other,
                               bool trigger, const Contact& contact, Phase phase) {
    // Components whose class has no such hook are left out (most have none): when none has
    // it, nothing is gathered at all, and the object's liveness need not be walked.
    const std::uint8_t bit = HookBit(trigger, phase);
    const auto& all = target.Components();
    Component* only = nullptr;
    std::size_t hooked = 0;
    for (const auto& c : all) {
        if ((c->MissingEventHooks() & bit) == 0) {
            only = c.get();
            ++hooked;
        }
    }
    if (hooked == 0 || !LiveInHierarchy(target)) {
        return;
    }
    auto call = [&](Component* c) {
        Collider* o = other.Get();
        if (o == nullptr || !receiver) {
            return false; // the pair's colliders are gone: nothing left to report
        }
        if (c == nullptr || !c->IsActiveAndEnabled() || !LiveInHierarchy(c->Object())) {
            return true;
        }
        CallHook(*c, *o, trigger, contact, phase);
        return true;
    };
    if (hooked == 1) {
        call(only); // no later receiver whose liveness a handle must keep track of
        return;
    }
    std::vector<Ref<Component>> components;
    components.reserve(hooked);
    for (const auto& c : all) {
        if ((c->MissingEventHooks() & bit) == 0) {
            components.emplace_back(c.get());
        }
    }
    for (const Ref<Component>& ref : components) {
        if (!call(ref.Get())) {
            return;
        }
    }
}

} // namespace varo
