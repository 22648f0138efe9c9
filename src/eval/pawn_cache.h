// The pawn term of recently seen pawn structures, so that a position whose pawns did not
// change skips the walk over its pawns.
#pragma once
#include <cstdint>

// One remembered pawn term. The term is a function of the two pawn sets and of the square
// table each side's pawns read (4 choices a side, packed in tables), and of nothing else, so
// an entry whose three keys all match holds exactly the term a fresh walk would give.
struct Pawn_Cache_Entry {
    uint64_t white_pawns;
    uint64_t black_pawns;
    int32_t score;
    uint32_t tables;
};

// Small enough to stay in the nearer processor caches: most positions repeat the pawns of a
// position searched moments before.
constexpr int PAWN_CACHE_BITS = 12;
extern Pawn_Cache_Entry pawn_cache[1 << PAWN_CACHE_BITS];

// Slot where the pawn structure under its table choice is or would be kept; the caller compares
// the keys. The choice takes part in picking the slot: the same pawns often come up under two
// choices in turn (a king stepping between wings, material crossing the endgame line), and the
// two then keep a slot each instead of evicting each other.
inline Pawn_Cache_Entry &Pawn_Cache_Slot(uint64_t white_pawns, uint64_t black_pawns,
                                         uint32_t tables) {
    // Two multiplications spread every pawn bit over the top bits, which pick the slot.
    const uint64_t mixed =
        (white_pawns ^ ((black_pawns ^ tables) * 0x9E3779B97F4A7C15ULL)) * 0xC2B2AE3D27D4EB4FULL;
    return pawn_cache[mixed >> (64 - PAWN_CACHE_BITS)];
}

// Forgets every structure; the cache then holds only entries for an empty board.
void Clear_Pawn_Cache();
