/*
 * Keeps a tree of scene objects consistent while component hooks run in the middle of changes to
 * it. Ownership runs downward through lists of unique_ptr, and the plain parent and scene pointers
 * leading back up have to change together with those lists. A change of activity enters at
 * RefreshActive, which works out the effective state from the parent, runs the component hooks
 * through ApplyActivation and then goes on to the children. Teardown runs the hooks of a whole
 * subtree before any of it is freed. Hooks may add components or destroy objects, so the loops
 * that call them go by index.
 */
#include "platform/SceneObject.h"

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/TreeShape.h"
#include "platform/TypeRegistry.h"

#include <algorithm>
#include <span>

namespace varo {

SceneObject::SceneObject(std::string name) : m_name(std::move(name)), m_transform(*this) {}

SceneObject::~SceneObject() {
    // Comes before the members are freed, so code run by their destructors already finds this
    // object marked dead.
    MarkDead();
    // Children and components are freed by their owners; hooks already ran in DestroyImmediate
    // or Scene::DestroyAll.
    m_children.clear();
    m_components.clear();
}

SceneObject& SceneObject::Create(std::string name, SceneObject* parent) {
    if (parent != nullptr) {
        auto child = std::make_unique<SceneObject>(std::move(name));
        SceneObject& ref = *child;
        ref.m_parent = parent;
        ref.m_scene = parent->m_scene;
        parent->m_children.push_back(std::move(child));
        TreeShape::NoteChange();
        // With no components yet this runs no hook. It sets the effective state, on which
        // AddComponent decides whether to run OnCreate and OnEnable at once.
        ref.RefreshActive();
        return ref;
    }
    SceneManager& scenes = Engine::Current().Scenes();
    Scene* scene = scenes.ActiveScene();
    if (scene == nullptr) {
        scene = &scenes.CreateScene("Untitled");
    }
    return scene->CreateObject(std::move(name));
}

void SceneObject::Destroy(SceneObject* object, float delay) {
    if (object == nullptr || object->m_destroyPending) {
        return;
    }
    Engine::Current().ScheduleDestroy(*object, delay);
}

void SceneObject::Destroy(Component* component) {
    if (component == nullptr || component->m_destroyPending) {
        return;
    }
    Engine::Current().ScheduleDestroy(*component);
}

void SceneObject::CollectSubtree(std::vector<SceneObject*>& out) {
    out.push_back(this);
    for (auto& child : m_children) {
        child->CollectSubtree(out);
    }
}

void SceneObject::DestroySubtreeHooks() {
    // Most objects torn down are leaves: they need no list of their own.
    std::vector<SceneObject*> collected;
    SceneObject* self = this;
    std::span<SceneObject*> subtree(&self, 1);
    if (!m_children.empty()) {
        CollectSubtree(collected);
        subtree = collected;
    }
    for (SceneObject* o : subtree) {
        // Flagged across the subtree before the first hook: RefreshActive then refuses to turn any
        // of these objects on again, whatever a hook asks for.
        o->m_destroyPending = true;
    }
    Engine::NoteActivityChange();
    // Every OnDisable first, then every OnDestroy, so no OnDestroy sees a half-enabled tree.
    for (SceneObject* o : subtree) {
        const bool wasActive = o->m_activeInHierarchy;
        o->m_activeInHierarchy = false;
        if (!wasActive) {
            continue;
        }
        for (std::size_t i = 0; i < o->m_components.size(); ++i) {
            Component& c = *o->m_components[i];
            if (c.m_enabledCalled) {
                // Cleared before the call, so a hook that leads back here cannot cause a second
                // OnDisable.
                c.m_enabledCalled = false;
                Engine::Guard(c, "OnDisable", [&] { c.OnDisable(); });
            }
        }
    }
    for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->m_components.size(); ++i) {
            Component& c = *o->m_components[i];
            c.m_destroyPending = true;
            c.StopAllRoutines();
            // A component whose object was never active has had no OnCreate and so gets no
            // OnDestroy. The second flag keeps OnDestroy to one call if teardown comes by again.
            if (c.m_created && !c.m_destroyedHookDone) {
                c.m_destroyedHookDone = true;
                Engine::Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
            }
            // Stops routines that OnDestroy itself started.
            c.StopAllRoutines();
        }
    }
}

void SceneObject::DestroyImmediate(SceneObject* object) {
    if (object == nullptr || !object->LifetimeToken()->alive) {
        return;
    }
    // A hook may end up freeing this object. The handle then reads empty and no member may be
    // touched.
    Ref<SceneObject> guard(object);
    object->DestroySubtreeHooks();
    if (!guard) {
        return;
    }
    std::vector<std::unique_ptr<SceneObject>>* owner = nullptr;
    if (object->m_parent != nullptr) {
        owner = &object->m_parent->m_children;
    } else if (object->m_scene != nullptr) {
        owner = &object->m_scene->RootStorage();
    }
    if (owner == nullptr) {
        return;
    }
    // From the back: a scene is torn down last object first, so each is found at once.
    auto found =
        std::find_if(owner->rbegin(), owner->rend(), [&](const auto& p) { return p.get() == object; });
    if (found != owner->rend()) {
        // base() of a reverse iterator points one past its element, hence the step first. With
        // three siblings and the last one found, next(found).base() is index 2.
        const auto it = std::next(found).base();
        // Taken out of the list before it is freed, so its destructor runs with no empty slot left
        // among the siblings.
        std::unique_ptr<SceneObject> doomed = std::move(*it);
        owner->erase(it);
        TreeShape::NoteChange();
        doomed.reset();
    }
}

void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active) {
        return;
    }
    m_activeSelf = active;
    RefreshActive();
}

// The effective state needs the object's own flag and an active parent; a root takes a loaded
// scene as its parent. An unchanged result ends the walk, since the children depend on nothing
// else above them.
void SceneObject::RefreshActive() {
    const bool parentActive =
        m_parent ? m_parent->m_activeInHierarchy : (m_scene != nullptr && m_scene->IsLoaded());
    const bool want = m_activeSelf && !m_constructing && !m_destroyPending && parentActive;
    if (want == m_activeInHierarchy) {
        return;
    }
    // Stored before the hooks run, so a nested call compares against the new state.
    m_activeInHierarchy = want;
    Engine::NoteActivityChange();
    if (want) {
        Engine::NoteActivation();
    }
    Ref<SceneObject> self(this);
    ApplyActivation(want);
    if (!self) {
        return;
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->RefreshActive();
    }
}

void SceneObject::ApplyActivation(bool nowActive) {
    // Hooks may add components or change activity again; re-check at every step.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component& c = *m_components[i];
        if (c.m_destroyPending) {
            continue;
        }
        if (nowActive) {
            // An earlier component's hook turned the object off again. The nested call has already
            // run the OnDisable hooks, so this pass must not enable the rest.
            if (!m_activeInHierarchy) {
                return;
            }
            // OnCreate runs once, at the first activation, even for a disabled component; only
            // OnEnable waits for m_enabled.
            if (!c.m_created) {
                c.m_created = true;
                Engine::Current().OnComponentCreated(c);
                Engine::Guard(c, "OnCreate", [&] { c.OnCreate(); });
            }
            if (c.m_enabled && !c.m_enabledCalled && m_activeInHierarchy) {
                c.m_enabledCalled = true;
                Engine::Guard(c, "OnEnable", [&] { c.OnEnable(); });
            }
        } else if (c.m_enabledCalled) {
            c.m_enabledCalled = false;
            Engine::Guard(c, "OnDisable", [&] { c.OnDisable(); });
            c.StopAllRoutines();
        }
    }
}

void SceneObject::AttachToScene(Scene* scene) {
    m_scene = scene;
    for (auto& child : m_children) {
        child->AttachToScene(scene);
    }
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->m_parent != nullptr) {
        o = o->m_parent;
    }
    return *o;
}

SceneObject* SceneObject::Child(std::size_t index) const {
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

// Each turn matches one part among the direct children. "Smasher/DamageZone" first looks for
// "Smasher", leaving "DamageZone", then empties the path and ends. The first sibling of that name
// is taken with no turning back to a later one, and an empty path gives this object.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current != nullptr) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& child : current->m_children) {
            if (child->m_name == part && !child->m_destroyPending) {
                next = child.get();
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

std::size_t SceneObject::SiblingIndex() const {
    const auto& siblings = m_parent ? m_parent->m_children : m_scene->Roots();
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return i;
        }
    }
    return 0;
}

// An object counts as a child of itself.
bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = this; o != nullptr; o = o->m_parent) {
        if (o == &ancestor) {
            return true;
        }
    }
    return false;
}

std::string SceneObject::Path() const {
    // A loop, not recursion: a tree built in code can be deeper than the stack.
    std::vector<const std::string*> names;
    for (const SceneObject* at = this; at != nullptr; at = at->m_parent) {
        names.push_back(&at->m_name);
    }
    // The names were gathered from leaf to root, so {C, B, A} starts with "A" and gains "/B" and
    // "/C".
    std::string path = *names.back();
    for (auto it = names.rbegin() + 1; it != names.rend(); ++it) {
        path += "/";
        path += **it;
    }
    return path;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    // Moving an object below its own descendant would cut the branch off from its scene as a loop.
    if (parent == m_parent || parent == this || (parent && parent->IsChildOf(*this))) {
        return;
    }
    // Read before the move, because the world pose depends on the old parent.
    const Vec3 worldPos = m_transform.Position();
    const Quat worldRot = m_transform.Rotation();
    const Vec3 worldScale = m_transform.LossyScale();

    auto& from = m_parent ? m_parent->m_children : m_scene->RootStorage();
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
    if (it == from.end()) {
        return;
    }
    // Holds ownership between the two lists; erasing the slot would otherwise destroy the object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    TreeShape::NoteChange();
    m_parent = parent;
    if (parent != nullptr) {
        AttachToScene(parent->m_scene);
        parent->m_children.push_back(std::move(self));
    } else {
        m_scene->RootStorage().push_back(std::move(self));
    }
    if (keepWorldPose) {
        m_transform.SetPosition(worldPos);
        m_transform.SetRotation(worldRot);
        const Vec3 parentScale = parent ? parent->GetTransform().LossyScale() : Vec3{1, 1, 1};
        // World scale 6 under a parent scale of 2 gives a local 3. A parent scale of 0 on an axis
        // has no quotient, so the 6 is stored as it is.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        m_transform.SetLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                                   safeDiv(worldScale.z, parentScale.z)});
    }
    m_transform.MarkChanged();
    // The new parent may differ in activity, so hooks can run here.
    RefreshActive();
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.m_object = this;
    // typeid of the reference gives the component's own class, not the base. A type that isn't
    // registered keeps the order it has.
    if (const ComponentTypeInfo* info = TypeRegistry::Instance().Find(typeid(ref))) {
        ref.m_executionOrder = info->executionOrder;
    }
    m_components.push_back(std::move(component));
    TreeShape::NoteChange();
    ForgetKinds();
    // On an inactive object no hook runs now; ApplyActivation runs them at the first activation.
    if (m_activeInHierarchy) {
        Ref<Component> guard(&ref);
        ref.m_created = true;
        Engine::Current().OnComponentCreated(ref);
        Engine::Guard(ref, "OnCreate", [&] { ref.OnCreate(); });
        if (guard && ref.m_enabled && m_activeInHierarchy && !ref.m_enabledCalled) {
            ref.m_enabledCalled = true;
            Engine::Guard(ref, "OnEnable", [&] { ref.OnEnable(); });
        }
    }
    return ref;
}

unsigned NextComponentKind() {
    static unsigned next = 0;
    return next++;
}

bool SceneObject::HoldsKind(unsigned kind, bool (*matches)(const Component&)) const {
    if (kind >= 64) {
        return true; // past the bits: never ruled out
    }
    // One mask says which kinds have been worked out, the other holds the answers. Kind 3 uses bit
    // 8 in both.
    const std::uint64_t bit = std::uint64_t{1} << kind;
    if ((m_kindsKnown & bit) == 0) {
        const bool held =
            std::any_of(m_components.begin(), m_components.end(), [&](const auto& c) { return matches(*c); });
        m_kindsKnown |= bit;
        // ForgetKinds clears the known bits alone, so an old answer may still be set here and has
        // to be cleared when nothing matches.
        m_kindsHeld = held ? m_kindsHeld | bit : m_kindsHeld & ~bit;
    }
    return (m_kindsHeld & bit) != 0;
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
    for (const auto& c : m_components) {
        if (!c->IsDestroyed() && c->TypeName() == typeName) {
            return c.get();
        }
    }
    return nullptr;
}

int SceneObject::SendMessage(std::string_view operation, const OperationArg& arg) {
    int received = 0;
    // Weak handles are gathered first, since an operation may add or free components. Those added
    // during the call don't receive it.
    std::vector<Ref<Component>> targets;
    for (const auto& c : m_components) {
        targets.emplace_back(c.get());
    }
    for (auto& target : targets) {
        if (target && !target->IsDestroyed() && CallOperation(*target, operation, arg)) {
            ++received;
        }
    }
    return received;
}

int SceneObject::SendMessage(std::string_view operation) {
    return SendMessage(operation, OperationArg{});
}

} // namespace varo
