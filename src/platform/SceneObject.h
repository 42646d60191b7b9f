#pragma once

#include "platform/Ref.h"
#include "platform/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace varo {

class Component;
class Scene;
struct OperationArg;

// A node of a scene: name, tag, layer, active flag, pose, components and children.
// A scene owns its root objects; an object owns its components and its children.
class SceneObject : public Trackable {
public:
    explicit SceneObject(std::string name);
    ~SceneObject();

    // Creates an object in `parent` (if given) or at the root of the active scene.
    static SceneObject& Create(std::string name, SceneObject* parent = nullptr);
    // Destruction at the end of the frame (optionally after `delay` seconds of game time);
    // destroying twice is harmless.
    static void Destroy(SceneObject* object, float delay = 0.0f);
    static void Destroy(Component* component);
    // Destroys at once, running OnDisable and OnDestroy. Never call it on the object whose hook
    // is running.
    static void DestroyImmediate(SceneObject* object);

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyed() const { return m_destroyPending; }

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }

    Scene* GetScene() const { return m_scene; }
    SceneObject* Parent() const { return m_parent; }
    SceneObject& Root();
    std::size_t ChildCount() const { return m_children.size(); }
    SceneObject* Child(std::size_t index) const;
    SceneObject* FindChild(std::string_view pathOrName) const; // "Smasher/DamageZone"
    std::size_t SiblingIndex() const;
    // Re-parents (nullptr: to the root of its scene). With keepWorldPose the world pose is kept,
    // otherwise the local pose is.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    bool IsChildOf(const SceneObject& ancestor) const;
    std::string Path() const; // from the scene root, "A/B/C"

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    Component& AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Depth first, this object first, children in order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its parents.
    template <class T>
    T* GetComponentInParent() const;
    Component* GetComponent(std::string_view typeName) const;
    // False when no component of this object is a T (by class, base class or interface);
    // true when one may be (the destroyed ones count). Answered from a bit per kind, worked out
    // once per kind until the components change: for walks that ask every object each frame.
    template <class T>
    bool MayHaveComponent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    // Calls the named operation on every component of this object that has it.
    // Returns how many components received it.
    int SendMessage(std::string_view operation, const OperationArg& arg);
    int SendMessage(std::string_view operation);

    // Walk this object and its descendants depth first (this first).
    template <class F>
    void Walk(F&& visit, bool includeInactive = true);

    // Internal to the engine.
    void AttachToScene(Scene* scene);
    std::vector<std::unique_ptr<SceneObject>>& ChildrenStorage() { return m_children; }
    void SetConstructing(bool constructing) { m_constructing = constructing; }
    void RefreshActive();

private:
    friend class Scene;
    friend class Engine;
    void ApplyActivation(bool nowActive);
    void DestroySubtreeHooks();
    void CollectSubtree(std::vector<SceneObject*>& out);
    bool HoldsKind(unsigned kind, bool (*matches)(const Component&)) const;
    void ForgetKinds() { m_kindsKnown = 0; }

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_constructing = false;
    bool m_destroyPending = false;
    Transform m_transform;
    Scene* m_scene = nullptr;
    SceneObject* m_parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    mutable std::uint64_t m_kindsKnown = 0; // kinds asked since the components last changed
    mutable std::uint64_t m_kindsHeld = 0;  // of those, the kinds some component is
};

// The bit of a kind of component asked about through MayHaveComponent (in order of first use).
unsigned NextComponentKind();
template <class T>
unsigned ComponentKind() {
    static const unsigned kind = NextComponentKind();
    return kind;
}

} // namespace varo

#include "platform/SceneObject.inl"
