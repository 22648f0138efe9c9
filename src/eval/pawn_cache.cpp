#include "eval/pawn_cache.h"

#include <cstring>

// Zero-filled at start: an all-zero entry is a board without pawns, whose term is 0 under
// every table choice, so even an entry never written holds the truth.
Pawn_Cache_Entry pawn_cache[1 << PAWN_CACHE_BITS];

void Clear_Pawn_Cache() {
    std::memset(pawn_cache, 0, sizeof pawn_cache);
}
