// Move ordering (capture sort, killers) and the repetition test, on hand-made lists and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "board_test_helpers.h"
#include "search/move_ordering.h"
#include "search/principal_variation.h"
#include "search/search_internal.h"
#include "uci/uci.h"

namespace {

// Distinct move words; the fields only need to differ.
Move Capture(unsigned n) {
    return Pack_Move(PAWN, move_capture, n, 63 - n, QUEEN);
}
Move Quiet(unsigned n) {
    return Pack_Move(0, move_simple, n, 32 + n, KNIGHT);
}

struct Entry {
    Move move;
    int32_t value;
};

// Lays the moves out as the tested routines expect them: captures first, quiet moves behind, with
// words and sort values in parallel arrays. Two captures and three quiet moves give capture_count
// 2 and move_count 5. Callers must keep the total within the size of those arrays.
Move_List Make_List(const std::vector<Entry> &captures, const std::vector<Entry> &quiet) {
    Move_List list;
    std::memset(&list, 0, sizeof list);
    for (const Entry &e : captures) {
        list.moves[list.move_count] = e.move;
        list.sort_values[list.move_count] = e.value;
        ++list.move_count;
    }
    // Taken between the two loops, because move_count goes on growing with the quiet moves while
    // capture_count has to stop at the boundary.
    list.capture_count = list.move_count;
    for (const Entry &e : quiet) {
        list.moves[list.move_count] = e.move;
        list.sort_values[list.move_count] = e.value;
        ++list.move_count;
    }
    return list;
}

std::vector<Entry> Entries(const Move_List &list) {
    std::vector<Entry> entries;
    for (int i = 0; i < list.move_count; ++i)
        entries.push_back({list.moves[i], list.sort_values[i]});
    return entries;
}

// Lets gtest compare whole vectors of entries. The value counts too, so a routine that moved a
// word without its sort value would fail.
bool operator==(const Entry &a, const Entry &b) {
    return a.move == b.move && a.value == b.value;
}

void PrintTo(const Entry &e, std::ostream *os) {
    *os << "{" << std::hex << e.move << std::dec << ", " << e.value << "}";
}

// The search globals these routines read, cleared before and put back after each test.
class Search_Globals : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memcpy(saved_killer_1, killer_1, sizeof killer_1);
        std::memcpy(saved_killer_2, killer_2, sizeof killer_2);
        std::memcpy(saved_search_keys, search_keys, sizeof search_keys);
        std::memcpy(saved_game_keys, game_keys, sizeof game_keys);
        saved_game_move_count = game_move_count;
        std::memset(killer_1, 0, sizeof killer_1);
        std::memset(killer_2, 0, sizeof killer_2);
        // As the driver leaves them: every entry its own index, so no two are equal.
        for (int i = 0; i < PLY_TABLE_SIZE; ++i)
            search_keys[i] = static_cast<uint64_t>(i);
        // The offset keeps the filler game keys apart from the filler search keys: entry 3 is
        // 0x100003 here and 3 there. Without it, equal indices in the two tables would hold equal
        // keys.
        for (int i = 0; i < GAME_KEYS_SIZE; ++i)
            game_keys[i] = 0x100000ULL + static_cast<uint64_t>(i);
        game_move_count = 0;
    }
    // gtest runs this even when an ASSERT has ended the test body early, so the next test finds
    // the globals as they were before.
    void TearDown() override {
        std::memcpy(killer_1, saved_killer_1, sizeof killer_1);
        std::memcpy(killer_2, saved_killer_2, sizeof killer_2);
        std::memcpy(search_keys, saved_search_keys, sizeof search_keys);
        std::memcpy(game_keys, saved_game_keys, sizeof game_keys);
        game_move_count = saved_game_move_count;
    }

  private:
    // These copies must keep the element types and sizes of the globals. The memcpy calls take
    // their length from the global, so a global that grew alone would be written past the end of
    // its copy.
    Move saved_killer_1[PLY_TABLE_SIZE];
    Move saved_killer_2[PLY_TABLE_SIZE];
    uint64_t saved_search_keys[PLY_TABLE_SIZE];
    uint64_t saved_game_keys[GAME_KEYS_SIZE];
    uint16_t saved_game_move_count;
};

// --- Sort_Move_List ---------------------------------------------------------------------------

struct Sort_Case {
    // Becomes part of the gtest test name through the lambda at the instantiation, so it must be
    // unique among the cases and made of letters and digits.
    const char *name;
    std::vector<int32_t> capture_values; // capture i is Capture(i)
    std::vector<int> expected_order;     // indices of the input captures after the sort
};

void PrintTo(const Sort_Case &c, std::ostream *os) {
    *os << c.name;
}

class Sort_Captures : public ::testing::TestWithParam<Sort_Case> {};

TEST_P(Sort_Captures, OrdersCapturesHighestFirstAndLeavesQuietMoves) {
    const Sort_Case &c = GetParam();
    std::vector<Entry> captures;
    for (size_t i = 0; i < c.capture_values.size(); ++i)
        captures.push_back({Capture(static_cast<unsigned>(i)), c.capture_values[i]});
    // Quiet values out of order on purpose: the sort must not touch them.
    const std::vector<Entry> quiet = {{Quiet(1), 0}, {Quiet(2), 50}, {Quiet(3), 7}};
    Move_List list = Make_List(captures, quiet);

    Sort_Move_List(list);

    std::vector<Entry> expected;
    for (int i : c.expected_order)
        expected.push_back(captures[static_cast<size_t>(i)]);
    expected.insert(expected.end(), quiet.begin(), quiet.end());
    EXPECT_EQ(Entries(list), expected);
    EXPECT_EQ(list.capture_count, captures.size());
}

// TiesSecondNineFirst traced: place 0 takes 19 and then 59, which leaves 59, 9, 9, 19 with input
// indices 3, 0, 2, 1. Place 1 then trades its 9, index 0, for the 19 at the end, so index 0 lands
// behind index 2 and the order is 3, 1, 2, 0. A stable sort would give 3, 1, 0, 2 and fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sort_Captures,
    ::testing::Values(
        // The exchange sort carries the second of two equal values past the first.
        Sort_Case{"TiesSecondNineFirst", {9, 19, 9, 59}, {3, 1, 2, 0}},
        Sort_Case{"TiesSecondSevenFirst", {7, 5, 7, 8}, {3, 2, 0, 1}},
        Sort_Case{"AlreadySorted", {40, 30, 20}, {0, 1, 2}},
        Sort_Case{"Reversed", {1, 2, 3, 4}, {3, 2, 1, 0}}, Sort_Case{"SingleCapture", {5}, {0}},
        Sort_Case{"NoCaptures", {}, {}}),
    [](const ::testing::TestParamInfo<Sort_Case> &info) { return info.param.name; });

// The exchange sort written out step by step: swap entries i and j whenever i's value is the
// smaller.
void Exchange_Sort(std::vector<Entry> &entries) {
    // After pass i, place i holds the largest value of those from i on. The strict comparison
    // leaves equal values where they are; empty and one-entry lists cause no comparison at all.
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (entries[i].value < entries[j].value)
                std::swap(entries[i], entries[j]);
}

// Many lists of every length up to a crowded capture section, with few distinct values so that
// ties abound: the sort leaves exactly the order of the plain steps.
TEST(Sort_Captures_Random, SameOrderAsThePlainExchangeSort) {
    // A fixed seed, with remainders instead of library distributions, yields the same lists on
    // every run, so a failing round can be reproduced from its number.
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        const size_t count = round % 70;
        // With a spread from 1 to 12, the capture values are -3, 2, 7 and so on, up to 52 at most.
        // A spread of 1 makes them all tie at -3, and the negative value also shows whether the
        // comparison is signed.
        const int32_t spread = 1 + static_cast<int32_t>(random() % 12);
        std::vector<Entry> captures;
        for (size_t i = 0; i < count; ++i)
            captures.push_back({Capture(static_cast<unsigned>(i)),
                                static_cast<int32_t>(random() % spread) * 5 - 3});
        const std::vector<Entry> quiet = {{Quiet(1), 9}, {Quiet(2), 50}};
        Move_List list = Make_List(captures, quiet);
        Sort_Move_List(list);
        std::vector<Entry> expected = captures;
        Exchange_Sort(expected);
        expected.insert(expected.end(), quiet.begin(), quiet.end());
        ASSERT_EQ(Entries(list), expected) << "round " << round;
    }
}

// Bring_Forward against the plain steps on lists of every length, with repeated words, words
// that are absent, the empty word and every start position.
TEST(Bring_Forward_Random, SameListAsThePlainSteps) {
    std::mt19937 random(7);
    for (int round = 0; round < 5000; ++round) {
        const int count = round % 90;
        std::vector<Entry> entries;
        // At most 20 different words fill up to 89 places, so repeats are common. The random
        // values help to tell two entries with the same word apart.
        for (int i = 0; i < count; ++i)
            entries.push_back({Quiet(1 + static_cast<unsigned>(random() % 20)),
                               static_cast<int32_t>(random() % 1000)});
        Move_List list = Make_List({}, entries);
        // p may equal count, the place just behind the last entry, where nothing is left to search
        // and the list must stay as it is.
        const int p = count == 0 ? 0 : static_cast<int>(random() % (count + 1));
        // About one time in ten m is the empty word, and Quiet(21) to Quiet(24) never occur in the
        // list, so misses are tried as well as hits.
        const Move m = random() % 10 == 0 ? 0 : Quiet(1 + static_cast<unsigned>(random() % 24));
        Bring_Forward(list, m, p);
        std::vector<Entry> expected = entries;
        // Only the first match at or behind p moves; the entries between p and that match shift
        // back by one and keep their order. With p = 1 and words 3, 5, 7, 7, bringing 7 forward
        // gives 3, 7, 5, 7. A match in front of p is not looked at.
        for (int q = p; q < count; ++q) {
            if (expected[q].move != m)
                continue;
            const Entry moved = expected[q];
            expected.erase(expected.begin() + q);
            expected.insert(expected.begin() + p, moved);
            break;
        }
        ASSERT_EQ(Entries(list), expected) << "round " << round;
    }
}

// --- Order_Killers ----------------------------------------------------------------------------

struct Killer_Case {
    const char *name;
    std::vector<Move> captures;
    std::vector<Move> quiet;
    // The first killer is wanted at place start and the second at start + 1, even when the first
    // is not in the list. Zero stands for an empty slot.
    Move killer_1;
    Move killer_2;
    uint8_t start;
    std::vector<Move> expected;
};

void PrintTo(const Killer_Case &c, std::ostream *os) {
    *os << c.name;
}

// Search_Globals already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class Order_Killers_Cases : public Search_Globals,
                            public ::testing::WithParamInterface<Killer_Case> {};

TEST_P(Order_Killers_Cases, PullsKillersToTheirPlaces) {
    const Killer_Case &c = GetParam();
    // Captures get values of 100 or more and quiet moves 0, so a move pulled across the boundary
    // without its value is noticed in the loop below.
    std::vector<Entry> captures, quiet;
    for (Move m : c.captures)
        captures.push_back({m, 100 + static_cast<int32_t>(m & 0xFF)});
    for (Move m : c.quiet)
        quiet.push_back({m, 0});
    Move_List list = Make_List(captures, quiet);
    const uint8_t ply = 7;
    killer_1[ply] = c.killer_1;
    killer_2[ply] = c.killer_2;
    // Killers of other plies must not be used.
    killer_1[ply - 1] = killer_1[ply + 1] = c.quiet.empty() ? 0 : c.quiet.back();

    Order_Killers(list, c.start, ply);

    std::vector<Move> order;
    for (int i = 0; i < list.move_count; ++i) {
        order.push_back(list.moves[i]);
        // Each move keeps its own sort value.
        const bool is_capture =
            std::find(c.captures.begin(), c.captures.end(), list.moves[i]) != c.captures.end();
        EXPECT_EQ(list.sort_values[i],
                  is_capture ? 100 + static_cast<int32_t>(list.moves[i] & 0xFF) : 0)
            << "position " << i;
    }
    EXPECT_EQ(order, c.expected);
    EXPECT_EQ(list.move_count, c.captures.size() + c.quiet.size());
}

const Move c1 = Capture(1), c2 = Capture(2), c3 = Capture(3);
const Move q1 = Quiet(1), q2 = Quiet(2), q3 = Quiet(3), q4 = Quiet(4), q5 = Quiet(5);
const Move absent = Quiet(30);

// BehindTheBestCapture traced: from c1, c2, q1, q2, q3 with start 1, the first killer q3 goes to
// place 1, giving c1, q3, c2, q1, q2. The second killer q1 is then sought from place 2 on and
// lands there, giving c1, q3, q1, c2, q2. c1 stays in front because it lies before start.
INSTANTIATE_TEST_SUITE_P(
    Cases, Order_Killers_Cases,
    ::testing::Values(
        Killer_Case{"NoCapturesBothKillersToTheFront",
                    {},
                    {q1, q2, q3, q4, q5},
                    q4,
                    q2,
                    0,
                    {q4, q2, q1, q3, q5}},
        Killer_Case{
            "BehindTheBestCapture", {c1, c2}, {q1, q2, q3}, q3, q1, 1, {c1, q3, q1, c2, q2}},
        Killer_Case{"KillerAmongTheCaptures", {c1, c2, c3}, {q1}, c3, 0, 1, {c1, c3, c2, q1}},
        Killer_Case{"AbsentKillersAreIgnored", {c1}, {q1, q2}, absent, Quiet(31), 1, {c1, q1, q2}},
        Killer_Case{"EmptyKillersMatchNothing", {}, {q1, q2}, 0, 0, 0, {q1, q2}},
        // killer_2 is looked for from start + 1 on: one already at start stays there.
        Killer_Case{"SecondKillerAtStartStays", {}, {q1, q2, q3}, absent, q1, 0, {q1, q2, q3}},
        Killer_Case{
            "SecondKillerAloneGoesBehindStart", {}, {q1, q2, q3}, absent, q3, 0, {q1, q3, q2}},
        Killer_Case{"KillersAlreadyInPlace", {}, {q1, q2, q3}, q1, q2, 0, {q1, q2, q3}},
        Killer_Case{"KillersSwappedInPlace", {}, {q1, q2, q3}, q2, q1, 0, {q2, q1, q3}},
        Killer_Case{"KillerAtTheEnd", {}, {q1, q2, q3, q4, q5}, q5, 0, 0, {q5, q1, q2, q3, q4}}),
    [](const ::testing::TestParamInfo<Killer_Case> &info) { return info.param.name; });

// --- Update_Killers ---------------------------------------------------------------------------

struct Update_Case {
    const char *name;
    Move before_1, before_2;
    Move cutting_move;
    Move after_1, after_2;
};

void PrintTo(const Update_Case &c, std::ostream *os) {
    *os << c.name;
}

class Update_Killers_Cases : public Search_Globals,
                             public ::testing::WithParamInterface<Update_Case> {};

TEST_P(Update_Killers_Cases, KeepsTheTwoNewestDistinctMoves) {
    const Update_Case &c = GetParam();
    const uint8_t ply = 12;
    killer_1[ply] = c.before_1;
    killer_2[ply] = c.before_2;
    Move_List list = Make_List({{c1, 100}}, {{q1, 0}, {q2, 0}, {q3, 0}, {q4, 0}});
    int index = 0;
    // Update_Killers takes an index, so the case's word is looked up first. The loop has no bound
    // of its own: cutting_move has to be one of c1 and q1 to q4.
    while (list.moves[index] != c.cutting_move)
        ++index;

    Update_Killers(list, static_cast<uint8_t>(index), ply);

    EXPECT_EQ(killer_1[ply], c.after_1);
    EXPECT_EQ(killer_2[ply], c.after_2);
    // Only the node's own ply changes.
    for (int p = 0; p < PLY_TABLE_SIZE; ++p) {
        if (p == ply)
            continue;
        EXPECT_EQ(killer_1[p], 0u) << "ply " << p;
        EXPECT_EQ(killer_2[p], 0u) << "ply " << p;
    }
}

// A new move takes the first slot and the former first drops to the second: q1, q2 with q3 becomes
// q3, q1. The same shift covers a hit on the second slot, where q1, q2 with q2 becomes q2, q1. A
// hit on the first slot has to be left alone, since shifting would put q1 in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, Update_Killers_Cases,
    ::testing::Values(Update_Case{"IntoEmptySlots", 0, 0, q1, q1, 0},
                      Update_Case{"NewMovePushesTheOldestOut", q1, q2, q3, q3, q1},
                      Update_Case{"FirstKillerAgainChangesNothing", q1, q2, q1, q1, q2},
                      Update_Case{"SecondKillerMovesToTheFront", q1, q2, q2, q2, q1}),
    [](const ::testing::TestParamInfo<Update_Case> &info) { return info.param.name; });

// --- Is_Repetition ----------------------------------------------------------------------------

struct Repetition_Case {
    const char *name;
    uint8_t ply;
    uint16_t game_move_count;
    std::vector<int> equal_search_plies; // search_keys entries given the node's key
    std::vector<int> equal_game_moves;   // game_keys entries given the node's key
    bool expected;
};

void PrintTo(const Repetition_Case &c, std::ostream *os) {
    *os << c.name;
}

class Repetition_Cases : public Search_Globals,
                         public ::testing::WithParamInterface<Repetition_Case> {};

// A match counts at an even distance of at least four plies. Within the search that means ply - 4,
// ply - 6 and so on. Game key k lies ply + game_move_count - k plies back: for ply 3 and count 5,
// key 4 is 4 back and key 0 is 8 back, while keys 1, 3 and 5 are 7, 5 and 3 back and must not
// match.
TEST_P(Repetition_Cases, ComparesOnlyTheKeysFourOrMorePliesBackWithTheSameSideToMove) {
    const Repetition_Case &c = GetParam();
    // Differs from the filler keys set up by the fixture, so that only the entries a case lists
    // can match the node.
    const uint64_t key = 0xC0FFEE1234567890ULL;
    game_move_count = c.game_move_count;
    search_keys[c.ply] = key;
    for (int p : c.equal_search_plies)
        search_keys[p] = key;
    for (int k : c.equal_game_moves)
        game_keys[k] = key;
    EXPECT_EQ(Is_Repetition(c.ply), c.expected);
}

// DeepNodeIgnoresTheGame sets a limit on the distance rule: at ply 8 with count 10, game key 8 is
// 10 plies back, an even distance, and still must not match. At ply 3 the game keys do take part.
INSTANTIATE_TEST_SUITE_P(
    Cases, Repetition_Cases,
    ::testing::Values(
        Repetition_Case{"Ply4EqualToRoot", 4, 0, {0}, {}, true},
        Repetition_Case{"Ply2EqualToRootIsNot", 2, 0, {0}, {}, false},
        Repetition_Case{"Ply6EqualToPly2", 6, 0, {2}, {}, true},
        Repetition_Case{"Ply6EqualToRoot", 6, 0, {0}, {}, true},
        Repetition_Case{"Ply6TwoPliesBackIsNot", 6, 0, {4}, {}, false},
        Repetition_Case{"Ply6OddDistanceIsNot", 6, 0, {1, 3, 5}, {}, false},
        Repetition_Case{"Ply5EqualToPly1", 5, 0, {1}, {}, true},
        Repetition_Case{"Ply5ComparesPly1Only", 5, 10, {0, 2, 3, 4}, {0, 2, 4, 6, 8}, false},
        Repetition_Case{"DeepNodeIgnoresTheGame", 8, 10, {}, {0, 2, 4, 6, 8, 9}, false},
        Repetition_Case{"Ply100ReachesBackToTheRoot", 100, 0, {0}, {}, true},
        Repetition_Case{"Ply2GameCount2ComparesGameKey0", 2, 2, {}, {0}, true},
        Repetition_Case{"Ply2GameCount2IgnoresGameKey1", 2, 2, {0}, {1}, false},
        Repetition_Case{"Ply1GameCount2ComparesNothing", 1, 2, {0}, {0, 1, 2}, false},
        Repetition_Case{"Ply3GameCount5ComparesKey0", 3, 5, {}, {0}, true},
        Repetition_Case{"Ply3GameCount5ComparesKey4", 3, 5, {}, {4}, true},
        Repetition_Case{"Ply3GameCount5SkipsOddKeys", 3, 5, {0}, {1, 3, 5}, false},
        Repetition_Case{"Ply1LongGame", 1, 300, {}, {1}, true},
        Repetition_Case{"NothingEqual", 4, 20, {}, {}, false}),
    [](const ::testing::TestParamInfo<Repetition_Case> &info) { return info.param.name; });

// --- Find_Known_Moves ---------------------------------------------------------------------------

// Both orders of one node, its moves as text.
std::string Order_Text(const Move_List &list) {
    std::string out;
    for (int i = 0; i < list.move_count; ++i)
        out += board_test::Text(list.moves[i]) + " ";
    return out;
}

// Builds the order of one node twice. The staged list goes through Find_Known_Moves first and
// hands its sorted_steps to Order_Moves; the whole list goes straight to Order_Moves with 0. It
// returns void because the ASSERT macros need that, and a failed one leaves only this function, so
// the caller's loops go on.
template <Side S>
void Expect_Known_Moves_Open_The_Order(const Board_Position &p, Move table_move, uint8_t ply,
                                       std::vector<int> &found) {
    Move_List staged;
    Generate_Captures<S>(staged, p);
    const Known_Moves known = Find_Known_Moves<S>(staged, p, table_move, ply);
    // known.at holds indices into staged as it stands now, so the words are copied before
    // Order_Moves rearranges the list.
    std::vector<Move> first;
    for (int k = 0; k < known.count; ++k)
        first.push_back(staged.moves[known.at[k]]);
    Order_Moves<S>(staged, p, ply, table_move, known.sorted_steps);

    Move_List whole;
    Generate_Captures<S>(whole, p);
    Order_Moves<S>(whole, p, ply, table_move, 0);

    ASSERT_EQ(Order_Text(staged), Order_Text(whole)) << board_test::Fen_Of(p);
    for (int k = 0; k < known.count; ++k)
        ASSERT_EQ(board_test::Text(first[k]), board_test::Text(whole.moves[k]))
            << "known move " << k << " in " << board_test::Fen_Of(p);
    ++found[known.count];
}

// The moves found before the quiet moves are generated are the first moves of the whole order,
// and ordering the rest afterwards gives the whole order: with no table move, with one from the
// list and with one the list lacks, and with killers from the list, from elsewhere, or none.
TEST_F(Search_Globals, KnownMovesOpenTheWholeOrder) {
    board_test::Ensure_Hash_Keys();
    std::mt19937 random(21);
    std::vector<int> found(4, 0);
    // Holds the empty word for the first position and afterwards the moves of the one handled just
    // before, which supplies words the current list may lack.
    std::vector<Move> elsewhere = {0};
    const uint8_t ply = 7;
    for (const Board_Position &position : board_test::Random_Game_Positions(22, 40, 60)) {
        for (const Board_Position &p : {position, board_test::Mirrored(position)}) {
            const Move_List list = board_test::Generate(p);
            std::vector<Move> pool(list.moves, list.moves + list.move_count);
            pool.insert(pool.end(), elsewhere.begin(), elsewhere.end());
            for (int trial = 0; trial < 4; ++trial) {
                const Move table_move = trial < 2 ? 0 : pool[random() % pool.size()];
                killer_1[ply] = pool[random() % pool.size()];
                // Draws again while both slots hold the same move, a state the Update_Killers
                // cases rule out; two empty slots are allowed.
                do {
                    killer_2[ply] = pool[random() % pool.size()];
                } while (killer_2[ply] == killer_1[ply] && killer_1[ply] != 0);
                if (p.colour_move == 1)
                    Expect_Known_Moves_Open_The_Order<WHITE>(p, table_move, ply, found);
                else
                    Expect_Known_Moves_Open_The_Order<BLACK>(p, table_move, ply, found);
            }
            elsewhere.assign(list.moves, list.moves + list.move_count);
        }
    }
    // Every number of known moves came up often.
    for (int count = 0; count <= 3; ++count)
        EXPECT_GT(found[count], 200) << count << " known moves";
}

} // namespace
