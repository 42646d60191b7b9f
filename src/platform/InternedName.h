#pragma once

#include <cstdint>
#include <string_view>

namespace varo {

// A name given a small number once, so code that asks for it every frame (input buttons,
// animator parameters) compares numbers instead of strings. Numbers are the same for the whole
// process; 0 is the empty name.
std::uint32_t InternName(std::string_view name);
// The name of a number from InternName (empty for one it never gave).
std::string_view InternedName(std::uint32_t id);
// How many numbers were given (the highest plus one).
std::uint32_t InternedNameCount();

} // namespace varo
