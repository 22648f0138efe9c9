// Single search nodes called directly: the last ply of the ply tables, the key the null move
// hands to its child, a search cut short by a stop, and the search's own make and unmake.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <unistd.h>

#include "board/hash_keys.h"
#include "board_test_helpers.h"
#include "eval/evaluate.h"
#include "hash/transposition.h"
#include "io/input.h"
#include "make/make_move.h"
#include "make/self_check.h"
#include "movegen/movegen.h"
#include "search/move_ordering.h"
#include "search/principal_variation.h"
#include "search/search_internal.h"
#include "search/search_make.h"
#include "uci/uci.h"

namespace {

using board_test::From_Fen;

class Search_Node : public ::testing::Test {
  protected:
    void SetUp() override {
        // Real keys, drawn once for the whole test program.
        if (hash_white_piece[PAWN][0] == 0)
            Init_Hash_Keys();
        if (hash_table == nullptr) {
            Hash_Init();
            allocated_table = true;
        }
        // The poll must find an input that never holds a line.
        ASSERT_EQ(pipe(quiet_input), 0);
        Input_Use_Descriptor(quiet_input[0]);
        saved_game_move_count = game_move_count;
        game_move_count = 0;
        Reset_Search_State();
    }
    void TearDown() override {
        search_deadline_clock = -1;
        stop_search = 0;
        poll_counter = 0;
        game_move_count = saved_game_move_count;
        Input_Use_Descriptor(0);
        close(quiet_input[0]);
        close(quiet_input[1]);
        if (allocated_table)
            Hash_Release();
    }

    // What the driver sets up before a search, with an empty table.
    static void Reset_Search_State() {
        Hash_Clear();
        search_age = 1;
        stop_search = 0;
        poll_counter = 0;
        time_limit = 0;
        search_deadline_clock = -1;
        node_count = 0;
        root_node_count = 0;
        std::memset(killer_1, 0, sizeof killer_1);
        std::memset(killer_2, 0, sizeof killer_2);
        for (int i = 0; i < PLY_TABLE_SIZE; ++i)
            search_keys[i] = static_cast<uint64_t>(i);
    }

    static bool Table_Is_Empty() {
        for (uint64_t b = 0; b <= hash_mask; ++b)
            if (hash_table[b].move_check != 0 || hash_table[b].score_check != 0)
                return false;
        return true;
    }

    int quiet_input[2] = {-1, -1};
    uint16_t saved_game_move_count = 0;
    bool allocated_table = false;
};

// Runs f with standard output thrown away (the root writes its report lines).
template <typename F> void Quietly(F f) {
    std::fflush(stdout);
    const int saved = dup(1);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    f();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null_fd);
}

// --- The last ply -----------------------------------------------------------------------------

struct Last_Ply_Case {
    const char *name;
    const char *fen; // the side to move can win material with a capture
};

void PrintTo(const Last_Ply_Case &c, std::ostream *os) {
    *os << c.name;
}

class Last_Ply : public Search_Node, public ::testing::WithParamInterface<Last_Ply_Case> {};

TEST_P(Last_Ply, QuiescenceAtPly100TakesTheStaticScoreAndEndsTheLine) {
    Board_Position p = From_Fen(GetParam().fen);
    const bool white = p.colour_move == 1;
    const int32_t stand = Static_Score(p);
    const int32_t at_99 = white ? Quiescence<WHITE>(p, -SCORE_INFINITE, SCORE_INFINITE, 99, true)
                                : Quiescence<BLACK>(p, -SCORE_INFINITE, SCORE_INFINITE, 99, true);
    // One ply earlier the capture is still searched, so the two must differ.
    EXPECT_NE(at_99, stand);
    const int32_t at_100 = white ? Quiescence<WHITE>(p, -SCORE_INFINITE, SCORE_INFINITE, 100, true)
                                 : Quiescence<BLACK>(p, -SCORE_INFINITE, SCORE_INFINITE, 100, true);
    EXPECT_EQ(at_100, stand);
    EXPECT_EQ(principal_variation.pv_length, 100);
    EXPECT_EQ(principal_variation.score_move, stand);
}

TEST_P(Last_Ply, MainSearchAtPly99ScoresEveryReplyByItsStaticScore) {
    Board_Position p = From_Fen(GetParam().fen);
    const bool white = p.colour_move == 1;
    const Board_Position before = p;

    // The expected value: the best static score one move on.
    Move_List list;
    Generate_All_Moves(list, p);
    bool any = false;
    int32_t expected = 0;
    for (int i = 0; i < list.move_count; ++i) {
        const uint8_t index = static_cast<uint8_t>(i);
        Undo_Record undo;
        bool legal;
        if (white) {
            Make_Move<WHITE>(p, list, index, undo);
            legal = King_Attacked<WHITE>(p) == 0;
        } else {
            Make_Move<BLACK>(p, list, index, undo);
            legal = King_Attacked<BLACK>(p) == 0;
        }
        if (legal) {
            // Counted afresh: the plain make leaves the search's minor-piece balance alone.
            const int32_t s = Evaluate(p) + p.value_white_material - p.value_black_material;
            if (!any || (white ? s > expected : s < expected))
                expected = s;
            any = true;
        }
        if (white)
            Unmake_Move<WHITE>(p, undo, list, index);
        else
            Unmake_Move<BLACK>(p, undo, list, index);
    }
    ASSERT_TRUE(any);

    search_keys[99] = p.hash_key;
    const int32_t v = white ? Search<WHITE>(p, -SCORE_INFINITE, SCORE_INFINITE, 105, 99,
                                            move_simple, Pv_Node(false, false))
                            : Search<BLACK>(p, -SCORE_INFINITE, SCORE_INFINITE, 105, 99,
                                            move_simple, Pv_Node(false, false));
    EXPECT_EQ(v, expected);
    EXPECT_EQ(principal_variation.pv_length, 100);
    EXPECT_EQ(principal_variation.score_move, expected);
    EXPECT_TRUE(Same_Position(p, before));
}

INSTANTIATE_TEST_SUITE_P(
    Colours, Last_Ply,
    ::testing::Values(
        Last_Ply_Case{"White", "r1bqkbnr/pppp1ppp/2n5/3Qp3/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 2 3"},
        Last_Ply_Case{"Black",
                      "rnb1k1nr/pppp1ppp/8/2b1p3/2B1Pq2/8/PPPP1PPP/RNBQK1NR b KQkq - 2 3"}),
    [](const ::testing::TestParamInfo<Last_Ply_Case> &info) { return info.param.name; });

// --- The null move's key ----------------------------------------------------------------------

struct Null_Case {
    const char *name;
    const char *fen; // the side to move is a queen against a rook down: passing never suffices
    int32_t alpha;   // a null window at which a false draw would make the null move succeed
};

void PrintTo(const Null_Case &c, std::ostream *os) {
    *os << c.name;
}

class Null_Move_Key : public Search_Node, public ::testing::WithParamInterface<Null_Case> {};

// Searches the node at ply 5 with eleven plies of horizon (null move, and the verification,
// allowed), with `stale` left in the child's key slot.
struct Node_Result {
    int32_t value;
    uint64_t nodes;
};

Node_Result Search_With_Stale_Child_Key(Board_Position &p, int32_t alpha, uint64_t stale) {
    const uint8_t ply = 5;
    search_keys[ply] = p.hash_key;
    search_keys[ply - 3] = 0xDEC0DED0DEC0DEULL;
    search_keys[ply + 1] = stale;
    const int32_t v =
        p.colour_move == 1
            ? Search<WHITE>(p, alpha, alpha + 1, 11, ply, move_simple, Non_Pv_Node(false, false))
            : Search<BLACK>(p, alpha, alpha + 1, 11, ply, move_simple, Non_Pv_Node(false, false));
    return {v, node_count};
}

TEST_P(Null_Move_Key, ChildSeesTheKeyAfterTheNullMoveNotAStaleOne) {
    const Null_Case &c = GetParam();
    Board_Position p = From_Fen(c.fen);

    // A stale key equal to one four plies back would be a false repetition for the null child.
    const Node_Result with_repeating_stale =
        Search_With_Stale_Child_Key(p, c.alpha, 0xDEC0DED0DEC0DEULL);
    Reset_Search_State();
    const Node_Result with_unique_stale =
        Search_With_Stale_Child_Key(p, c.alpha, 0x5EED5EED5EEDULL);

    EXPECT_EQ(with_repeating_stale.value, with_unique_stale.value);
    EXPECT_EQ(with_repeating_stale.nodes, with_unique_stale.nodes);
    // The side to move is lost: the node fails on the far side of the window, never at a draw.
    if (p.colour_move == 1) {
        EXPECT_LE(with_unique_stale.value, c.alpha);
    } else {
        EXPECT_GE(with_unique_stale.value, c.alpha + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Colours, Null_Move_Key,
    ::testing::Values(Null_Case{"White", "4k3/8/8/3q4/8/8/8/R3K3 w - - 0 1", -1},
                      Null_Case{"Black", "r3k3/8/8/8/3Q4/8/8/4K3 b - - 0 1", 0}),
    [](const ::testing::TestParamInfo<Null_Case> &info) { return info.param.name; });

// --- A search cut short -----------------------------------------------------------------------

class Stopped_Search : public Search_Node, public ::testing::WithParamInterface<const char *> {
  protected:
    // The first horizon entry polls and finds the search's time over.
    static void Arm_Stop_At_First_Poll() {
        poll_counter = 50001;
        search_deadline_clock = 0;
    }
};

TEST_P(Stopped_Search, MainSearchReturnsZeroAndStoresNothing) {
    Board_Position p = From_Fen(GetParam());
    search_keys[1] = p.hash_key;
    Arm_Stop_At_First_Poll();
    const int32_t v = p.colour_move == 1 ? Search<WHITE>(p, -SCORE_INFINITE, SCORE_INFINITE, 5, 1,
                                                         move_simple, Pv_Node(false, false))
                                         : Search<BLACK>(p, -SCORE_INFINITE, SCORE_INFINITE, 5, 1,
                                                         move_simple, Pv_Node(false, false));
    EXPECT_EQ(stop_search, 1);
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(Table_Is_Empty());
    for (int i = 0; i < PLY_TABLE_SIZE; ++i) {
        EXPECT_EQ(killer_1[i], 0u) << "ply " << i;
        EXPECT_EQ(killer_2[i], 0u) << "ply " << i;
    }
}

TEST_P(Stopped_Search, RootKeepsNoMoveWhoseSearchWasCutShort) {
    Board_Position p = From_Fen(GetParam());
    const Board_Position before = p;
    search_keys[0] = p.hash_key;
    Move_List list;
    Generate_All_Moves(list, p);
    Arm_Stop_At_First_Poll();
    Quietly([&] {
        if (p.colour_move == 1)
            Root_Search<WHITE>(p, list, 4);
        else
            Root_Search<BLACK>(p, list, 4);
    });
    EXPECT_EQ(stop_search, 1);
    EXPECT_FALSE(root_best_found);
    EXPECT_TRUE(Table_Is_Empty());
    EXPECT_TRUE(Same_Position(p, before));
}

INSTANTIATE_TEST_SUITE_P(
    Positions, Stopped_Search,
    ::testing::Values("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
                      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 3"),
    [](const ::testing::TestParamInfo<const char *> &info) {
        return std::string(std::strstr(info.param, " w ") != nullptr ? "White" : "Black");
    });

// Every move of positions from random games, promotions, castling and en passant among them: the
// balance the search keeps is the one counted afresh, the kept evaluation is the whole one, and
// unmake gives back the record as it was.
template <Side S> void Check_Search_Moves(Board_Position p) {
    Move_List list;
    Generate_All_Moves(list, p);
    const Board_Position before = p;
    for (int i = 0; i < list.move_count; ++i) {
        const uint8_t index = static_cast<uint8_t>(i);
        Search_Undo undo;
        Search_Make_Move<S>(p, list, index, undo);
        ASSERT_EQ(p.minor_square_balance, Minor_Square_Balance(p))
            << board_test::Text(list.moves[i]);
        ASSERT_EQ(Evaluate_Kept(p), Evaluate(p)) << board_test::Text(list.moves[i]);
        Search_Unmake_Move<S>(p, undo, list, index);
        ASSERT_TRUE(Same_Position(p, before)) << board_test::Text(list.moves[i]);
    }
}

TEST(Search_Make, KeepsTheMinorSquareBalanceOfEveryMove) {
    board_test::Ensure_Hash_Keys();
    int minor_changes = 0;
    for (Board_Position p : board_test::Random_Game_Positions(17, 60, 80)) {
        // The games are walked with the plain make, which leaves the balance alone.
        p.minor_square_balance = Minor_Square_Balance(p);
        if (p.colour_move == 1)
            Check_Search_Moves<WHITE>(p);
        else
            Check_Search_Moves<BLACK>(p);
        if (::testing::Test::HasFatalFailure())
            return;
        minor_changes += p.minor_square_balance != 0;
    }
    // The games reach positions where the minor pieces stand unevenly.
    EXPECT_GT(minor_changes, 100);
}

// The early bucket loads are aimed right: for a move that neither castles, promotes, takes en
// passant, opens en passant nor gives up a castling right, the guessed key is the child's key.
template <Side S> int Check_Key_Guesses(Board_Position p) {
    Move_List list;
    Generate_All_Moves(list, p);
    int checked = 0;
    for (int i = 0; i < list.move_count; ++i) {
        const Move m = list.moves[i];
        const unsigned type = Move_Type_Of(m);
        const bool double_step = Moving_Kind(m) == PAWN && (From_Square(m) ^ To_Square(m)) == 16;
        if ((type != move_simple && type != move_capture) || double_step ||
            Rights_Lost(From_Square(m), To_Square(m)) != 0)
            continue;
        const uint8_t index = static_cast<uint8_t>(i);
        const uint64_t guess = Child_Key_Guess<S>(p, m);
        const uint64_t key = p.hash_key;
        Search_Undo undo;
        Search_Make_Move<S>(p, list, index, undo);
        Hash_Key_After_Move<S>(list, index, p, undo.record);
        EXPECT_EQ(guess, p.hash_key) << board_test::Text(m);
        Search_Unmake_Move<S>(p, undo, list, index);
        p.hash_key = key;
        ++checked;
    }
    return checked;
}

TEST(Child_Key_Guess, IsTheChildsKeyForOrdinaryMoves) {
    board_test::Ensure_Hash_Keys();
    int checked = 0;
    for (Board_Position p : board_test::Random_Game_Positions(23, 40, 60)) {
        // The games are walked with the plain make, which leaves the key alone.
        Hash_Key_From_Scratch(p);
        checked += p.colour_move == 1 ? Check_Key_Guesses<WHITE>(p) : Check_Key_Guesses<BLACK>(p);
    }
    EXPECT_GT(checked, 1000);
}

} // namespace
