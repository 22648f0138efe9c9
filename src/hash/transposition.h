// The transposition table: per bucket a best-move slot and a score slot with their own rules.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "board/position.h"

// What a stored score tells of the node, for the side to move there: a move reached or passed
// the window (the true score is at least this), a move raised the window without passing it
// (exactly this), or no move raised it (at most this). A probe cuts off again on an at-least score
// beyond the window, and on any other one only when it falls short of the window.
enum Score_Bound : uint8_t { BOUND_EXACT = 1, BOUND_AT_LEAST = 2, BOUND_AT_MOST = 3 };

struct Hash_Entry {
    uint32_t move_check;
    Move move;
    uint8_t move_depth;
    uint8_t move_age;
    uint32_t score_check;
    int32_t score;
    uint8_t score_bound;
    uint8_t score_depth;
    uint8_t score_age;
};

constexpr int32_t hash_miss = -1000000000;

// The table's size in megabytes: after "uci", and the bounds of the Hash option.
constexpr uint16_t HASH_DEFAULT_MEGABYTES = 1, HASH_MIN_MEGABYTES = 1, HASH_MAX_MEGABYTES = 1024;

// Read freely; written only through the stores, which Hash_Clear relies on.
extern Hash_Entry *hash_table;
extern uint64_t hash_mask;
extern uint8_t search_age;

void Hash_Init();
void Hash_Resize(uint16_t megabytes);
void Hash_Clear();
void Hash_Release();
// Each search stores with an age of its own, so that the stores can tell this search's entries
// from older ones.
void Hash_Age_For_New_Search();
void Hash_Store(const Move_List &list, uint8_t index, uint64_t key, int32_t score,
                Score_Bound bound, uint8_t depth, uint8_t ply);
void Hash_Store_Move(uint64_t bucket, uint32_t check, Move move, uint8_t depth);
void Hash_Store_Score(uint64_t bucket, uint32_t check, int32_t score, Score_Bound bound,
                      uint8_t depth);
// The stored score when it settles the node of the side S within the window, else hash_miss.
template <Side S>
int32_t Hash_Probe(uint64_t key, uint8_t ply, uint8_t depth, int32_t alpha, int32_t beta);
extern template int32_t Hash_Probe<WHITE>(uint64_t, uint8_t, uint8_t, int32_t, int32_t);
extern template int32_t Hash_Probe<BLACK>(uint64_t, uint8_t, uint8_t, int32_t, int32_t);
// The key's stored best move, 0 when its bucket holds none for it.
Move Hash_Move(uint64_t key);
// Brings the key's stored best move, when the list has it, to the front.
void Hash_Move_First(Move_List &list, uint64_t key);

inline uint64_t Hash_Bucket(uint64_t key) {
    return (key & 0xFFFFFFFFULL) & (hash_mask & 0xFFFFFFFFULL);
}
inline uint32_t Hash_Check(uint64_t key) {
    return static_cast<uint32_t>(key >> 32);
}

// Starts loading a key's bucket into the cache ahead of its probe; a bucket may straddle two
// cache lines, so both ends are asked for.
inline void Hash_Prefetch(uint64_t key) {
    if (hash_table == nullptr)
        return;
    const char *bucket = reinterpret_cast<const char *>(&hash_table[Hash_Bucket(key)]);
    __builtin_prefetch(bucket);
    __builtin_prefetch(bucket + sizeof(Hash_Entry) - 1);
}
