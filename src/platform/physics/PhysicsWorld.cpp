/*
 * Mirrors the scene's bodies and colliders into a Box2D world and brings the simulated poses back.
 * Adding a collider only sets flags; its fixtures are made when SyncScene next runs, from Sync if
 * something changed or from StepPhysics with a full look at the fields. A step then simulates,
 * writes the poses to the transforms and lets the contact tracker collect and dispatch its events.
 * Colliders without a body share one static Box2D body until they move, then get one for their
 * object. Fixtures removed from the shared body are only retired, and must be released before
 * Box2D is used again.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/NativeShape.h"
#include "platform/physics/ShapeGeometry.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>

namespace varo {

namespace {

// The two enums number their values differently (Dynamic is 0 here, static is 0 in Box2D), so a
// plain cast would give the wrong type.
b2BodyType ToNative(BodyType type) {
    switch (type) {
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Static:
        return b2_staticBody;
    case BodyType::Dynamic:
        break;
    }
    return b2_dynamicBody;
}

b2Vec2 ToNative(Vec2 v) {
    return {v.x, v.y};
}

// A small list (a body's colliders): by search.
template <class T>
void EraseItem(std::vector<T*>& list, T& item) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it != list.end()) {
        list.erase(it);
    }
}

// The quaternion Quat::Euler(0, 0, degrees) gives for a turn of `radians` about z, worked out
// without the two identity turns and their products.
Quat TurnAboutZ(float radians) {
    // The two conversions cancel except for rounding; leaving them out could change the last bits
    // of the result.
    const float half = radians * kRadToDeg * kDegToRad * 0.5f;
    return {0.0f, 0.0f, std::sin(half), std::cos(half)};
}

// The angle about z of the transform's x axis, in radians.
float AngleOf(const Transform& t) {
    // The result lies between -pi and pi, while Box2D's own angle keeps counting: a body that has
    // turned 370 degrees reads as 10 here.
    const Vec3 right = t.Right();
    return std::atan2(right.y, right.x);
}

} // namespace

// Keeps the items sorted by creation sequence, with null holes where items were erased. Each item
// stores its own slot, so finding it takes no search.
template <class T>
void PhysicsWorld::Registry<T>::Insert(T& item) {
    // A slot left over from an earlier stay may be out of range or belong to another item, so both
    // are checked before the item counts as present.
    if (item.m_worldSlot < items.size() && items[item.m_worldSlot] == &item) {
        return;
    }
    // Newer than every item (the common case): appended, holes and all.
    auto last = std::find_if(items.rbegin(), items.rend(), [](const T* t) { return t != nullptr; });
    if (last == items.rend() || (*last)->CreationSequence() < item.CreationSequence()) {
        item.m_worldSlot = items.size();
        items.push_back(&item);
        return;
    }
    // The binary search reads every item it meets, so the holes must go first. Example: inserting
    // sequence 5 into 3, 7, 9 puts it in slot 1, and the loop below renumbers 7 and 9 to slots 2
    // and 3.
    Compact();
    auto at = std::lower_bound(items.begin(), items.end(), &item, [](const T* a, const T* b) {
        return a->CreationSequence() < b->CreationSequence();
    });
    at = items.insert(at, &item);
    for (auto it = at; it != items.end(); ++it) {
        (*it)->m_worldSlot = static_cast<std::size_t>(it - items.begin());
    }
}

// Leaves a hole instead of closing the gap, so the slots stored in the other items stay right and
// nothing is shifted. Erasing an absent item does nothing.
template <class T>
void PhysicsWorld::Registry<T>::Erase(T& item) {
    if (item.m_worldSlot < items.size() && items[item.m_worldSlot] == &item) {
        items[item.m_worldSlot] = nullptr;
        ++holes;
    }
}

// Closes the holes, keeps the order and renumbers the slots. Loops that use items without a null
// test rely on this having run.
template <class T>
void PhysicsWorld::Registry<T>::Compact() {
    if (holes == 0) {
        return;
    }
    std::erase(items, nullptr);
    holes = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->m_worldSlot = i;
    }
}

// Box2D's hooks into this code. BeginContact comes while Box2D updates its contacts, before it
// solves them, so the tracker can still read the velocities with which the bodies met.
struct PhysicsWorld::Callbacks : public b2ContactFilter, public b2ContactListener {
    explicit Callbacks(ContactTracker& contacts) : tracker(contacts) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return PhysicsWorld::FixturesCollide(a, b); }
    void BeginContact(b2Contact* contact) override { tracker.RecordApproach(*contact); }
    ContactTracker& tracker;
};

// The tracker takes a reference to the world, so m_world has to be declared before m_tracker:
// members are built in declaration order, not in the order written here.
PhysicsWorld::PhysicsWorld()
    : m_world(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))), m_tracker(*m_world),
      m_callbacks(std::make_unique<Callbacks>(m_tracker)) {
    m_world->SetContactFilter(m_callbacks.get());
    m_world->SetContactListener(m_callbacks.get());
}

PhysicsWorld::~PhysicsWorld() {
    // Whatever is still registered must not reach into the freed world.
    m_colliders.Compact();
    m_bodies.Compact();
    for (Collider* c : m_colliders) {
        c->m_world = nullptr;
        c->m_owner = nullptr;
        c->m_fixtures.clear();
    }
    for (Body* b : m_bodies) {
        b->m_world = nullptr;
        b->m_b2 = nullptr;
        b->m_registered = false;
    }
}

// Returns null without an engine or a world and creates neither, unlike Get, which adds the module
// on first use and needs a current engine.
PhysicsWorld* PhysicsWorld::Find() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetModule<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::Get() {
    Engine& engine = Engine::Current();
    if (PhysicsWorld* world = engine.GetModule<PhysicsWorld>()) {
        return *world;
    }
    return engine.AddModule(std::make_unique<PhysicsWorld>());
}

Vec2 PhysicsWorld::Gravity() const {
    const b2Vec2 g = m_world->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
    ReleaseRetired();
    m_world->SetGravity(ToNative(gravity));
    // A sleeping body is not integrated, so without waking it would hang where it is under the new
    // gravity.
    for (b2Body* b = m_world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        b->SetAwake(true);
    }
}

Collider* PhysicsWorld::ColliderOf(const b2Fixture* fixture) {
    return fixture ? reinterpret_cast<Collider*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer)
                   : nullptr;
}

// The point is in world space. Reads the fixtures as last built, so the scene must be synced
// beforehand for a current answer.
bool PhysicsWorld::FixturesContain(const Collider& collider, Vec2 point) {
    for (const b2Fixture* f : collider.m_fixtures) {
        if (f->TestPoint(ToNative(point))) {
            return true;
        }
    }
    return false;
}

// Fixtures of one collider never pair with each other. The layers are the cached m_layer values,
// so whoever changes one must refilter the fixtures, as SyncCollider does.
bool PhysicsWorld::FixturesCollide(const b2Fixture* a, const b2Fixture* b) {
    const Collider* ca = ColliderOf(a);
    const Collider* cb = ColliderOf(b);
    if (ca == nullptr || cb == nullptr || ca == cb) {
        return false;
    }
    return CollisionMatrix::LayersCollide(ca->m_layer, cb->m_layer);
}

// --- registration --------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    // Makes nothing in Box2D yet. The flags make the next sync find the owner and build the
    // fixtures.
    c.m_world = this;
    c.m_needsResolve = true;
    c.m_shapeDirty = true;
    c.m_built = false;
    c.m_layer = c.Object().Layer();
    m_colliders.Insert(c);
    m_changed = true;
    m_watchStale = true;
}

// The order matters: fixtures go while m_owner is still known, then the link to the owner, then
// the registration. A collider that is not in this world is left alone, so a second removal does
// nothing.
void PhysicsWorld::RemoveCollider(Collider& c, bool notify) {
    if (c.m_world != this) {
        return;
    }
    if (c.m_owner != nullptr && c.m_owner == m_sharedStatic) {
        RetireFixtures(c);
    } else {
        ReleaseRetired();
        DestroyFixtures(c);
    }
    Detach(c);
    m_colliders.Erase(c);
    c.m_world = nullptr;
    c.m_built = false;
    m_changed = true;
    m_watchStale = true;
    // Last: the exits run hooks, which may even enable the collider again.
    m_tracker.Forget(c, notify);
    // After the hooks, since they may have added colliders or bodies that rule out a fresh world.
    RenewIfEmpty();
}

void PhysicsWorld::RetireFixtures(Collider& c) {
    // Left untouched (their user data still names the collider): every way into Box2D, from a
    // query, a step or a change to a body, releases them first, so nothing reads them again.
    m_retired.insert(m_retired.end(), c.m_fixtures.begin(), c.m_fixtures.end());
    c.m_fixtures.clear();
}

void PhysicsWorld::ReleaseRetired() {
    if (m_retired.empty()) {
        return;
    }
    // Each was the newest fixture of the shared body when a scene goes (objects leave newest
    // first), so Box2D finds it at the head of the body's list.
    for (b2Fixture* f : m_retired) {
        m_sharedStatic->DestroyFixture(f);
    }
    m_retired.clear();
}

void PhysicsWorld::RenewIfEmpty() {
    // Only the shared static body and retired fixtures left: a fresh world costs far less than
    // taking each fixture out of the tree, and nothing of ours refers to the old one.
    if (m_retired.empty() || m_colliders.Size() != 0 || m_bodies.Size() != 0 || !m_placements.empty() ||
        m_world->GetBodyCount() != 1 || m_world->GetJointCount() != 0) {
        // The body count of 1 is the shared static body itself.
        return;
    }
    // Gravity is the setting carried over; the callbacks are reused. The tracker must be bound to
    // the new world before the final assignment frees the old one. The retired fixtures are just
    // forgotten, as they die with the old world.
    auto fresh = std::make_unique<b2World>(m_world->GetGravity());
    fresh->SetContactFilter(m_callbacks.get());
    fresh->SetContactListener(m_callbacks.get());
    m_tracker.Rebind(*fresh);
    m_retired.clear();
    m_sharedStatic = nullptr;
    m_world = std::move(fresh);
}

// Registers the body and gives it a Box2D body if it has none; further calls change nothing.
// Reattach may get here for a disabled body, which then exists in Box2D but takes no part in the
// simulation.
void PhysicsWorld::EnsureNativeBody(Body& b) {
    b.m_world = this;
    if (!b.m_registered) {
        b.m_registered = true;
        m_bodies.Insert(b);
        m_changed = true;
        m_watchStale = true;
    }
    if (b.m_b2 != nullptr) {
        return;
    }
    ReleaseRetired();
    const Transform& t = b.GetTransform();
    const Vec2 position = t.Position().XY();
    const float angle = AngleOf(t);
    b2BodyDef def;
    def.type = ToNative(b.bodyType);
    def.position = ToNative(position);
    def.angle = angle;
    // Starts from the velocities RemoveBody saved, so a body that was taken out and put back goes
    // on moving as before. Angular values are in degrees on our side and in radians in Box2D.
    def.linearVelocity = ToNative(b.m_pendingVelocity);
    def.angularVelocity = b.freezeRotation ? 0.0f : b.m_pendingAngularVelocity * kDegToRad;
    def.gravityScale = b.gravityScale;
    def.linearDamping = b.linearDrag;
    def.angularDamping = b.angularDrag;
    def.fixedRotation = b.freezeRotation;
    def.bullet = b.continuousDetection;
    def.enabled = b.IsActiveAndEnabled() && b.simulated;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&b);
    b.m_b2 = m_world->CreateBody(&def);
    // Records what Box2D now holds, so the next sync finds no difference and neither applies the
    // settings again nor teleports the body.
    b.m_applied = b.Settings();
    b.m_syncedPosition = position;
    b.m_syncedAngle = angle;
    b.m_massDirty = true;
}

// The Box2D body may exist already, made disabled for its colliders, so its enabled state is
// brought up to date. Colliders on the object and below it are flagged because this may now be
// their nearest body.
void PhysicsWorld::AddBody(Body& b) {
    EnsureNativeBody(b);
    RefreshBodyEnabled(b);
    MarkSubtree(b.Object());
}

void PhysicsWorld::RemoveBody(Body& b) {
    if (b.m_world != this) {
        return;
    }
    ReleaseRetired();
    // A copy, because Detach removes each collider from the body's own list during the loop.
    const std::vector<Collider*> attached = b.m_colliders;
    for (Collider* c : attached) {
        // Before DestroyBody, which frees the fixtures too and would leave the colliders with
        // dangling pointers.
        DestroyFixtures(*c);
        Detach(*c);
        c->m_needsResolve = true;
    }
    if (b.m_b2 != nullptr) {
        const b2Vec2 v = b.m_b2->GetLinearVelocity();
        b.m_pendingVelocity = {v.x, v.y};
        b.m_pendingAngularVelocity = b.m_b2->GetAngularVelocity() * kRadToDeg;
        m_world->DestroyBody(b.m_b2);
        b.m_b2 = nullptr;
    }
    m_bodies.Erase(b);
    b.m_registered = false;
    b.m_world = nullptr;
    MarkSubtree(b.Object());
    m_changed = true;
    m_watchStale = true;
}

// Flags the whole subtree, also below a nested body. Those colliders find the same nearest body
// again and keep their fixtures.
void PhysicsWorld::MarkSubtree(SceneObject& object) {
    m_changed = true;
    object.Walk([](SceneObject& o) {
        for (const auto& component : o.Components()) {
            if (auto* c = dynamic_cast<Collider*>(component.get())) {
                c->m_needsResolve = true;
            }
        }
    });
}

void PhysicsWorld::RefreshBodyEnabled(Body& b) {
    if (b.m_b2 == nullptr) {
        return;
    }
    const bool enabled = b.IsActiveAndEnabled() && b.simulated;
    if (b.m_b2->IsEnabled() == enabled) {
        return;
    }
    ReleaseRetired();
    b.m_b2->SetEnabled(enabled);
    // Enabling or disabling drops the body's contacts in Box2D, so the tracker must look at these
    // colliders again.
    for (Collider* c : b.m_colliders) {
        m_tracker.MarkDirty(*c);
    }
    // Only after SetEnabled, as WakeOverlapping ignores fixtures of a disabled body.
    if (enabled) {
        b.m_b2->SetAwake(true);
        WakeAround(*b.m_b2);
    }
}

// Compares the fields with those last applied and passes on just the differences, so a step costs
// little for an unchanged body.
void PhysicsWorld::ApplyBodySettings(Body& b) {
    if (b.m_b2 == nullptr) {
        return;
    }
    const Body::Applied next = b.Settings();
    const Body::Applied was = b.m_applied;
    if (next == was) {
        return;
    }
    ReleaseRetired();
    b2Body& n = *b.m_b2;
    if (next.bodyType != was.bodyType) {
        // Box2D drops the body's contacts here and finds them again before the next step; the
        // tracker keys pairs by collider, so they carry on without an exit.
        n.SetType(ToNative(next.bodyType));
        for (Collider* c : b.m_colliders) {
            m_tracker.MarkDirty(*c);
        }
        WakeAround(n);
        b.m_massDirty = true;
    }
    if (next.gravityScale != was.gravityScale) {
        n.SetGravityScale(next.gravityScale);
        n.SetAwake(true);
    }
    if (next.linearDrag != was.linearDrag) {
        n.SetLinearDamping(next.linearDrag);
    }
    if (next.angularDrag != was.angularDrag) {
        n.SetAngularDamping(next.angularDrag);
    }
    if (next.freezeRotation != was.freezeRotation) {
        n.SetFixedRotation(next.freezeRotation);
        // SetFixedRotation makes Box2D compute the mass from the fixtures again, which discards
        // the one set by ApplyMass.
        b.m_massDirty = true;
    }
    if (next.continuousDetection != was.continuousDetection) {
        n.SetBullet(next.continuousDetection);
    }
    if (next.mass != was.mass) {
        b.m_massDirty = true;
    }
    b.m_applied = next;
    if (next.simulated != was.simulated) {
        RefreshBodyEnabled(b);
    }
    if (b.m_massDirty) {
        ApplyMass(b);
    }
}

// Non-dynamic bodies carry no mass in Box2D. The flag is still cleared for them; a change of type
// sets it again.
void PhysicsWorld::ApplyMass(Body& b) {
    b.m_massDirty = false;
    if (b.m_b2 == nullptr || b.m_b2->GetType() != b2_dynamicBody) {
        return;
    }
    // Solid fixtures have density 1, so Box2D finds the centre and the inertia; scale them to
    // the body's mass.
    b.m_b2->ResetMassData();
    b2MassData data;
    b.m_b2->GetMassData(&data);
    // A floor for zero or negative masses, which Box2D would not take as given.
    const float mass = std::max(b.mass, 1e-4f);
    if (data.mass > 0.0f) {
        // Example: a centred 1 by 2 box has mass 2 and inertia 0.833 at density 1. For a body mass
        // of 5 the inertia grows by 5 / 2 to 2.083.
        data.I *= mass / data.mass;
    } else {
        // No solid fixture gives a mass, for instance when all colliders are triggers.
        data.center.SetZero();
        data.I = 0.5f * mass; // a unit disc
    }
    data.mass = mass;
    b.m_b2->SetMassData(&data);
}

// --- scene to Box2D ------------------------------------------------------------------------

void PhysicsWorld::Sync() {
    ReleaseRetired();
    // m_changed is tested first for a reason: the watch list holds plain object pointers, and
    // RemoveCollider and RemoveBody set the flag, so AnythingMoved is not asked about an object
    // they have dropped.
    if (m_changed || CollisionMatrix::Version() != m_matrixVersion || AnythingMoved()) {
        SyncScene(false);
    }
}

// Stops at the first object whose transform changed or whose layer differs from the one its
// collider was synced with.
bool PhysicsWorld::AnythingMoved() const {
    for (const Watch& w : m_watch) {
        if (w.object->GetTransform().HasChanged() ||
            (w.layer != Watch::kAnyLayer && w.object->Layer() != w.layer)) {
            return true;
        }
    }
    return false;
}

void PhysicsWorld::RefreshWatch() {
    m_watch.clear();
    for (const Collider* c : m_colliders) {
        m_watch.push_back({&c->Object(), c->m_layer});
    }
    WatchBodies();
    m_watchStale = false;
}

void PhysicsWorld::WatchBodies() {
    for (const Body* b : m_bodies) {
        // A collider on the body's own object watches it already.
        const bool covered = std::any_of(b->m_colliders.begin(), b->m_colliders.end(),
                                         [b](const Collider* c) { return &c->Object() == &b->Object(); });
        if (!covered) {
            // For a body alone only the pose matters, so its layer is not compared.
            m_watch.push_back({&b->Object(), Watch::kAnyLayer});
        }
    }
}

// Runs in a fixed order: bodies take their new poses first, because collider shapes are mapped
// relative to them; mass comes after the colliders, because rebuilding them changes it; the change
// flags are cleared last. With `full`, body settings and collider fields are compared even where
// nothing was flagged.
void PhysicsWorld::SyncScene(bool full) {
    ReleaseRetired();
    m_colliders.Compact();
    m_bodies.Compact();
    const std::uint64_t matrixVersion = CollisionMatrix::Version();
    const bool matrixChanged = matrixVersion != m_matrixVersion;
    m_matrixVersion = matrixVersion;
    ++m_syncStamp;

    // Nothing in here writes a pose, so the flags read now are the ones cleared at the end:
    // only the transforms found changed need clearing.
    m_moved.clear();
    for (Body* b : m_bodies) {
        const bool moved = b->GetTransform().HasChanged() && b->IsActiveAndEnabled();
        if (moved) {
            m_moved.push_back(&b->GetTransform());
        }
        if (b->m_b2 == nullptr) {
            continue;
        }
        if (full) {
            ApplyBodySettings(*b);
        }
        if (moved) {
            TeleportBody(*b);
        }
    }
    // A stale watch list is made again along the way: each collider's entry is final once it
    // is synced, and the bodies' entries follow from the colliders attached after the walk.
    const bool rewatch = m_watchStale;
    if (rewatch) {
        m_watch.clear();
    }
    for (Collider* c : m_colliders) {
        if (c->GetTransform().HasChanged()) {
            m_moved.push_back(&c->GetTransform());
        }
        SyncCollider(*c, full);
        if (rewatch) {
            m_watch.push_back({&c->Object(), c->m_layer});
        }
    }
    if (rewatch) {
        WatchBodies();
        m_watchStale = false;
    }
    // Box2D remembers earlier filter decisions, so every fixture is filtered again. Sleeping
    // dynamic bodies are woken to notice contacts that appear or vanish.
    if (matrixChanged) {
        for (Collider* c : m_colliders) {
            for (b2Fixture* f : c->m_fixtures) {
                f->Refilter();
            }
            m_tracker.MarkDirty(*c);
        }
        for (b2Body* n = m_world->GetBodyList(); n != nullptr; n = n->GetNext()) {
            if (n->GetType() == b2_dynamicBody) {
                n->SetAwake(true);
            }
        }
    }
    for (Body* b : m_bodies) {
        if (b->m_massDirty) {
            ApplyMass(*b);
        }
    }
    for (Transform* t : m_moved) {
        t->ClearChanged();
    }
    // The list was current at the start, but a collider changed its layer or owner during this
    // pass.
    if (m_watchStale) {
        RefreshWatch();
    }
    m_changed = false;
}

void PhysicsWorld::TeleportBody(Body& b) {
    const Transform& t = b.GetTransform();
    const Vec2 position = t.Position().XY();
    const float angle = AngleOf(t);
    // A change in z or scale alone leaves the Box2D pose as it is, so the body is not disturbed or
    // woken.
    if (position == b.m_syncedPosition && angle == b.m_syncedAngle) {
        return;
    }
    b.m_b2->SetTransform(ToNative(position), angle);
    b.m_syncedPosition = position;
    b.m_syncedAngle = angle;
    if (b.m_b2->GetType() == b2_dynamicBody) {
        b.m_b2->SetAwake(true);
    } else {
        // Box2D makes no contacts between two bodies when neither is dynamic, so the tracker has
        // to check these overlaps itself.
        for (Collider* c : b.m_colliders) {
            m_tracker.MarkDirty(*c);
        }
    }
    WakeAround(*b.m_b2);
}

// Several colliders of one object share its body and each of them calls this. The stamp lets the
// first call in a sync do the work and the others return.
void PhysicsWorld::TeleportPlacement(const SceneObject& object) {
    auto it = m_placements.find(&object);
    if (it == m_placements.end() || it->second.stamp == m_syncStamp) {
        return;
    }
    it->second.stamp = m_syncStamp;
    b2Body& n = *it->second.body;
    const Transform& t = object.GetTransform();
    const Vec2 position = t.Position().XY();
    const float angle = AngleOf(t);
    if (n.GetPosition() == ToNative(position) && n.GetAngle() == angle) {
        return;
    }
    n.SetTransform(ToNative(position), angle);
    for (b2Fixture* f = n.GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (Collider* c = ColliderOf(f)) {
            m_tracker.MarkDirty(*c);
        }
    }
    WakeAround(n);
}

// Settles the owner first, then the layer, then the shape. The order matters, since the shape's
// map is relative to the owner and a new owner always means a rebuild.
void PhysicsWorld::SyncCollider(Collider& c, bool full) {
    const bool moved = c.GetTransform().HasChanged();
    if (c.m_needsResolve || moved || c.m_owner == nullptr) {
        // The nearest body on the object or a parent; a disabled one still holds its colliders.
        Body* body = c.Object().GetComponentInParent<Body>();
        if (body != c.m_body.Get() || c.m_owner == nullptr) {
            Reattach(c, body);
        }
        c.m_needsResolve = false;
    }
    if (c.m_hiddenOwner && moved) {
        if (c.m_owner != m_sharedStatic) {
            // The map relative to the object's own body stays the same under a pure move or turn,
            // so the fixtures are kept below.
            TeleportPlacement(c.Object());
        } else if (c.m_built && MapOf(c) != c.m_applied.map) {
            // A collider that moves gets a body of its own object, so later moves only teleport
            // that body (keeping its Box2D contacts) instead of rebuilding shapes on the shared one.
            MovePlacementOut(c.Object());
        }
    }
    const int layer = c.Object().Layer();
    if (layer != c.m_layer) {
        c.m_layer = layer;
        // The watch entry still holds the old layer and would report a change at every sync.
        m_watchStale = true;
        for (b2Fixture* f : c.m_fixtures) {
            f->Refilter();
        }
        m_tracker.MarkDirty(c);
        Wake(c);
    }
    if (!(moved || c.m_shapeDirty || full || !c.m_built)) {
        return;
    }
    const Collider::Applied& was = c.m_applied;
    // m_built guards against a new owner: the fields may match while the fixtures are gone.
    if (!moved && c.m_built && c.offset == was.offset && c.isTrigger == was.trigger &&
        c.friction == was.friction && c.bounciness == was.bounciness && c.GetShapeParams() == was.params) {
        c.m_shapeDirty = false; // the fields read as last built (the common full look at a step)
        return;
    }
    Collider::Applied next;
    next.params = c.GetShapeParams();
    next.offset = c.offset;
    next.trigger = c.isTrigger;
    next.friction = c.friction;
    next.bounciness = c.bounciness;
    // The map is worked out again only after a move or for a new build; otherwise the one in use
    // is kept.
    next.map = (moved || !c.m_built) ? MapOf(c) : c.m_applied.map;
    c.m_shapeDirty = false;
    // Covers a collider that moved together with its body: if the map relative to it comes out
    // equal, the fixtures and their contacts survive.
    if (c.m_built && next == c.m_applied) {
        return;
    }
    c.m_applied = next;
    Rebuild(c);
}

// Places the collider relative to its Box2D body. The shared body sits at the origin without a
// turn, so there the map is the world placement itself, and moving the object changes it.
Affine2 PhysicsWorld::MapOf(const Collider& c) const {
    const b2Transform& xf = c.m_owner->GetTransform();
    return Affine2::FromMatrix(c.GetTransform().LocalToWorld(), {xf.p.x, xf.p.y}, xf.q.GetAngle());
}

// Fixtures are destroyed through the old owner, so this must come before Detach clears it. The
// collider is left unbuilt, and SyncCollider builds it on the new owner.
void PhysicsWorld::Reattach(Collider& c, Body* body) {
    DestroyFixtures(c);
    Detach(c);
    if (body != nullptr) {
        EnsureNativeBody(*body);
        c.m_owner = body->m_b2;
        c.m_hiddenOwner = false;
        c.m_body.Reset(body);
        body->m_colliders.push_back(&c);
        body->m_massDirty = true;
    } else {
        c.m_owner = AcquirePlacement(c.Object());
        c.m_hiddenOwner = true;
        c.m_body.Reset();
    }
    c.m_built = false;
}

// The fixtures must be destroyed or retired before this, since releasing the last use of a
// placement destroys its Box2D body along with whatever is on it.
void PhysicsWorld::Detach(Collider& c) {
    m_watchStale = true; // which body objects its colliders cover
    if (Body* body = c.m_body.Get()) {
        EraseItem(body->m_colliders, c);
        body->m_massDirty = true;
    }
    if (c.m_hiddenOwner && c.m_owner != nullptr && c.m_owner != m_sharedStatic) {
        ReleasePlacement(c.Object());
    }
    c.m_body.Reset();
    c.m_owner = nullptr;
    c.m_hiddenOwner = false;
}

// Made on first use with the default pose, and made again after RenewIfEmpty has replaced the
// world.
b2Body* PhysicsWorld::SharedStatic() {
    if (m_sharedStatic == nullptr) {
        b2BodyDef def;
        def.type = b2_staticBody;
        m_sharedStatic = m_world->CreateBody(&def);
    }
    return m_sharedStatic;
}

// Gives the object's own body if it has one, even when `ownBody` is false, so that all its
// colliders stay together; otherwise the shared body. Only own bodies count users: two colliders
// make 2, and the body goes when ReleasePlacement brings the count to 0.
b2Body* PhysicsWorld::AcquirePlacement(const SceneObject& object, bool ownBody) {
    auto found = m_placements.find(&object);
    if (found == m_placements.end() && !ownBody) {
        return SharedStatic();
    }
    PlacementBody& p = found != m_placements.end() ? found->second : m_placements[&object];
    if (p.body == nullptr) {
        const Transform& t = object.GetTransform();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToNative(t.Position().XY());
        def.angle = AngleOf(t);
        p.body = m_world->CreateBody(&def);
        // Made at the current pose, so TeleportPlacement has nothing to do for it in this sync.
        p.stamp = m_syncStamp;
    }
    ++p.users;
    return p.body;
}

void PhysicsWorld::MovePlacementOut(const SceneObject& object) {
    // Every collider of the object goes, so none of them is left on the shared body.
    for (const auto& component : object.Components()) {
        auto* c = dynamic_cast<Collider*>(component.get());
        // Leaves out colliders that are not in this world, belong to a Body or are no longer on
        // the shared body.
        if (c == nullptr || c->m_world != this || !c->m_hiddenOwner || c->m_owner != m_sharedStatic) {
            continue;
        }
        DestroyFixtures(*c);
        c->m_owner = AcquirePlacement(object, true);
        // The fixtures are gone, so each collider is rebuilt when SyncCollider handles it; for the
        // one being synced that happens further down in the same call.
        c->m_built = false;
    }
}

void PhysicsWorld::ReleasePlacement(const SceneObject& object) {
    auto it = m_placements.find(&object);
    if (it == m_placements.end()) {
        return;
    }
    if (--it->second.users <= 0) {
        m_world->DestroyBody(it->second.body);
        m_placements.erase(it);
    }
}

// Needs m_owner to be the Box2D body that holds the fixtures. Without an owner only the list is
// emptied.
void PhysicsWorld::DestroyFixtures(Collider& c) {
    if (c.m_owner == nullptr) {
        c.m_fixtures.clear();
        return;
    }
    for (b2Fixture* f : c.m_fixtures) {
        c.m_owner->DestroyFixture(f);
    }
    // Removing a fixture makes Box2D recompute the body's mass, so ApplyMass has to set ours
    // again.
    if (!c.m_fixtures.empty()) {
        if (Body* body = c.m_body.Get()) {
            body->m_massDirty = true;
        }
    }
    c.m_fixtures.clear();
}

// Replaces all fixtures by new ones made from m_applied, which the caller must have filled in. A
// collider can end up with no fixtures and still count as built, so it is not tried again until
// something changes.
void PhysicsWorld::Rebuild(Collider& c) {
    DestroyFixtures(c);
    ShapeList shapes;
    c.BuildShapes(c.m_applied.map, shapes);
    NativeShape native;
    for (const ShapePrimitive& p : shapes) {
        if (!native.Set(p)) {
            continue;
        }
        b2FixtureDef def;
        // Box2D copies the shape when it makes the fixture, so one NativeShape serves every
        // primitive.
        def.shape = &native.Get();
        def.isSensor = c.m_applied.trigger;
        // Triggers get no density and so add nothing to the body's mass, centre or inertia.
        def.density = c.m_applied.trigger ? 0.0f : 1.0f;
        def.friction = c.m_applied.friction;
        def.restitution = c.m_applied.bounciness;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
        c.m_fixtures.push_back(c.m_owner->CreateFixture(&def));
    }
    c.m_built = true;
    // Zero when there is nothing to pair: the owner is disabled or no primitive gave a fixture.
    c.m_freshPairing = c.m_owner->IsEnabled() && !c.m_fixtures.empty() ? m_tracker.NextPairing() : 0;
    if (Body* body = c.m_body.Get()) {
        body->m_massDirty = true;
    }
    m_tracker.MarkDirty(c);
    Wake(c);
}

void PhysicsWorld::Wake(Collider& c) {
    if (c.m_owner == nullptr) {
        return;
    }
    if (c.m_owner->GetType() == b2_dynamicBody) {
        c.m_owner->SetAwake(true);
    }
    if (c.m_owner != m_sharedStatic) {
        WakeAround(*c.m_owner);
        return;
    }
    // The shared body holds every unmoved collider without a body: only this one's neighbours.
    auto own = [&c](const b2Fixture* f) { return ColliderOf(f) == &c; };
    // Contacts are kept per body, so those of other colliders on the shared body are filtered out
    // here.
    for (b2ContactEdge* e = c.m_owner->GetContactList(); e != nullptr; e = e->next) {
        if (own(e->contact->GetFixtureA()) || own(e->contact->GetFixtureB())) {
            e->other->SetAwake(true);
        }
    }
    // Contact edges show only the pairs Box2D knows already; new fixtures have none, so their
    // surroundings are searched as well.
    for (b2Fixture* f : c.m_fixtures) {
        WakeOverlapping(*f);
    }
}

void PhysicsWorld::WakeAround(b2Body& body) {
    // A sleeping body next to something that moved or changed must look again, or Box2D would
    // keep the old touching state.
    for (b2ContactEdge* e = body.GetContactList(); e != nullptr; e = e->next) {
        e->other->SetAwake(true);
    }
    for (b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
        WakeOverlapping(*f);
    }
}

void PhysicsWorld::WakeOverlapping(const b2Fixture& fixture) {
    // Only Body components make dynamic Box2D bodies: with none there is nothing to wake.
    if (m_bodies.Size() == 0 || !fixture.GetBody()->IsEnabled()) {
        return;
    }
    struct Waker : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            if (f->GetBody()->GetType() == b2_dynamicBody) {
                f->GetBody()->SetAwake(true);
            }
            // Goes on with the query; false would end it at the first fixture.
            return true;
        }
    } waker;
    // Compares bounding boxes, not shapes, so a neighbour that is merely close may wake too.
    m_world->QueryAABB(&waker, fixture.GetAABB(0));
}

// --- the step ------------------------------------------------------------------------------

void PhysicsWorld::StepPhysics(Engine& /*engine*/, float step) {
    // A full pass, so fields written directly since the last step take effect in this one.
    SyncScene(true);
    // Pairs of fixtures made or moved since the last step get their Box2D contacts before the
    // step, so they are evaluated in it (a rebuilt or retyped collider keeps touching).
    m_tracker.FindNewContacts();
    m_world->Step(step, velocityIterations, positionIterations);
    // Poses go back to the transforms before the tracker collects and dispatches, so the scene
    // already matches the step by then.
    const bool kinematicBodies = WriteBack();
    m_tracker.Collect(kinematicBodies);
    m_tracker.Dispatch();
}

// Copies the poses Box2D has changed to the transforms, keeping z. Disabled and static bodies are
// left out, as the step does not move them. Returns whether there is an enabled kinematic body,
// awake or not.
bool PhysicsWorld::WriteBack() {
    bool kinematicBodies = false;
    for (Body* b : m_bodies) {
        b2Body* n = b->m_b2;
        if (n == nullptr || !n->IsEnabled() || n->GetType() == b2_staticBody) {
            continue;
        }
        if (n->GetType() == b2_kinematicBody) {
            kinematicBodies = true;
            // Box2D moved it: the own overlap pass looks at its colliders again.
            if (n->IsAwake()) {
                for (Collider* c : b->m_colliders) {
                    m_tracker.MarkDirty(*c);
                }
            }
        }
        const b2Vec2 p = n->GetPosition();
        const float angle = n->GetAngle();
        const bool moved = p.x != b->m_syncedPosition.x || p.y != b->m_syncedPosition.y;
        const bool turned = angle != b->m_syncedAngle;
        // A resting body's transform is not written, so nothing that depends on it is marked as
        // changed.
        if (!moved && !turned) {
            continue;
        }
        Transform& t = b->GetTransform();
        if (moved && turned) {
            t.SetPositionAndRotation({p.x, p.y, t.Position().z}, TurnAboutZ(angle));
        } else if (moved) {
            t.SetPosition({p.x, p.y, t.Position().z});
        } else {
            t.SetRotation(TurnAboutZ(angle));
        }
        // Remembers the written pose and clears the flag; otherwise the next sync would take the
        // simulation's own movement for a move by the scene and teleport the body.
        b->m_syncedPosition = {p.x, p.y};
        b->m_syncedAngle = angle;
        t.ClearChanged();
    }
    return kinematicBodies;
}

void PhysicsWorld::Shutdown(Engine& /*engine*/) {
    m_tracker.Silence();
}

} // namespace varo
