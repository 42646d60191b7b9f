#pragma once

#include "platform/FieldCodec.h"

#include <string>
#include <vector>

namespace varo {

// The map character's path search follows every neighbour but the one it came from, so the
// waypoints' "next" and "bonus" links must form a tree. Returns one line per link that closes a
// loop, naming the waypoints (object paths of the scene document `scene`, from `file`).
std::vector<std::string> CheckWaypointGraph(const Json& scene, const std::string& file);

} // namespace varo
