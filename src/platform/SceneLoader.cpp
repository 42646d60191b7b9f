/*
 * Turns JSON nodes into a tree of scene objects in three phases: create the objects and read their
 * fields, resolve the references between them, then let the hooks run. The entry points differ in
 * where the JSON comes from, but all of them go through one Builder per load, which holds the
 * pending references, the counters behind the limits and the caller's problem list. References
 * wait in a list because a path may name an object that comes later in the data. Template
 * documents are parsed once and shared by later loads through a cache. Bad data is reported and
 * skipped.
 */
#include "platform/SceneLoader.h"

#include "platform/Engine.h"
#include "platform/JsonReader.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ServiceState.h"
#include "platform/TypeRegistry.h"

#include <fstream>
#include <map>
#include <set>

namespace varo {

namespace {

// The running engine's templates by name, read from its data folder.
struct Templates {
    // The key is the path string from TemplatePath, so two engines with different data folders
    // would not share an entry. A std::map keeps its elements in place on insertion, which nested
    // template loads rely on.
    std::map<std::string, Json> byName;
};

std::map<std::string, Json>& TemplateCache() {
    return ServiceState<Templates>().byName;
}

// "Hero" becomes <data folder>/templates/Hero.json. With no engine running the folder is "data",
// relative to the working directory, so the file checks can work without an engine.
std::filesystem::path TemplatePath(std::string_view name) {
    Engine* engine = Engine::CurrentOrNull();
    const std::filesystem::path dir = engine ? engine->DataDir() : std::filesystem::path("data");
    return dir / "templates" / (std::string(name) + ".json");
}

// Builds one tree (a scene file's objects or one template copy), collecting references to
// resolve once every object exists.
class Builder {
public:
    // Both arguments are kept as references, so the scene and the problem list must outlive the
    // builder.
    Builder(Scene& scene, std::vector<LoadProblem>& problems) : m_scene(scene), m_problems(problems) {}

    // Starts at template depth 0 with an empty scope, which makes the tree's references resolve
    // from the scene's roots. Returns null when the root was left out, so the caller must test the
    // result.
    SceneObject* BuildRoot(const Json& node, const std::string& file, SceneObject* parent) {
        if (m_objectCount >= SceneLoader::kMaxObjectsPerBuild) {
            return nullptr;
        }
        return BuildNode(node, file, parent, Ref<SceneObject>(), true, 0);
    }

    // Builds the template straight into its own root, with that root as the scope of its
    // references. Depth starts at 1 because the caller is already inside one template; with a
    // limit of 16, nested templates expand at depths 1 to 15, which makes 16 levels with this one.
    SceneObject* BuildTemplateRoot(const Json& templateNode, const std::string& file, SceneObject* parent,
                                   const std::optional<std::string>& name) {
        SceneObject* root = CreateObject(NodeName(templateNode, name), parent, true);
        ApplyNode(*root, templateNode, file, Ref<SceneObject>(root), false, 1);
        if (name) {
            root->SetName(*name);
        }
        return root;
    }

    // Resolves the references recorded from `first` on, and forgets them.
    void ResolveReferences(std::size_t first = 0) {
        for (std::size_t i = first; i < m_refs.size(); ++i) {
            PendingRef& r = m_refs[i];
            SceneObject* target = nullptr;
            // In a scoped entry "Body/Foot" is searched below the scope object, and "" or "." is
            // the scope itself. An unscoped "Board1/Spawn" is searched from the scene's roots. A
            // scope that has since been destroyed gives no target and ends up as a broken
            // reference.
            if (r.scoped) {
                SceneObject* scope = r.scope.Get();
                if (scope != nullptr) {
                    target = (r.path.empty() || r.path == ".") ? scope : scope->FindChild(r.path);
                }
            } else {
                target = m_scene.FindPath(r.path);
            }
            if (target == nullptr) {
                m_problems.push_back({r.file, r.objectPath, r.field, "broken reference \"" + r.path + "\""});
                continue;
            }
            // An empty string means the target was accepted. Otherwise it is the reason for the
            // refusal, and the path is appended so that the problem shows what the data asked for.
            std::string error = r.assign(*target);
            if (!error.empty()) {
                m_problems.push_back({r.file, r.objectPath, r.field, error + " (\"" + r.path + "\")"});
            }
        }
        // Only the tail goes. Entries before `first` belong to the enclosing file and still wait
        // for objects that may not exist yet.
        m_refs.erase(m_refs.begin() + static_cast<std::ptrdiff_t>(first), m_refs.end());
    }

private:
    // A reference read from data but not yet looked up. `scoped` is stored apart from `scope`
    // because a Ref whose object is gone looks the same as one that was never set; without the
    // flag a dead scope would fall back to a search of the whole scene. The file, object path and
    // field are copied so that a later failure can still be reported at its source.
    struct PendingRef {
        std::string path;
        bool scoped;
        Ref<SceneObject> scope;
        std::function<std::string(SceneObject&)> assign;
        std::string file;
        std::string objectPath;
        std::string field;
    };

    // An explicit name wins, then a string "name" in the node, then "Object". A "name" of another
    // type is passed over here and reported by ApplyNode.
    static std::string NodeName(const Json& node, const std::optional<std::string>& name = std::nullopt) {
        if (name) {
            return *name;
        }
        if (node.is_object() && node.contains("name") && node["name"].is_string()) {
            return node["name"].get<std::string>();
        }
        return "Object";
    }

    // Counts every object the builder makes but checks no limit itself; BuildNode does that first
    // through WithinLimits. Only the root of a build gets the constructing mark, and Activate
    // later clears it on that same object.
    SceneObject* CreateObject(const std::string& name, SceneObject* parent, bool buildRoot) {
        ++m_objectCount;
        SceneObject& object = parent ? SceneObject::Create(name, parent) : m_scene.CreateObject(name);
        if (buildRoot) {
            // Nothing runs until the whole tree exists and its references are set.
            object.SetConstructing(true);
            object.RefreshActive();
        }
        return &object;
    }

    // Takes the object's path at the moment of the report, so a later rename does not change it. A
    // null object, as for a scene root that was refused, gives an empty path.
    void Problem(const std::string& file, const SceneObject* object, std::string field, std::string message) {
        m_problems.push_back(
            {file, object ? object->Path() : std::string(), std::move(field), std::move(message)});
    }

    // Refuses the object (once per build) when the build is over its object budget or nests too
    // deeply, before anything is allocated for it.
    bool WithinLimits(const std::string& file, SceneObject* parent) {
        // The count includes objects from templates. With a budget of 25000 the 25000th object is
        // still built and the next one is refused. The flag keeps every later refusal from adding
        // the same problem again.
        if (m_objectCount >= SceneLoader::kMaxObjectsPerBuild) {
            if (!m_overBudget) {
                m_overBudget = true;
                Problem(file, parent, "children",
                        "more than " + std::to_string(SceneLoader::kMaxObjectsPerBuild) +
                            " objects in one load (a template that includes itself?); the rest is left out");
            }
            return false;
        }
        // A root is at depth 0 and its children at 1, so a limit of 256 lets depths 0 to 255
        // through. Since building is recursive, this also bounds the call stack.
        if (m_objectDepth >= SceneLoader::kMaxObjectDepth) {
            if (!m_tooDeep) {
                m_tooDeep = true;
                Problem(file, parent, "children",
                        "objects nest deeper than " + std::to_string(SceneLoader::kMaxObjectDepth) +
                            " levels; the deeper ones are left out");
            }
            return false;
        }
        return true;
    }

    // Handles one node of a "children" or "objects" array. Limits come before everything else, so
    // a refused node costs no allocation. `scope` and `depth` are handed down unchanged through
    // plain nodes; only entering a template changes them.
    SceneObject* BuildNode(const Json& node, const std::string& file, SceneObject* parent,
                           const Ref<SceneObject>& scope, bool buildRoot, int depth) {
        if (!WithinLimits(file, parent)) {
            return nullptr;
        }
        if (!node.is_object()) {
            m_problems.push_back({file, parent ? parent->Path() : "", "", "an object must be a JSON object"});
            return nullptr;
        }
        if (node.contains("template")) {
            return BuildTemplateInstance(node, file, parent, scope, buildRoot, depth);
        }
        SceneObject* object = CreateObject(NodeName(node), parent, buildRoot);
        ApplyNode(*object, node, file, scope, false, depth);
        return object;
    }

    // The template's content is applied to the instance object itself, not to a child of it, so an
    // instance costs one object plus the template's descendants. The order matters: copy first,
    // then the copy's references, then the node's own keys, which can therefore replace anything
    // the template set.
    SceneObject* BuildTemplateInstance(const Json& node, const std::string& file, SceneObject* parent,
                                       const Ref<SceneObject>& scope, bool buildRoot, int depth) {
        const Json& nameJson = node["template"];
        SceneObject* object = CreateObject(NodeName(node), parent, buildRoot);
        // Without a usable template name the node is still built from its own keys. They are
        // applied as plain data, not as overrides, because there is no copy to override.
        if (!nameJson.is_string()) {
            Problem(file, object, "template", "expected a template name (string)");
            ApplyNode(*object, node, file, scope, false, depth);
            return object;
        }
        const std::string templateName = nameJson.get<std::string>();
        // Stops a template that contains itself, directly or through others. At depth 16 the
        // object stays in the tree, but neither the template nor the node's own keys are applied
        // to it.
        if (depth >= SceneLoader::kMaxTemplateDepth) {
            if (!m_templatesTooDeep) {
                m_templatesTooDeep = true;
                Problem(file, object, "template",
                        "templates nest deeper than " + std::to_string(SceneLoader::kMaxTemplateDepth) +
                            " levels (a template that contains itself?)");
            }
            return object;
        }
        const std::filesystem::path path = TemplatePath(templateName);
        const Json* templateNode = LoadTemplate(templateName, path, file, object);
        if (templateNode != nullptr) {
            // Marks where the copy's references begin. With 5 entries pending and 3 added by the
            // copy, firstRef is 5, so entries 5 to 7 are resolved and the first 5 keep waiting.
            // Nested instances have already removed their own by then.
            const std::size_t firstRef = m_refs.size();
            // The template's path replaces the scene file as the source of problems, and the
            // object becomes the scope, so the template's paths stay inside this copy even when
            // the scene holds several.
            ApplyNode(*object, *templateNode, path.string(), Ref<SceneObject>(object), false, depth + 1);
            // The copy is complete: resolve its own references now, before the node's overrides
            // may replace the fields (and the storage) they point into.
            ResolveReferences(firstRef);
        }
        if (node.contains("name") && node["name"].is_string()) {
            object->SetName(node["name"].get<std::string>());
        }
        // The node's own keys override the copy, with the references of the enclosing file.
        ApplyNode(*object, node, file, scope, true, depth);
        return object;
    }

    // Returns a pointer into the cache, or null after reporting. The pointer survives the loading
    // of further templates while the caller is still walking this one, but not ClearTemplateCache.
    // A failed read is not cached, so each use tries the file again and reports again.
    const Json* LoadTemplate(const std::string& name, const std::filesystem::path& path,
                             const std::string& file, SceneObject* object) {
        auto& cache = TemplateCache();
        auto it = cache.find(path.string());
        if (it == cache.end()) {
            std::vector<LoadProblem> problems;
            std::optional<Json> doc = SceneLoader::ReadJsonFile(path, problems);
            if (!doc) {
                Problem(file, object, "template", "unknown or unreadable template \"" + name + "\"");
                // The reader's own problems follow the general one, so the list names the place
                // that uses the template as well as the cause in the template file.
                for (auto& p : problems) {
                    m_problems.push_back(std::move(p));
                }
                return nullptr;
            }
            it = cache.emplace(path.string(), std::move(*doc)).first;
        }
        return &it->second;
    }

    // Applies the keys present in the node and leaves everything else alone, which is what lets
    // overrides keep the template's values. It serves fresh objects, template copies and overrides
    // alike; `isOverride` changes only whether existing components and children are looked up
    // before new ones are made. A refused value is reported and the object keeps what it had.
    void ApplyNode(SceneObject& object, const Json& node, const std::string& file,
                   const Ref<SceneObject>& scope, bool isOverride, int depth) {
        if (!node.is_object()) {
            Problem(file, &object, "", "an object must be a JSON object");
            return;
        }
        // "template" is in the set because an instance's node comes through here as well, after
        // BuildTemplateInstance has used that key.
        static const std::set<std::string> kKeys = {"name",     "tag",      "layer", "active",
                                                    "position", "rotation", "scale", "components",
                                                    "children", "template"};
        // The context holds the object's path as it is now, and it is reused for the plain fields
        // below; each block sets ctx.field first so that a problem names the right key.
        ReadContext ctx = MakeContext(file, object, scope);
        for (const auto& [key, value] : node.items()) {
            if (!kKeys.count(key)) {
                Problem(file, &object, key, "unknown key");
            }
        }
        // Only the type is checked here. The name itself is set by whoever created the object.
        if (node.contains("name") && !node["name"].is_string()) {
            Problem(file, &object, "name", "expected a string");
        }
        if (node.contains("tag")) {
            ctx.field = "tag";
            std::string tag;
            if (FieldCodec<std::string>::Read(node["tag"], tag, ctx)) {
                if (!Layers::IsKnownTag(tag)) {
                    ctx.Fail("unknown tag \"" + tag + "\" (not in layers.json)");
                } else {
                    object.SetTag(tag);
                }
            }
        }
        if (node.contains("layer")) {
            const Json& layer = node["layer"];
            // A name is looked up and a negative result means there is no such layer. A number
            // must be an integer in range, so 8 is accepted while -1 and 8.5 are reported.
            if (layer.is_string()) {
                const int number = Layers::NameToLayer(layer.get<std::string>());
                if (number < 0) {
                    Problem(file, &object, "layer", "unknown layer \"" + layer.get<std::string>() + "\"");
                } else {
                    object.SetLayer(number);
                }
            } else if (layer.is_number_integer() && layer.get<int>() >= 0 &&
                       layer.get<int>() < Layers::kCount) {
                object.SetLayer(layer.get<int>());
            } else {
                Problem(file, &object, "layer", "expected a layer name or a number from 0 to 31");
            }
        }
        if (node.contains("active")) {
            ctx.field = "active";
            bool active = true;
            if (FieldCodec<bool>::Read(node["active"], active, ctx)) {
                object.SetActive(active);
            }
        }
        Transform& t = object.GetTransform();
        if (node.contains("position")) {
            ctx.field = "position";
            Vec3 p;
            if (FieldCodec<Vec3>::Read(node["position"], p, ctx)) {
                t.SetLocalPosition(p);
            }
        }
        if (node.contains("rotation")) {
            ctx.field = "rotation";
            Quat q;
            if (FieldCodec<Quat>::Read(node["rotation"], q, ctx)) {
                t.SetLocalRotation(q);
            }
        }
        if (node.contains("scale")) {
            ctx.field = "scale";
            const Json& s = node["scale"];
            Vec3 scale{1, 1, 1};
            float f = 1.0f;
            // A single number scales evenly: 2 gives (2, 2, 2).
            if (s.is_number()) {
                if (FieldCodec<float>::Read(s, f, ctx)) {
                    t.SetLocalScale({f, f, f});
                }
            } else if (FieldCodec<Vec3>::Read(s, scale, ctx)) {
                // A two-element array describes a flat scale, so z becomes 1: [2, 3] gives (2, 3,
                // 1).
                if (s.size() == 2) {
                    scale.z = 1.0f;
                }
                t.SetLocalScale(scale);
            }
        }
        if (node.contains("components")) {
            ApplyComponents(object, node["components"], file, scope, isOverride);
        }
        if (node.contains("children")) {
            const Json& children = node["children"];
            if (!children.is_array()) {
                Problem(file, &object, "children", "expected an array of objects");
            } else {
                // Raised for the whole loop so that WithinLimits sees the children's level. As a
                // member it keeps counting through nested templates, which a parameter restarted
                // for each file would not.
                ++m_objectDepth;
                for (const Json& child : children) {
                    SceneObject* existing = nullptr;
                    // An override child with a plain name is first looked for in the copy.
                    // {"name": "Body"} changes the Body the template made, while a child without a
                    // match, without a name or with its own "template" is added as a new object.
                    if (isOverride && child.is_object() && !child.contains("template") &&
                        child.contains("name") && child["name"].is_string()) {
                        existing = object.FindChild(child["name"].get<std::string>());
                    }
                    if (existing != nullptr) {
                        // Passing true again lets overrides reach down several levels. No object
                        // is created here, so the object count does not grow.
                        ApplyNode(*existing, child, file, scope, true, depth);
                    } else {
                        BuildNode(child, file, &object, scope, false, depth);
                    }
                }
                --m_objectDepth;
            }
        }
    }

    // Connects the field codecs to this builder: failures go to m_problems and references go to
    // m_refs. The callback captures `this`, so a context must not be used after its builder is
    // gone. The other values are captured by copy because the entry is resolved long after this
    // call.
    ReadContext MakeContext(const std::string& file, SceneObject& object, const Ref<SceneObject>& scope) {
        ReadContext ctx;
        ctx.file = file;
        ctx.objectPath = object.Path();
        ctx.problems = &m_problems;
        const bool scoped = static_cast<bool>(scope);
        ctx.deferReference = [this, scoped, scope, file,
                              path = ctx.objectPath](const std::string& refPath, const std::string& field,
                                                     std::function<std::string(SceneObject&)> assign) {
            m_refs.push_back({refPath, scoped, scope, std::move(assign), file, path, field});
        };
        return ctx;
    }

    // Applies each entry on its own, so one bad entry or field does not stop the rest. For fresh
    // objects an entry adds a component; for overrides it changes the one of that type, if the
    // object has it, and adds one otherwise.
    void ApplyComponents(SceneObject& object, const Json& list, const std::string& file,
                         const Ref<SceneObject>& scope, bool isOverride) {
        if (!list.is_array()) {
            Problem(file, &object, "components", "expected an array of components");
            return;
        }
        for (const Json& entry : list) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                Problem(file, &object, "components", "a component needs a \"type\" name");
                continue;
            }
            const std::string type = entry["type"].get<std::string>();
            const ComponentTypeInfo* info = TypeRegistry::Instance().Find(type);
            if (info == nullptr) {
                Problem(file, &object, type, "unknown component type \"" + type + "\"");
                continue;
            }
            Component* component = isOverride ? object.GetComponent(type) : nullptr;
            if (component == nullptr) {
                // Tested only when a new component is needed, so a type without a factory can
                // still have its fields overridden on a component that exists.
                if (!info->create) {
                    Problem(file, &object, type,
                            "component type \"" + type + "\" cannot be created from data");
                    continue;
                }
                component = &object.AddComponent(info->create());
                // Set only at creation, so a component that came from a template keeps the
                // template's file after the scene overrides its fields.
                component->SetDataFile(file);
            }
            ReadContext ctx = MakeContext(file, object, scope);
            for (const auto& [key, value] : entry.items()) {
                if (key == "type") {
                    continue;
                }
                // Names the field together with its component type, as in "Door.speed", since one
                // object can hold several components with the same key.
                ctx.field = type + "." + key;
                // Handled before the field lookup, so "enabled" works for each type without being
                // registered as a field.
                if (key == "enabled") {
                    bool enabled = true;
                    if (FieldCodec<bool>::Read(value, enabled, ctx)) {
                        component->SetEnabled(enabled);
                    }
                    continue;
                }
                const FieldEntry<Component>* field = info->FindField(key);
                if (field == nullptr) {
                    ctx.Fail("unknown field");
                    continue;
                }
                field->read(*component, value, ctx);
            }
        }
    }

    Scene& m_scene;
    std::vector<LoadProblem>& m_problems;
    // Works like a stack: a template copy adds its entries at the end and removes them before its
    // enclosing file goes on.
    std::vector<PendingRef> m_refs;
    // Objects created by this builder so far; it is not lowered when objects are destroyed.
    std::size_t m_objectCount = 0;
    int m_objectDepth = 0;
    // These three flags limit each kind of limit problem to one report per build, since a runaway
    // template could otherwise fill the list.
    bool m_overBudget = false;
    bool m_tooDeep = false;
    bool m_templatesTooDeep = false;
};

// Clears the constructing mark first, because RefreshActive would otherwise see a root that is
// still being built. Null is accepted because a hook of an earlier root may have destroyed this
// one.
void Activate(SceneObject* root) {
    if (root != nullptr) {
        root->SetConstructing(false);
        root->RefreshActive();
    }
}

} // namespace

std::optional<Json> SceneLoader::ReadJsonFile(const std::filesystem::path& file,
                                              std::vector<LoadProblem>& problems) {
    // The qualification is needed: a plain ReadJsonFile would find this member and call itself.
    return varo::ReadJsonFile(file, problems);
}

// Without an "objects" array nothing is built and the scene stays as it was. Otherwise all roots
// share one builder, so the object budget and the references span the whole file.
void SceneLoader::BuildScene(const Json& doc, const std::string& file, Scene& scene,
                             std::vector<LoadProblem>& problems, bool activate) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        problems.push_back({file, "", "objects", "a scene file needs an \"objects\" array"});
        return;
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "objects") {
            problems.push_back({file, "", key, "unknown key"});
        }
    }
    Builder builder(scene, problems);
    // Refs rather than plain pointers, since activating one root runs hooks that may destroy
    // another before its turn.
    std::vector<Ref<SceneObject>> roots;
    for (const Json& node : doc["objects"]) {
        if (SceneObject* root = builder.BuildRoot(node, file, nullptr)) {
            roots.emplace_back(root);
        }
    }
    // Runs after the last root is built and before the first is activated. A root may therefore
    // refer to a later one, and no hook sees a reference field that is still waiting.
    builder.ResolveReferences();
    if (activate) {
        for (auto& root : roots) {
            Activate(root.Get());
        }
    }
}

// Builds one copy, places it and only then activates it. A parent decides the scene; without one
// it is the active scene, and if there is none an "Untitled" scene is created so that the object
// has an owner.
SceneObject* SceneLoader::InstantiateNode(const Json& node, const std::string& label,
                                          const InstantiateOptions& options,
                                          std::vector<LoadProblem>* problems) {
    std::vector<LoadProblem> local;
    // With a list from the caller the problems are only collected there. Without one they go to
    // the local list and are logged below.
    std::vector<LoadProblem>& out = problems ? *problems : local;
    Scene* scene = options.parent ? options.parent->GetScene() : Engine::Current().Scenes().ActiveScene();
    if (scene == nullptr) {
        scene = &Engine::Current().Scenes().CreateScene("Untitled");
    }
    Builder builder(*scene, out);
    SceneObject* root = builder.BuildTemplateRoot(node, label, options.parent, options.name);
    builder.ResolveReferences();
    // Applied while the copy is already under its parent, because these are world values, and
    // before Activate, so hooks see the final place. They replace the position and rotation the
    // template gave its root.
    if (options.position) {
        root->GetTransform().SetPosition(*options.position);
    }
    if (options.rotation) {
        root->GetTransform().SetRotation(*options.rotation);
    }
    if (problems == nullptr) {
        for (const auto& p : local) {
            Log::Error(p.Text());
        }
    }
    Activate(root);
    return root;
}

// Shares the cache with nested templates, so a template is read from disk on its first use from
// either side. The path serves as the label that problems carry. A failed read is logged and
// leaves the scene untouched.
SceneObject* SceneLoader::Instantiate(std::string_view templateName, const InstantiateOptions& options) {
    const std::filesystem::path path = TemplatePath(templateName);
    auto& cache = TemplateCache();
    auto it = cache.find(path.string());
    if (it == cache.end()) {
        std::vector<LoadProblem> problems;
        std::optional<Json> doc = ReadJsonFile(path, problems);
        if (!doc) {
            Log::Error("Unknown template \"" + std::string(templateName) + "\"");
            for (const auto& p : problems) {
                Log::Error(p.Text());
            }
            return nullptr;
        }
        it = cache.emplace(path.string(), std::move(*doc)).first;
    }
    return InstantiateNode(it->second, path.string(), options);
}

void SceneLoader::CheckSceneFile(const std::filesystem::path& file, std::vector<LoadProblem>& problems) {
    std::optional<Json> doc = ReadJsonFile(file, problems);
    if (!doc) {
        return;
    }
    // A scene of its own, not held by the SceneManager, so a check does not touch the loaded
    // scenes. The index -1 marks it as outside the build list.
    Scene scratch(file.stem().string(), -1);
    BuildScene(*doc, file.string(), scratch, problems, false);
    scratch.DestroyAll();
}

// Builds the template under the same limits as a real copy, then drops it without calling
// Activate. The checked file itself does not enter the cache, but templates nested in it do.
void SceneLoader::CheckTemplateFile(const std::filesystem::path& file, std::vector<LoadProblem>& problems) {
    std::optional<Json> doc = ReadJsonFile(file, problems);
    if (!doc) {
        return;
    }
    Scene scratch("check", -1);
    Builder builder(scratch, problems);
    builder.BuildTemplateRoot(*doc, file.string(), nullptr, std::nullopt);
    builder.ResolveReferences();
    scratch.DestroyAll();
}

// Later uses read the files again, which picks up edited templates. It must not be called during a
// build, because the builder holds pointers to cached documents while it applies them.
void SceneLoader::ClearTemplateCache() {
    TemplateCache().clear();
}

} // namespace varo
