#pragma once

#include "platform/FieldCodec.h"
#include "platform/Math.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

class Scene;
class SceneObject;

struct InstantiateOptions {
    SceneObject* parent = nullptr; // else the root of the active scene
    std::optional<Vec3> position;  // world position, set before the copy's hooks run
    std::optional<Quat> rotation;  // world rotation
    std::optional<std::string> name;
};

// Builds scene objects from scene data. A scene file is
//   { "objects": [ node, ... ] }
// and a node is
//   { "name": "Hero", "tag": "Player", "layer": "Player" | 8, "active": true,
//     "position": [x, y, z], "rotation": degrees-about-z | [x, y, z] | [x, y, z, w], "scale": [x, y, z] | s,
//     "template": "Name",                     // copy data/templates/Name.json, then apply this node
//     "components": [ { "type": "ClassName", "enabled": true, "field": value, ... } ],
//     "children": [ node, ... ] }
// References are paths: from the scene's roots in a scene file ("Board1/Spawn"), from the
// template's root object in a template ("" is the root itself, "Body/Foot" a descendant).
// Every problem names the file, the object path and the field; a refused field or component is
// skipped and the rest loads.
class SceneLoader {
public:
    // Limits that keep hostile data from exhausting memory or the stack; real levels stay far
    // below them. Past a limit the objects are left out with one problem and the rest loads.
    static constexpr int kMaxTemplateDepth = 16;              // templates inside templates
    static constexpr int kMaxObjectDepth = 256;               // objects inside objects, templates included
    static constexpr std::size_t kMaxObjectsPerBuild = 25000; // objects made by one scene load or copy

    // Through the shared JSON reader (platform/JsonReader.h).
    static std::optional<Json> ReadJsonFile(const std::filesystem::path& file,
                                            std::vector<LoadProblem>& problems);

    // Builds a scene document into `scene`, resolves its references, then activates the new
    // objects in tree order (OnCreate, OnEnable). With activate false nothing runs (validation).
    static void BuildScene(const Json& doc, const std::string& file, Scene& scene,
                           std::vector<LoadProblem>& problems, bool activate = true);

    // Copies a template of data/templates into the scene, with its inner references pointing into
    // the copy. Returns null (and logs) if the template cannot be read.
    static SceneObject* Instantiate(std::string_view templateName, const InstantiateOptions& options = {});
    // The same from a node given in code (tests, tools).
    static SceneObject* InstantiateNode(const Json& node, const std::string& label,
                                        const InstantiateOptions& options,
                                        std::vector<LoadProblem>* problems = nullptr);

    // Checks a scene or template file without running anything.
    static void CheckSceneFile(const std::filesystem::path& file, std::vector<LoadProblem>& problems);
    static void CheckTemplateFile(const std::filesystem::path& file, std::vector<LoadProblem>& problems);

    static void ClearTemplateCache();
};

} // namespace varo
