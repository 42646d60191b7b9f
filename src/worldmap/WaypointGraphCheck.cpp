/*
 * Finds links between waypoints that close a loop in a scene document. A recursive walk over the
 * object tree turns each filled link field into a pair of node names. The links are then joined
 * one at a time in a union-find structure, and a link whose two ends already share a root is
 * reported instead of joined. Nodes are compared as plain strings, so a target must be written as
 * the full object path for it to match the object it names.
 */
#include "worldmap/WaypointGraphCheck.h"

#include <map>
#include <numeric>

namespace varo {
namespace {

struct Link {
    std::string from;
    std::string to;
    std::string field;
};

bool IsWaypointType(const Json& component) {
    if (!component.is_object() || !component.contains("type") || !component["type"].is_string()) {
        return false;
    }
    const std::string type = component["type"].get<std::string>();
    return type == "VaroWaypointScript" || type == "VaroWaypointScriptDoor";
}

// Goes depth first and builds paths as it descends: a child "B" of a root object "A" becomes
// "A/B". Entries of the wrong JSON type are skipped, not reported.
void Collect(const Json& objects, const std::string& parentPath, std::vector<Link>& links) {
    if (!objects.is_array()) {
        return;
    }
    for (const Json& object : objects) {
        if (!object.is_object()) {
            continue;
        }
        const std::string name = object.contains("name") && object["name"].is_string()
                                     ? object["name"].get<std::string>()
                                     : std::string();
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        if (object.contains("components") && object["components"].is_array()) {
            for (const Json& component : object["components"]) {
                if (!IsWaypointType(component)) {
                    continue;
                }
                for (const char* field : {"m_WaypointUnlockedWhenLevelOver", "m_WaypointBonus"}) {
                    if (component.contains(field) && component[field].is_string() &&
                        !component[field].get<std::string>().empty()) {
                        links.push_back({path, component[field].get<std::string>(), field});
                    }
                }
            }
        }
        if (object.contains("children")) {
            Collect(object["children"], path, links);
        }
    }
}

} // namespace

std::vector<std::string> CheckWaypointGraph(const Json& scene, const std::string& file) {
    std::vector<Link> links;
    if (scene.is_object() && scene.contains("objects")) {
        Collect(scene["objects"], "", links);
    }
    std::map<std::string, std::string> parent;
    // A name seen for the first time becomes its own root. While climbing, each visited node is
    // pointed at its grandparent, which shortens later searches.
    auto find = [&parent](std::string node) {
        parent.try_emplace(node, node);
        while (parent[node] != node) {
            parent[node] = parent[parent[node]];
            node = parent[node];
        }
        return node;
    };
    std::vector<std::string> problems;
    for (const Link& link : links) {
        const std::string a = find(link.from);
        const std::string b = find(link.to);
        // Direction plays no part. With A to B, B to C, then A to C, the third link finds root C
        // for both ends and is reported. A link to itself or a repeated link is reported too.
        if (a == b) {
            problems.push_back(file + ": " + link.from + " (" + link.field + "): the link to \"" + link.to +
                               "\" closes a loop in the waypoint links; the map's links must form a tree");
            continue;
        }
        parent[a] = b;
    }
    return problems;
}

} // namespace varo
