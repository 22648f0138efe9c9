#include "hash/transposition.h"

#include <cstdlib>

#include "io/output.h"

Hash_Entry *hash_table = nullptr;
uint64_t hash_mask = 0;
uint8_t search_age = 0;

// True while no store has written to the table since it came zero-filled from the heap. Such a
// table is already empty, and clearing it would fault in every page of a large table at once.
static bool hash_untouched = false;

// The size the table counts per bucket, whatever the compiler makes of the record.
constexpr uint64_t BUCKET_BYTES = 24;
constexpr uint64_t BYTES_PER_MEGABYTE = 1024 * 1024;

// A score stays protected from shallower stores in the search that stored it and in the next
// SCORE_PROTECTED_AGES searches.
constexpr int SCORE_PROTECTED_AGES = 1;

void Hash_Release() {
    std::free(hash_table);
    hash_table = nullptr;
    hash_mask = 0;
}

// Allocates the largest power-of-two bucket count that fits the megabytes.
static void Hash_Allocate(uint64_t megabytes) {
    const uint64_t target = megabytes * BYTES_PER_MEGABYTE / BUCKET_BYTES;
    uint64_t x = 2;
    while (x <= target)
        x *= 2;
    const uint64_t count = x / 2;
    if ((count & (count - 1)) != 0) {
        // "ZASADA! size is not a power of two", in Windows-1251.
        Out("\xC7\xC0\xD1\xC0\xC4\xC0! \xF0\xE0\xE7\xEC\xE5\xF0 \xED\xE5 \xE2\xE8\xE4\xE0 "
            "\xF1\xF2\xE5\xEF\xE5\xED\xE8 \xE4\xE2\xF3\xF5 ");
        Out_Unsigned(count);
        Out("\n");
    }
    hash_mask = count - 1;
    // A zero-filled block straight from the heap: a large one arrives as untouched zero pages,
    // so the size costs time only as the table is used.
    hash_table = static_cast<Hash_Entry *>(std::calloc(count, sizeof(Hash_Entry)));
    if (hash_table == nullptr) {
        // "no memory", in Windows-1251.
        Out("\xEF\xE0\xEC\xFF\xF2\xE8 \xED\xE5\xF2 ");
        Out("\n");
        std::exit(1);
    }
    hash_untouched = true;
}

// The ages run from 1 to SEARCH_AGE_WRAP + 1, then start again from 1.
constexpr uint8_t SEARCH_AGE_WRAP = 250;

void Hash_Age_For_New_Search() {
    if (search_age > SEARCH_AGE_WRAP)
        search_age = 0;
    ++search_age;
}

void Hash_Init() {
    Hash_Release();
    Hash_Allocate(HASH_DEFAULT_MEGABYTES);
}

void Hash_Resize(uint16_t megabytes) {
    if (hash_table == nullptr) {
        // "nothing to release", in Windows-1251.
        Out("\xEE\xF1\xE2\xEE\xE1\xEE\xE6\xE4\xE0\xF2\xFC \xED\xE5\xF7\xE5\xE3\xEE ");
        Out("\n");
        std::exit(1);
    }
    Hash_Release();
    uint64_t m = megabytes;
    if (m < HASH_MIN_MEGABYTES)
        m = HASH_MIN_MEGABYTES;
    if (m > HASH_MAX_MEGABYTES)
        m = HASH_MAX_MEGABYTES;
    Hash_Allocate(m);
}

void Hash_Clear() {
    if (hash_table == nullptr || hash_untouched)
        return;
    for (uint64_t b = 0; b <= hash_mask; ++b) {
        hash_table[b].move_check = 0;
        hash_table[b].score_check = 0;
    }
}

void Hash_Store_Move(uint64_t bucket, uint32_t check, Move move, uint8_t depth) {
    if (hash_table == nullptr)
        return;
    hash_untouched = false;
    Hash_Entry &e = hash_table[bucket];
    // Within one search a move gives way only to an equal or deeper one.
    if (e.move_check != 0 && e.move_age == search_age && depth < e.move_depth)
        return;
    e.move_check = check;
    e.move = move;
    e.move_depth = depth;
    e.move_age = search_age;
}

void Hash_Store_Score(uint64_t bucket, uint32_t check, int32_t score, Score_Bound bound,
                      uint8_t depth) {
    if (hash_table == nullptr)
        return;
    hash_untouched = false;
    Hash_Entry &e = hash_table[bucket];
    // A score of this or the previous search gives way only to an equal or deeper one.
    if (e.score_check != 0 && !(search_age > e.score_age + SCORE_PROTECTED_AGES) &&
        depth < e.score_depth)
        return;
    e.score_check = check;
    e.score = score;
    e.score_bound = bound;
    e.score_depth = depth;
    e.score_age = search_age;
}

void Hash_Store(const Move_List &list, uint8_t index, uint64_t key, int32_t score,
                Score_Bound bound, uint8_t depth, uint8_t ply) {
    const uint8_t remaining = static_cast<uint8_t>(depth - ply);
    Hash_Store_Move(Hash_Bucket(key), Hash_Check(key), list.moves[index], remaining);
    Hash_Store_Score(Hash_Bucket(key), Hash_Check(key), score, bound, remaining);
}

// The score slot of the key's bucket when it is deep enough, else nullptr.
static const Hash_Entry *Hash_Score_Slot(uint64_t key, uint8_t ply, uint8_t depth) {
    if (hash_table == nullptr)
        return nullptr;
    const Hash_Entry &e = hash_table[Hash_Bucket(key)];
    if (e.score_check != Hash_Check(key))
        return nullptr;
    if (static_cast<int>(e.score_depth) < static_cast<int>(depth) - static_cast<int>(ply))
        return nullptr;
    return &e;
}

template <Side S>
int32_t Hash_Probe(uint64_t key, uint8_t ply, uint8_t depth, int32_t alpha, int32_t beta) {
    const Hash_Entry *e = Hash_Score_Slot(key, ply, depth);
    if (e == nullptr)
        return hash_miss;
    if constexpr (S == WHITE) {
        if (e->score_bound == BOUND_AT_LEAST)
            return e->score >= beta ? e->score : hash_miss;
        return e->score < alpha ? e->score : hash_miss;
    } else {
        if (e->score_bound == BOUND_AT_LEAST)
            return e->score <= alpha ? e->score : hash_miss;
        return e->score > beta ? e->score : hash_miss;
    }
}

template int32_t Hash_Probe<WHITE>(uint64_t, uint8_t, uint8_t, int32_t, int32_t);
template int32_t Hash_Probe<BLACK>(uint64_t, uint8_t, uint8_t, int32_t, int32_t);

Move Hash_Move(uint64_t key) {
    if (hash_table == nullptr)
        return 0;
    const Hash_Entry &e = hash_table[Hash_Bucket(key)];
    return e.move_check == Hash_Check(key) ? e.move : 0;
}

void Hash_Move_First(Move_List &list, uint64_t key) {
    Bring_Forward(list, Hash_Move(key), 0);
}
