#pragma once

#include "platform/EngineModule.h"
#include "platform/Math.h"
#include "platform/physics/ContactTracker.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class b2World;
class b2Body;
class b2Fixture;

namespace varo {

class Body;
class Collider;
class SceneObject;
class Transform;
struct Affine2;

// The Box2D world of an engine, as an engine module. It is added by the first body, collider or
// query of the current engine, so nothing needs setting up.
//
// Each physics step (frame step 3, after every OnPhysicsStep): bring Box2D up to date with the
// scene (bodies and colliders moved by their transforms, changed shapes, settings, layers and
// the collision matrix), step Box2D, write the moving bodies' poses into their transforms, then
// gather the touching pairs and send the events (see ContactTracker).
//
// A collider without a body is placed by its object's transform: on one static Box2D body shared
// by all such colliders until its object moves, then on a static body of its own object.
// Colliders of one object (or of one body) never report each other. Only the physics layer clears a
// transform's changed flag: it is how moves by the transform are noticed.
class PhysicsWorld : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine, added on first use.
    static PhysicsWorld& Get();
    static PhysicsWorld* Find();

    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);
    int velocityIterations = 8;
    int positionIterations = 3;

    void StepPhysics(Engine& engine, float step) override;
    void Shutdown(Engine& engine) override;

    // Brings Box2D up to date with the scene; queries call it, so they see moves made since the
    // last step. When nothing was moved, re-layered or changed through a setter it costs one
    // look at each tracked object.
    void Sync();
    // A setter changed something the next query must see.
    void MarkChanged() { m_changed = true; }

    b2World& Native() {
        ReleaseRetired();
        return *m_world;
    }
    const ContactTracker& Contacts() const { return m_tracker; }
    std::size_t ColliderCount() const { return m_colliders.Size(); }

    // Internal to the physics layer.
    static Collider* ColliderOf(const b2Fixture* fixture);
    static bool FixturesCollide(const b2Fixture* a, const b2Fixture* b);
    static bool FixturesContain(const Collider& collider, Vec2 point);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider, bool notify);
    void AddBody(Body& body);
    void RemoveBody(Body& body);
    void ApplyBodySettings(Body& body);
    void RefreshBodyEnabled(Body& body);
    void EnsureNativeBody(Body& body);
    void ApplyMass(Body& body);

private:
    struct PlacementBody {
        b2Body* body = nullptr;
        int users = 0;
        std::uint64_t stamp = 0;
    };

    void SyncScene(bool full);
    void SyncCollider(Collider& collider, bool full);
    void TeleportBody(Body& body);
    void TeleportPlacement(const SceneObject& object);
    void Reattach(Collider& collider, Body* body);
    void Detach(Collider& collider);
    void Rebuild(Collider& collider);
    void DestroyFixtures(Collider& collider);
    void Wake(Collider& collider);
    void WakeAround(b2Body& body);
    Affine2 MapOf(const Collider& collider) const;
    b2Body* SharedStatic();
    b2Body* AcquirePlacement(const SceneObject& object, bool ownBody = false);
    void MovePlacementOut(const SceneObject& object);
    void ReleasePlacement(const SceneObject& object);
    void WakeOverlapping(const b2Fixture& fixture);
    bool WriteBack(); // true when an enabled kinematic body is in the world
    // A collider leaving the shared static body leaves its fixtures there until Box2D is next
    // used: a whole scene going then costs no removal from Box2D's tree per fixture, as the
    // world is made afresh once nothing of ours is left in it.
    void RetireFixtures(Collider& collider);
    void ReleaseRetired(); // destroys the retired fixtures, in the order their colliders left
    void RenewIfEmpty();
    void MarkSubtree(SceneObject& object);
    bool AnythingMoved() const;
    void RefreshWatch();
    void WatchBodies(); // appends the body objects no collider of theirs watches

    // What a query checks before it syncs: each tracked object with the layer last applied
    // (kAnyLayer for body objects).
    struct Watch {
        static constexpr int kAnyLayer = -1000;
        const SceneObject* object;
        int layer;
    };

    std::unique_ptr<b2World> m_world;
    ContactTracker m_tracker;
    struct Callbacks;
    std::unique_ptr<Callbacks> m_callbacks;
    // Registered items in creation order. Each knows its place, so leaving costs a look-up and
    // leaves a hole; holes are closed before the list is next walked.
    template <class T>
    struct Registry {
        std::vector<T*> items;
        std::size_t holes = 0;

        std::size_t Size() const { return items.size() - holes; }
        void Insert(T& item);
        void Erase(T& item);
        void Compact();
        auto begin() const { return items.begin(); }
        auto end() const { return items.end(); }
    };

    Registry<Collider> m_colliders;
    Registry<Body> m_bodies;
    // Colliders without a body sit on one shared static body at the origin, their shapes in
    // world space; an object whose transform moves one of them gets a placement body of its own.
    b2Body* m_sharedStatic = nullptr;
    std::unordered_map<const SceneObject*, PlacementBody> m_placements;
    std::vector<b2Fixture*> m_retired; // on the shared static body, see RetireFixtures
    std::uint64_t m_matrixVersion = 0;
    std::uint64_t m_syncStamp = 0;
    std::vector<Watch> m_watch;
    std::vector<Transform*> m_moved; // changed transforms a sync found, cleared at its end
    bool m_watchStale = true;        // registrations or layers changed since m_watch was made
    bool m_changed = true;
};

} // namespace varo
