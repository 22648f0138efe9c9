// The transposition table: sizing, the two slots' replacement rules, probes, move ordering.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "board/move.h"
#include "hash/transposition.h"

namespace {

// A key whose bucket is low (given the table's mask) and whose check word is check.
constexpr uint64_t Key(uint32_t check, uint32_t low) {
    // The cast must come before the shift, since moving a 32-bit value up by 32 is undefined.
    // Key(0xABCD1234, 0xFFFFFFFF) gives 0xABCD1234FFFFFFFF.
    return static_cast<uint64_t>(check) << 32 | low;
}

// Any two values of n below 64 give different moves, because n % 64 is then n itself. For n = 63
// the last three arguments are 63, 8 and 4; the last one runs from 1 to 6 and is never 0.
constexpr Move Some_Move(unsigned n) {
    return Pack_Move(0, move_simple, n % 64, (n + 9) % 64, 1 + n % 6);
}

// Sort values fall by 10 from 1000, so entry 3 carries 970. As each entry has its own value, a
// test can see whether a value travelled with its move, even when two moves are equal. The caller
// must keep the vector within the capacity of the list and the 8-bit count.
Move_List List_Of(const std::vector<Move> &moves) {
    Move_List list{};
    for (size_t i = 0; i < moves.size(); ++i) {
        list.moves[i] = moves[i];
        list.sort_values[i] = 1000 - 10 * static_cast<int32_t>(i);
    }
    list.move_count = static_cast<uint8_t>(moves.size());
    return list;
}

// The stored score of key whatever its bound, or hash_miss: no window can refuse it.
int32_t Score_Held(uint64_t key) {
    // Alpha is at the top of the range and beta at the bottom, so a White probe accepts a lower
    // bound at or above beta as well as a score below alpha. Ply 0 and depth 0 ask for no
    // remaining depth, so a shallow entry is not refused either.
    return Hash_Probe<WHITE>(key, 0, 0, INT32_MAX, INT32_MIN);
}

// The move Hash_Move_First puts in front among candidates, or 0 when it leaves the list.
Move Move_Held(uint64_t key, const std::vector<Move> &candidates) {
    // Some_Move(63) stands in front as a marker: if it is still first afterwards, nothing was
    // brought forward. Tests must therefore not store that move, and a stored move that is missing
    // from the candidates also comes back as 0.
    std::vector<Move> moves{Some_Move(63)};
    moves.insert(moves.end(), candidates.begin(), candidates.end());
    Move_List list = List_Of(moves);
    Hash_Move_First(list, key);
    return list.moves[0] == Some_Move(63) ? 0 : list.moves[0];
}

// The table and search_age are globals, so each test starts with a fresh one-megabyte table and
// age 1, and hands back no table and age 0. Tests that need another age set it themselves before
// they store.
class Transposition : public ::testing::Test {
  protected:
    void SetUp() override {
        Hash_Init();
        Hash_Clear();
        search_age = 1;
    }
    void TearDown() override {
        Hash_Release();
        search_age = 0;
    }
};

// --- Sizing ---

struct Size_Case {
    unsigned megabytes;
    uint64_t buckets;
};

void PrintTo(const Size_Case &c, std::ostream *os) {
    *os << c.megabytes << " MB";
}

class TranspositionSize : public ::testing::TestWithParam<Size_Case> {
  protected:
    void TearDown() override { Hash_Release(); }
};

// The mask works only for a power of two, where buckets - 1 has all its low bits set. The key's
// low word is all ones, so it lands in the last bucket at each size, and storing and reading there
// shows that the allocation reaches that far.
TEST_P(TranspositionSize, ResizeGivesBucketCount) {
    const Size_Case &c = GetParam();
    Hash_Init();
    Hash_Resize(static_cast<uint16_t>(c.megabytes));
    EXPECT_EQ(hash_mask, c.buckets - 1);
    // The last bucket is there to use.
    const uint64_t key = Key(0xABCD1234, 0xFFFFFFFF);
    Hash_Store_Score(Hash_Bucket(key), Hash_Check(key), 77, BOUND_AT_MOST, 1);
    EXPECT_EQ(Hash_Bucket(key), c.buckets - 1);
    EXPECT_EQ(Score_Held(key), 77);
}

// Each bucket takes 32 bytes: 1 MB / 32768. Sizes go to the nearest power of two, and a tie goes
// up: 5 MB gets the 131072 buckets of 4 MB, while 3 MB, halfway between 2 and 4, gets them too.
// 65535 is the largest value the 16-bit argument can hold.
INSTANTIATE_TEST_SUITE_P(
    Megabytes, TranspositionSize,
    ::testing::Values(Size_Case{1, 32768}, Size_Case{2, 65536}, Size_Case{3, 131072},
                      Size_Case{4, 131072}, Size_Case{5, 131072}, Size_Case{6, 262144},
                      Size_Case{8, 262144}, Size_Case{12, 524288}, Size_Case{16, 524288},
                      Size_Case{64, 2097152}, Size_Case{256, 8388608}, Size_Case{1000, 33554432},
                      Size_Case{1024, 33554432},
                      // Outside the option's range: raised to 1, lowered to 1024.
                      Size_Case{0, 32768}, Size_Case{2000, 33554432}, Size_Case{65535, 33554432}),
    [](const ::testing::TestParamInfo<Size_Case> &info) {
        // GoogleTest allows only letters, digits and underscores in these names, and they must be
        // unique, so the unit is joined on without a space.
        return std::to_string(info.param.megabytes) + "MB";
    });

// Hash_Init after a resize goes back to 32768 buckets and does not keep the 262144 that 8 MB gave.
TEST_F(Transposition, InitAllocatesOneMegabyteEveryTime) {
    EXPECT_EQ(hash_mask, 32767u);
    Hash_Resize(8);
    EXPECT_EQ(hash_mask, 262143u);
    Hash_Init();
    EXPECT_EQ(hash_mask, 32767u);
}

// Low word 42 selects bucket 42 under both the old and the new mask, so the misses cannot come
// from the key having moved to another bucket. Resize and clear run as a pair here, and the age of
// 9 must survive both.
TEST_F(Transposition, ResizeDropsEntriesAndKeepsAge) {
    search_age = 9;
    const uint64_t key = Key(0x11111111, 42);
    Hash_Store_Score(Hash_Bucket(key), Hash_Check(key), 5, BOUND_AT_MOST, 2);
    Hash_Store_Move(Hash_Bucket(key), Hash_Check(key), Some_Move(1), 2);
    Hash_Resize(2);
    Hash_Clear();
    EXPECT_EQ(search_age, 9);
    EXPECT_EQ(Score_Held(key), hash_miss);
    EXPECT_EQ(Move_Held(key, {Some_Move(1)}), 0u);
}

// --- Replacement: a sequence of stores into one bucket ---

struct Store_Step {
    uint8_t age;
    uint8_t depth; // iteration depth
    uint8_t ply;   // the slot records depth - ply
    int position;  // 0, 1, 2: different check words, same bucket
};

struct Replace_Case {
    const char *name;
    std::vector<Store_Step> steps;
    int move_holder;  // step whose move the slot keeps
    int score_holder; // step whose score the slot keeps
};

void PrintTo(const Replace_Case &c, std::ostream *os) {
    *os << c.name;
}

// WithParamInterface adds the parameter to the existing fixture, so its SetUp and TearDown still
// run. TestWithParam would bring in a second Test base class.
class TranspositionReplace : public Transposition,
                             public ::testing::WithParamInterface<Replace_Case> {};

TEST_P(TranspositionReplace, SlotsKeepTheRightStore) {
    const Replace_Case &c = GetParam();
    // The table has 32768 buckets here, so adding 32768 or 65536 to 777 changes only bits above
    // the mask. All three keys fall into bucket 777 and differ by check word.
    const uint64_t keys[3] = {Key(0x1000AAAA, 777), Key(0x2000BBBB, 777 + 32768),
                              Key(0x3000CCCC, 777 + 65536)};
    std::vector<Move> moves;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Store_Step &step = c.steps[i];
        search_age = step.age;
        moves.push_back(Some_Move(static_cast<unsigned>(i + 1)));
        // The stored move is at index 1, behind Some_Move(40), which is not among the candidates
        // checked later. Storing the wrong entry would thus show up as no move. Step i leaves move
        // i + 1 and score 100 + i, so what is found names the step it came from.
        const Move_List list = List_Of({Some_Move(40), moves.back()});
        Hash_Store(list, 1, keys[step.position], 100 + static_cast<int32_t>(i), BOUND_AT_MOST,
                   step.depth, step.ply);
    }
    const int move_position = c.steps[c.move_holder].position;
    const int score_position = c.steps[c.score_holder].position;
    // The bucket keeps one move and one score, possibly from different steps, so each position is
    // asked for both. Those that do not hold a slot must get 0 or hash_miss.
    for (int position = 0; position < 3; ++position) {
        const Move expected_move = position == move_position ? moves[c.move_holder] : 0;
        const int32_t expected_score =
            position == score_position ? 100 + c.score_holder : hash_miss;
        EXPECT_EQ(Move_Held(keys[position], moves), expected_move) << "position " << position;
        EXPECT_EQ(Score_Held(keys[position]), expected_score) << "position " << position;
    }
}

// In NextSearchShallower the slot holds age 5, depth 4, and age 6, depth 3 arrives: the move goes
// over to step 1 while the score stays at 100. In RemainingDepthDecides the slot records 6 - 2 = 4
// and the newcomer brings 5 - 0 = 5, so both are replaced. In RemainingDepthKeeps it is 6 - 1 = 5
// against 7 - 3 = 4, so both stay.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TranspositionReplace,
    ::testing::Values(
        Replace_Case{"EmptySlotTakesDepthZero", {{5, 0, 0, 0}}, 0, 0},
        Replace_Case{"SameSearchShallowerKept", {{5, 4, 0, 0}, {5, 3, 0, 0}}, 0, 0},
        Replace_Case{"SameSearchEqualReplaces", {{5, 4, 0, 0}, {5, 4, 0, 0}}, 1, 1},
        Replace_Case{"SameSearchDeeperReplaces", {{5, 4, 0, 0}, {5, 6, 0, 0}}, 1, 1},
        // The move slot gives way to any later search, the score slot only after two.
        Replace_Case{"NextSearchShallower", {{5, 4, 0, 0}, {6, 3, 0, 0}}, 1, 0},
        Replace_Case{"NextSearchEqualReplaces", {{5, 4, 0, 0}, {6, 4, 0, 0}}, 1, 1},
        Replace_Case{"TwoSearchesLaterAnything", {{5, 4, 0, 0}, {7, 0, 0, 0}}, 1, 1},
        Replace_Case{"ManySearchesLaterAnything", {{1, 9, 0, 0}, {200, 0, 0, 0}}, 1, 1},
        // After the age restarts, older scores look newer and give way only to depth.
        Replace_Case{"AfterAgeRestartShallower", {{251, 4, 0, 0}, {1, 3, 0, 0}}, 1, 0},
        Replace_Case{"AfterAgeRestartEqual", {{251, 4, 0, 0}, {1, 4, 0, 0}}, 1, 1},
        // Another position in the bucket meets the same rules.
        Replace_Case{"OtherPositionSameSearchShallower", {{5, 4, 0, 0}, {5, 3, 0, 1}}, 0, 0},
        Replace_Case{"OtherPositionSameSearchEqual", {{5, 4, 0, 0}, {5, 4, 0, 1}}, 1, 1},
        Replace_Case{"OtherPositionNextSearchShallower", {{5, 4, 0, 0}, {6, 3, 0, 1}}, 1, 0},
        Replace_Case{"OtherPositionOldReplaced", {{5, 4, 0, 0}, {8, 1, 0, 1}}, 1, 1},
        // A replacement records its own age and depth: the third store then meets them.
        Replace_Case{
            "ReplacementRecordsAgeAndDepth", {{5, 4, 0, 0}, {7, 1, 0, 1}, {7, 0, 0, 2}}, 1, 1},
        Replace_Case{"EqualDepthChainReplaces", {{5, 4, 0, 0}, {7, 1, 0, 1}, {7, 1, 0, 2}}, 2, 2},
        // The depth that counts is iteration depth less ply.
        Replace_Case{"RemainingDepthDecides", {{5, 6, 2, 0}, {5, 5, 0, 1}}, 1, 1},
        Replace_Case{"RemainingDepthKeeps", {{5, 6, 1, 0}, {5, 7, 3, 1}}, 0, 0}),
    [](const ::testing::TestParamInfo<Replace_Case> &info) { return info.param.name; });

TEST_F(Transposition, StoreHalvesFollowTheirOwnRules) {
    // The root stores move and score separately; a move kept against a shallower one does
    // not hold back the score, and the reverse.
    const uint64_t key = Key(0x0BADF00D, 3);
    const uint64_t b = Hash_Bucket(key);
    const uint32_t check = Hash_Check(key);
    search_age = 5;
    Hash_Store_Move(b, check, Some_Move(1), 6);
    search_age = 6;
    // The score is stored at age 6 while the move beside it still has age 5. If the two halves
    // shared one age, this store would make the move look current, and the shallower Some_Move(2)
    // would be turned away below.
    Hash_Store_Score(b, check, 10, BOUND_AT_MOST, 6);
    Hash_Store_Move(b, check, Some_Move(2), 1);       // new search: replaces
    Hash_Store_Score(b, check, 20, BOUND_AT_MOST, 1); // same search, shallower: kept
    EXPECT_EQ(Move_Held(key, {Some_Move(1), Some_Move(2)}), Some_Move(2));
    EXPECT_EQ(Score_Held(key), 10);
}

// --- Probes ---

struct Probe_Case {
    const char *name;
    // The side is a template argument of Hash_Probe and has to be known at compile time, so the
    // test turns this flag into one of two separate calls.
    bool white;
    int32_t score;
    Score_Bound bound;
    int32_t alpha;
    int32_t beta;
    int32_t expected;
};

void PrintTo(const Probe_Case &c, std::ostream *os) {
    *os << c.name;
}

class TranspositionProbe : public Transposition,
                           public ::testing::WithParamInterface<Probe_Case> {};

TEST_P(TranspositionProbe, AnswersOnlyOutsideTheWindow) {
    const Probe_Case &c = GetParam();
    const uint64_t key = Key(0x5EED5EED, 1234);
    // The entry has depth 4 and the probe asks for 4 - 0 = 4, so depth never causes a miss here.
    // Only score, bound and window decide.
    Hash_Store_Score(Hash_Bucket(key), Hash_Check(key), c.score, c.bound, 4);
    const int32_t got = c.white ? Hash_Probe<WHITE>(key, 0, 4, c.alpha, c.beta)
                                : Hash_Probe<BLACK>(key, 0, 4, c.alpha, c.beta);
    EXPECT_EQ(got, c.expected);
}

constexpr int32_t low = -9999999;
constexpr int32_t high = 9999999;

// For White, BOUND_AT_LEAST answers when the score is at or above beta, and the other two bounds
// only when it is strictly below alpha. Black mirrors this: at or below alpha, or strictly above
// beta. So 120 answers at beta 120, but -40 misses at alpha -40. In the "Ignores" cases the other
// limit alone would let the score through, and the result must still be a miss.
INSTANTIATE_TEST_SUITE_P(
    Windows, TranspositionProbe,
    ::testing::Values(
        Probe_Case{"WhiteCutoffAtLeastBeta", true, 120, BOUND_AT_LEAST, low, 100, 120},
        Probe_Case{"WhiteCutoffEqualBeta", true, 120, BOUND_AT_LEAST, low, 120, 120},
        Probe_Case{"WhiteCutoffBelowBeta", true, 120, BOUND_AT_LEAST, low, 150, hash_miss},
        Probe_Case{"WhiteCutoffIgnoresAlpha", true, 120, BOUND_AT_LEAST, 500, 150, hash_miss},
        Probe_Case{"WhiteBestBelowAlpha", true, -40, BOUND_AT_MOST, 0, high, -40},
        Probe_Case{"WhiteBestNotBelowAlpha", true, -40, BOUND_AT_MOST, -50, high, hash_miss},
        Probe_Case{"WhiteBestEqualAlpha", true, -40, BOUND_AT_MOST, -40, high, hash_miss},
        Probe_Case{"WhiteBestIgnoresBeta", true, -40, BOUND_AT_MOST, -50, -100, hash_miss},
        Probe_Case{"WhiteRaisedAlphaBelowAlpha", true, -40, BOUND_EXACT, 0, high, -40},
        Probe_Case{"WhiteRaisedAlphaNotBelow", true, -40, BOUND_EXACT, -50, high, hash_miss},
        Probe_Case{"BlackCutoffAtMostAlpha", false, -30, BOUND_AT_LEAST, 0, high, -30},
        Probe_Case{"BlackCutoffEqualAlpha", false, -30, BOUND_AT_LEAST, -30, high, -30},
        Probe_Case{"BlackCutoffAboveAlpha", false, -30, BOUND_AT_LEAST, -40, high, hash_miss},
        Probe_Case{"BlackCutoffIgnoresBeta", false, -30, BOUND_AT_LEAST, -40, -50, hash_miss},
        Probe_Case{"BlackBestAboveBeta", false, 80, BOUND_AT_MOST, low, 50, 80},
        Probe_Case{"BlackBestEqualBeta", false, 80, BOUND_AT_MOST, low, 80, hash_miss},
        Probe_Case{"BlackBestIgnoresAlpha", false, 80, BOUND_AT_MOST, 100, 90, hash_miss},
        Probe_Case{"BlackRaisedAlphaAboveBeta", false, 80, BOUND_EXACT, low, 50, 80}),
    [](const ::testing::TestParamInfo<Probe_Case> &info) { return info.param.name; });

struct Depth_Case {
    const char *name;
    uint8_t ply;
    uint8_t depth; // iteration depth of the probing search
    bool hit;
};

void PrintTo(const Depth_Case &c, std::ostream *os) {
    *os << c.name;
}

class TranspositionProbeDepth : public Transposition,
                                public ::testing::WithParamInterface<Depth_Case> {};

TEST_P(TranspositionProbeDepth, NeedsEnoughRemainingDepth) {
    const Depth_Case &c = GetParam();
    const uint64_t key = Key(0x7777AAAA, 99);
    // Stored by a search of depth 5 at ply 2: remaining depth 3.
    const Move_List list = List_Of({Some_Move(7)});
    Hash_Store(list, 0, key, 55, BOUND_AT_MOST, 5, 2);
    // Both windows let 55 through: for White it lies below alpha, and for Black above beta, as
    // -high is the same value as low. What is left to decide the result is the depth.
    EXPECT_EQ(Hash_Probe<WHITE>(key, c.ply, c.depth, high, low), c.hit ? 55 : hash_miss);
    EXPECT_EQ(Hash_Probe<BLACK>(key, c.ply, c.depth, low, -high), c.hit ? 55 : hash_miss);
}

// The entry is good for 5 - 2 = 3. At ply 1, depth 4 needs 3 and hits, while depth 5 needs 4 and
// misses. At ply 5 of depth 3 the difference is -2 and must count as no demand; wrapped into 8
// bits it would be 254, and the entry would be refused.
INSTANTIATE_TEST_SUITE_P(Depths, TranspositionProbeDepth,
                         ::testing::Values(Depth_Case{"NeedsThree", 0, 3, true},
                                           Depth_Case{"NeedsFour", 0, 4, false},
                                           Depth_Case{"NeedsThreeAtPlyOne", 1, 4, true},
                                           Depth_Case{"NeedsFourAtPlyOne", 1, 5, false},
                                           Depth_Case{"PlyBeyondDepthNeedsNothing", 5, 3, true}),
                         [](const ::testing::TestParamInfo<Depth_Case> &info) {
                             return info.param.name;
                         });

// The two check words differ in their last bit only and the bucket is the same, so the whole word
// has to be compared. The window would accept -70 for either side, and the final probe shows that
// the entry is really there.
TEST_F(Transposition, ProbeMissesAnotherPositionInTheBucket) {
    const uint64_t stored = Key(0x12345678, 500);
    const uint64_t other = Key(0x12345679, 500);
    Hash_Store_Score(Hash_Bucket(stored), Hash_Check(stored), -70, BOUND_AT_MOST, 2);
    EXPECT_EQ(Hash_Probe<WHITE>(other, 0, 0, high, low), hash_miss);
    EXPECT_EQ(Hash_Probe<BLACK>(other, 0, 0, high, low), hash_miss);
    EXPECT_EQ(Hash_Probe<WHITE>(stored, 0, 0, high, low), -70);
}

// Age matters when an entry is replaced, not when it is read: a score stored at age 1 still
// answers at age 200, given enough depth.
TEST_F(Transposition, ProbeIgnoresAge) {
    const uint64_t key = Key(0xCAFE0001, 8);
    search_age = 1;
    Hash_Store_Score(Hash_Bucket(key), Hash_Check(key), 33, BOUND_AT_MOST, 2);
    search_age = 200;
    EXPECT_EQ(Hash_Probe<WHITE>(key, 0, 2, high, low), 33);
}

// --- Clearing ---

TEST_F(Transposition, ClearEmptiesEveryBucket) {
    // Low words 0, 7 and 32767 pick the first bucket, one inside and the last, so a clear that
    // stops short at either end is noticed.
    const uint64_t keys[] = {Key(0xA0000001, 0), Key(0xA0000002, 7), Key(0xA0000003, 32767)};
    std::vector<Move> moves;
    search_age = 4;
    for (unsigned i = 0; i < 3; ++i) {
        moves.push_back(Some_Move(i + 1));
        const Move_List list = List_Of({moves.back()});
        Hash_Store(list, 0, keys[i], 10 * static_cast<int32_t>(i), BOUND_AT_LEAST, 9, 0);
    }
    Hash_Clear();
    for (const uint64_t key : keys) {
        EXPECT_EQ(Hash_Probe<WHITE>(key, 0, 0, high, low), hash_miss);
        EXPECT_EQ(Hash_Probe<BLACK>(key, 0, 0, low, high), hash_miss);
        EXPECT_EQ(Move_Held(key, moves), 0u);
    }
    // Cleared slots are empty to the stores: a shallower result of the same search now goes in.
    const Move_List list = List_Of({Some_Move(9)});
    Hash_Store(list, 0, keys[1], -5, BOUND_AT_MOST, 0, 0);
    EXPECT_EQ(Score_Held(keys[1]), -5);
    EXPECT_EQ(Move_Held(keys[1], {Some_Move(9)}), Some_Move(9));
}

// --- Hash_Move_First ---

struct Move_First_Case {
    const char *name;
    int stored;             // index of the list move stored for the position; -1: none listed
    bool same_position;     // the bucket holds this position rather than another one
    int count;              // moves the list holds
    int duplicate_of;       // index whose move is repeated at index 7, or -1
    std::vector<int> order; // expected entries, by former index
};

void PrintTo(const Move_First_Case &c, std::ostream *os) {
    *os << c.name;
}

class TranspositionMoveFirst : public Transposition,
                               public ::testing::WithParamInterface<Move_First_Case> {};

TEST_P(TranspositionMoveFirst, BringsTheStoredMoveForward) {
    const Move_First_Case &c = GetParam();
    std::vector<Move> moves;
    for (unsigned i = 0; i < 10; ++i)
        moves.push_back(Some_Move(i + 1));
    // The repeated move differs from its twin only in sort value: 970 at index 3 and 930 at index
    // 7. Comparing the sort values is what shows which of the two was moved.
    if (c.duplicate_of >= 0)
        moves[7] = moves[c.duplicate_of];
    const Move_List before = List_Of(moves);
    Move_List list = before;
    // Only the count is lowered; the entries past it stay in the array. With a count of 9, the
    // stored move sits at index 9, just outside the list, and must not be found.
    list.move_count = static_cast<uint8_t>(c.count);

    const uint64_t key = Key(0x00C0FFEE, 4321);
    // The other key shares bucket 4321 and differs in its check word, so the move is in the bucket
    // but belongs to another position. Some_Move(50) serves as the unlisted move, since the list
    // is made from 1 to 10.
    const uint64_t stored_key = c.same_position ? key : Key(0x00C0FFEF, 4321);
    const Move stored = c.stored >= 0 ? moves[c.stored] : Some_Move(50);
    Hash_Store_Move(Hash_Bucket(stored_key), Hash_Check(stored_key), stored, 3);
    Hash_Move_First(list, key);

    for (size_t i = 0; i < c.order.size(); ++i) {
        EXPECT_EQ(list.moves[i], before.moves[c.order[i]]) << "entry " << i;
        EXPECT_EQ(list.sort_values[i], before.sort_values[c.order[i]]) << "entry " << i;
    }
    EXPECT_EQ(list.move_count, c.count);
}

const std::vector<int> unchanged = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// The stored move is taken out and the entries before it each shift down one place, so the rest
// keep their order. From index 5 the result is 5, 0, 1, 2, 3, 4, 6; a swap would give 5, 1, 2, 3,
// 4, 0, 6.
INSTANTIATE_TEST_SUITE_P(
    Lists, TranspositionMoveFirst,
    ::testing::Values(
        Move_First_Case{"FromIndexFive", 5, true, 10, -1, {5, 0, 1, 2, 3, 4, 6, 7, 8, 9}},
        Move_First_Case{"FromLastIndex", 9, true, 10, -1, {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        Move_First_Case{"FromIndexOne", 1, true, 10, -1, {1, 0, 2, 3, 4, 5, 6, 7, 8, 9}},
        Move_First_Case{"AlreadyFirst", 0, true, 10, -1, unchanged},
        Move_First_Case{"NotInList", -1, true, 10, -1, unchanged},
        Move_First_Case{"OtherPositionsMove", 5, false, 10, -1, unchanged},
        Move_First_Case{"FirstOfTwoEqualMoves", 3, true, 10, 3, {3, 0, 1, 2, 4, 5, 6, 7, 8, 9}},
        Move_First_Case{"OnlyListedEntriesSearched", 9, true, 9, -1, unchanged}),
    [](const ::testing::TestParamInfo<Move_First_Case> &info) { return info.param.name; });

// --- Before the first uci there is no table ---

TEST(TranspositionWithoutTable, EveryOperationIsHarmless) {
    Hash_Release();
    // An assertion that ends the test, because with a table still in place the calls below would
    // check something else.
    ASSERT_EQ(hash_table, nullptr);
    search_age = 3;
    const uint64_t key = Key(0x0F0F0F0F, 17);
    const Move_List stored = List_Of({Some_Move(1), Some_Move(2)});
    Hash_Store(stored, 1, key, 40, BOUND_AT_MOST, 5, 0);
    Hash_Store_Move(Hash_Bucket(key), Hash_Check(key), Some_Move(2), 5);
    Hash_Store_Score(Hash_Bucket(key), Hash_Check(key), 40, BOUND_AT_LEAST, 5);
    Hash_Clear();
    EXPECT_EQ(Hash_Probe<WHITE>(key, 0, 0, high, low), hash_miss);
    EXPECT_EQ(Hash_Probe<BLACK>(key, 0, 0, low, high), hash_miss);
    EXPECT_EQ(Hash_Probe<WHITE>(0, 0, 0, high, low), hash_miss);
    // The move offered to the stores was the second entry, so if anything had been kept, it would
    // now come to the front.
    Move_List list = stored;
    Hash_Move_First(list, key);
    EXPECT_EQ(list.moves[0], Some_Move(1));
    EXPECT_EQ(list.moves[1], Some_Move(2));
    // This test has no fixture, so the shared age must be put back by hand.
    search_age = 0;
}

} // namespace
