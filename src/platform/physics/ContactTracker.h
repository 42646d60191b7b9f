#pragma once

#include "platform/Ref.h"
#include "platform/physics/PhysicsTypes.h"

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

class b2World;
class b2Contact;
class b2Fixture;

namespace varo {

class Collider;
class Component;
class SceneObject;

// Which colliders touch, and the events that follow from it.
//
// After every Box2D step the touching pairs are gathered from two sources: the contacts Box2D
// keeps (a dynamic body is involved) and an overlap pass of our own for pairs where neither body
// is dynamic (kinematic, static, and colliders placed by their transform), which Box2D never
// pairs. The own pass re-tests only the colliders that moved, changed or turned kinematic since
// the last step. Pairs are keyed by the two colliders, not by Box2D fixtures, so rebuilding a
// fixture (a resize) or switching a body between dynamic and kinematic moves a pair from one
// source to the other without an exit and a new enter.
//
// Events compare this step's pairs with the last step's: exits first, then enters, then stays,
// each in the order of the pair's collider creation numbers; within a pair the older collider's
// side is told first. A pair with a trigger sends trigger events, else contact events. Receivers
// are the active, enabled components of the collider's object and, for a collider on a child of
// its body, of the body's object. Before every call the receiver is checked again, so no event
// reaches an object that a previous call deactivated or destroyed.
//
// A collider that is disabled, deactivated or destroyed ends its pairs at once, sending the exits
// from its OnDisable (it may be gone by the next step).
class ContactTracker {
public:
    explicit ContactTracker(b2World& world) : m_world(&world) {}
    // The physics layer swapped its Box2D world for a fresh one; no pair is left to carry over.
    void Rebind(b2World& world) { m_world = &world; }

    // Pairs the proxies made or moved since the last step, as Box2D does before a step.
    void FindNewContacts();
    // The number of the pairing that will see fixtures made now.
    std::uint64_t NextPairing() const { return m_pairings + 1; }
    // Gathers the pairs touching after a step; `kinematicBodies` is false when the world holds
    // no enabled kinematic body.
    void Collect(bool kinematicBodies = true);
    void Dispatch();
    // A collider leaves the world: its pairs end now, with exits sent when `notify`.
    void Forget(Collider& collider, bool notify);
    // The own overlap pass must look at this collider again.
    void MarkDirty(Collider& collider);
    // Box2D's begin-contact report, for the velocity with which two bodies met.
    void RecordApproach(b2Contact& contact);
    // No more events (the engine is shutting down).
    void Silence() { m_silent = true; }

    bool IsTouching(const Collider& a, const Collider& b) const;
    bool IsTouchingLayers(const Collider& collider, int layerMask) const;
    std::size_t PairCount() const { return m_touching.pairs.size(); }

    struct PairKey {
        std::uint64_t lo = 0;
        std::uint64_t hi = 0;
        bool operator==(const PairKey&) const = default;
        bool operator<(const PairKey& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    };

private:
    enum class Phase { Enter, Stay, Exit };

    struct PairKeyHash {
        std::size_t operator()(const PairKey& k) const {
            return static_cast<std::size_t>(k.lo * 0x9E3779B97F4A7C15ull ^ (k.hi + 0x632BE59BD9B4E019ull));
        }
    };

    struct PairState {
        PairKey key;
        Collider* first = nullptr; // the collider created first
        Collider* second = nullptr;
        bool trigger = false;
        bool announced = false; // its enter went out, so its end sends an exit
        int pointCount = 0;
        std::array<ContactPoint, Contact::kMaxPoints> points{}; // normals point from first to second
    };

    struct Ended {
        PairKey key;
        Ref<Collider> first;
        Ref<Collider> second;
        bool trigger = false;
    };

    using PairMap = std::unordered_map<PairKey, PairState, PairKeyHash>;

    // A touching pair in a list: its points sit in the list's point store.
    struct Pair {
        PairKey key;
        Collider* first = nullptr;
        Collider* second = nullptr;
        bool trigger = false;
        bool announced = false;
        std::uint8_t pointCount = 0;
        std::uint32_t pointsAt = 0;
    };
    // Pairs in the order of their keys, one entry each: flat, so a step allocates nothing once
    // the lists have grown.
    struct PairList {
        std::vector<Pair> pairs;
        std::vector<ContactPoint> points;
        void clear() {
            pairs.clear();
            points.clear();
        }
    };

    // A Box2D contact's share of a pair, while gathering.
    struct GatheredContact {
        Collider* first = nullptr;
        Collider* second = nullptr;
        bool trigger = false;
        int pointCount = 0;
        std::array<ContactPoint, 2> points;
    };
    // Sorted by key, then by the order gathered, so a pair's points join in the same order every
    // time and a pair Box2D knows wins over the own pass's.
    struct Gathered {
        PairKey key;
        std::uint32_t index = 0; // into m_gathered, then past it into m_ownGathered
        bool operator<(const Gathered& o) const { return key != o.key ? key < o.key : index < o.index; }
    };
    struct SortKey {
        std::uint64_t packed = 0; // the key in one number
        std::uint32_t index = 0;
    };
    struct Approach {
        PairKey key;
        std::uint32_t order = 0;
        Vec2 velocity{};
        bool operator<(const Approach& o) const { return key != o.key ? key < o.key : order < o.order; }
    };

    static PairKey KeyOf(const Collider& a, const Collider& b);
    static bool Eligible(const Collider& c);
    static std::vector<Pair>::const_iterator Find(const std::vector<Pair>& pairs, const PairKey& key);
    bool StillTouching(const PairKey& key) const {
        return Find(m_touching.pairs, key) != m_touching.pairs.end();
    }
    const Approach* ApproachOf(const PairKey& key) const;
    // Both move as one (one body, or one object without a body): they never pair.
    static bool SameCarrier(const Collider& a, const Collider& b);
    static void AddPoints(PairState& state, const ContactPoint* points, int count);
    bool TestOwnPair(PairState& state) const;
    void SortGathered();
    void RunOwnPass();
    bool PairedByBox2D(const Collider& collider) const;
    // Adds the pair to the own pass's when it qualifies and touches.
    void ConsiderOwnPair(Collider& collider, Collider& other);

    void SendExits(std::vector<Ended>& ended);
    void DeliverLive(std::size_t at, const PairKey& key, Phase phase);
    // The hook of `phase` among a component's hooks (see Component::MissingEventHooks).
    static std::uint8_t HookBit(bool trigger, Phase phase);
    static bool AnyHooked(const SceneObject& target, std::uint8_t bit);
    // Delivers to a live receiver when its object or its body's object has the hook.
    void DeliverIfHooked(Collider& receiver, Collider& other, bool trigger,
                         std::span<const ContactPoint> points, Phase phase, bool receiverIsFirst,
                         const PairKey& key);
    void Deliver(const Ref<Collider>& receiver, const Ref<Collider>& other, bool trigger,
                 std::span<const ContactPoint> points, Phase phase, bool receiverIsFirst, const PairKey& key);
    Contact MakeContact(Collider& receiver, Collider& other, std::span<const ContactPoint> points,
                        Phase phase, bool receiverIsFirst, const PairKey& key) const;
    static void CallHook(Component& component, Collider& other, bool trigger, const Contact& contact,
                         Phase phase);
    void CallHooks(SceneObject& target, const Ref<Collider>& receiver, const Ref<Collider>& other,
                   bool trigger, const Contact& contact, Phase phase);

    b2World* m_world;
    PairList m_touching; // as of the last dispatch
    PairList m_next;     // being gathered
    PairMap m_own;       // pairs found by the own pass, kept between steps
    std::vector<GatheredContact> m_gathered;
    std::vector<const PairState*> m_ownGathered;
    std::vector<Gathered> m_order;
    std::vector<SortKey> m_sortKeys;
    std::vector<SortKey> m_sortSpare;
    std::vector<Collider*> m_dirty;
    bool m_dirtySorted = true;    // m_dirty is in creation order
    std::uint64_t m_pairings = 0; // pairings run (see FindNewContacts)
    bool m_paired = false;        // one ran since the last own pass
    // Fixture pairs Box2D's pairing found with no dynamic body, for the own pass. They live
    // from the pairing before a step to the own pass after it, when no hook runs.
    std::vector<std::pair<b2Fixture*, b2Fixture*>> m_candidates;
    std::vector<Approach> m_approach; // first's velocity minus second's, sorted at dispatch
    // A dispatch's lists, kept between steps so a step allocates nothing once they have grown.
    using Delivery = std::pair<std::size_t, PairKey>; // place in the new list, key
    std::vector<Ended> m_spareExits;
    std::vector<Delivery> m_spareEnters;
    std::vector<Delivery> m_spareStays;
    std::uint64_t m_touchingEdits = 0; // pairs ended outside a dispatch's walk (see DeliverLive)
    bool m_silent = false;
};

} // namespace varo
