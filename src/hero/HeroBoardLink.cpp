/*
 * Holds one board's statement, which each Set replaces whole, and hands it out only while the
 * reference to its owner still resolves.
 */
#include "hero/HeroBoardLink.h"

#include "platform/Component.h"

#include <utility>

namespace varo {

Ref<const Component> HeroBoardLink::s_owner;
HeroBoardLink::Board HeroBoardLink::s_board;

void HeroBoardLink::Set(const Component& board, Board what) {
    s_owner.Reset(&board);
    s_board = std::move(what);
}

const HeroBoardLink::Board* HeroBoardLink::Current() {
    return s_owner ? &s_board : nullptr;
}

} // namespace varo
