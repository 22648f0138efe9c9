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

// Slot where the pawn structure is or would be kept, whatever its tables; the caller compares
// the keys.
Pawn_Cache_Entry &Pawn_Cache_Slot(uint64_t white_pawns, uint64_t black_pawns);

// Forgets every structure; the cache then holds only entries for an empty board.
void Clear_Pawn_Cache();
