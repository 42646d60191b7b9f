/*
 * Numbers each distinct string by its position in one process-wide table and turns the number back
 * into the string. Entries are never removed, so a number keeps its meaning once given.
 */
#include "platform/InternedName.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace varo {

namespace {

struct NameTable {
    std::deque<std::string> names{std::string()}; // a deque: views of its names stay valid
    std::unordered_map<std::string_view, std::uint32_t> ids{{std::string_view(), 0u}};
};

NameTable& Table() {
    static NameTable table;
    return table;
}

} // namespace

std::uint32_t InternName(std::string_view name) {
    NameTable& table = Table();
    if (const auto it = table.ids.find(name); it != table.ids.end()) {
        return it->second;
    }
    const auto id = static_cast<std::uint32_t>(table.names.size());
    table.names.emplace_back(name);
    // The key has to view the stored copy, not the caller's `name`, whose characters may be gone
    // after this call.
    table.ids.emplace(std::string_view(table.names.back()), id);
    return id;
}

std::string_view InternedName(std::uint32_t id) {
    const NameTable& table = Table();
    return id < table.names.size() ? std::string_view(table.names[id]) : std::string_view();
}

std::uint32_t InternedNameCount() {
    return static_cast<std::uint32_t>(Table().names.size());
}

} // namespace varo
