#include "eval/pawn_cache.h"

#include <cstring>

namespace {

// Small enough to stay in the nearer processor caches: most positions repeat the pawns of a
// position searched moments before.
constexpr int pawn_cache_bits = 12;

// Zero-filled at start: an all-zero entry is a board without pawns, whose term is 0 under
// every table choice, so even an entry never written holds the truth.
Pawn_Cache_Entry pawn_cache[1 << pawn_cache_bits];

} // namespace

Pawn_Cache_Entry &Pawn_Cache_Slot(uint64_t white_pawns, uint64_t black_pawns) {
    // Two multiplications spread every pawn bit over the top bits, which pick the slot. The
    // table choice seldom changes, so a structure under a new choice takes over the old slot.
    const uint64_t mixed =
        (white_pawns ^ (black_pawns * 0x9E3779B97F4A7C15ULL)) * 0xC2B2AE3D27D4EB4FULL;
    return pawn_cache[mixed >> (64 - pawn_cache_bits)];
}

void Clear_Pawn_Cache() {
    std::memset(pawn_cache, 0, sizeof pawn_cache);
}
