// Make, unmake and the incremental key: single moves whose effects are easy to get wrong, and
// a walk over varied positions in which every move must be taken back exactly.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "board_test_helpers.h"

using namespace board_test;

namespace {

// Sets each of the four flags to 1 or 0 by whether its letter occurs in the text, so a right that
// is not named is cleared: "Kk" leaves K and k at 1 and Q and q at 0, and "-" clears all four. The
// hash key is not touched, so a caller that needs it to match must work it out again afterwards.
void Set_Rights(Board_Position &p, const std::string &rights) {
    p.castling_K = rights.find('K') != std::string::npos;
    p.castling_Q = rights.find('Q') != std::string::npos;
    p.castling_k = rights.find('k') != std::string::npos;
    p.castling_q = rights.find('q') != std::string::npos;
}

// One move with the whole state expected after it. The cases below fill the fields by position, so
// a field that is added or moved here shifts the values in the whole table.
struct Make_Case {
    // Also serves as the test's name suffix, so it must be unique and made of letters and digits,
    // as GoogleTest asks of parameter names.
    const char *name;
    const char *fen;
    const char *rights_forced;      // nullptr: the FEN's
    // Any value from 0 up replaces the sum that the FEN gave, and 0 is a real setting:
    // MaterialWraps starts Black at 0 although a black knight stands on the board.
    int white_before, black_before; // -1: counted from the board
    const char *move;
    const char *board_after; // placement field
    int white_after, black_after;
    const char *rights_after;
    // Expected en passant flag, then file and rank counted from 0: e3 is 4, 2 and d6 is 3, 5. With
    // the flag at 0 the coordinates are still compared, because make leaves old ones in place.
    int passage_yes, passage_x, passage_y;
    // What make must save: the state before the move, not after it. The en passant flag, file and
    // rank come first, then White's two castling rights, Black's two, and last the side that
    // moved. {1, 4, 2, 1, 1, 1, 1, 0} is a target on e3, all rights, Black moving.
    Undo_Record undo;
};

// GoogleTest finds this overload by the argument's type and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const Make_Case &c, std::ostream *os) {
    *os << c.name;
}

class MakeMove : public ::testing::TestWithParam<Make_Case> {};

// Prepares a position, makes one listed move and compares the result with a position built from
// the case, then checks the undo record, the incremental key and the way back. The order matters:
// the key update needs the board after the move together with the undo record, and unmake comes
// last.
TEST_P(MakeMove, ChangesExactlyWhatTheMoveChangesAndUnmakeRestores) {
    Ensure_Hash_Keys();
    const Make_Case &c = GetParam();
    Board_Position p = From_Fen(c.fen);
    if (c.rights_forced != nullptr) {
        Set_Rights(p, c.rights_forced);
        // The key from the FEN still holds the FEN's own rights. Without this recount the
        // incremental key would start out wrong and differ from the key from scratch at the end,
        // though make had done nothing wrong.
        Hash_Key_From_Scratch(p);
    }
    // Sums that do not match the board show that make adds and subtracts on what it finds instead
    // of recounting.
    if (c.white_before >= 0)
        p.value_white_material = static_cast<uint16_t>(c.white_before);
    if (c.black_before >= 0)
        p.value_black_material = static_cast<uint16_t>(c.black_before);
    // A marker value in a field that make and unmake must leave alone; it is expected unchanged in
    // both comparisons below.
    p.saved_opponent_piece = 0xC3C3;
    // Taken after all the overrides above, so that unmake is held to the forced rights and sums
    // and not to what the FEN gave.
    const Board_Position before = p;
    const Move_List list = Generate(p);
    const int i = Find(list, c.move);
    // Has to stop the test, since a negative index would be used on the move list below.
    ASSERT_GE(i, 0) << c.move;

    Undo_Record undo;
    // Filled with a pattern that is neither 0 nor 1, so that a field which make forgets to write
    // reads as 0xEE and cannot match an expected value by luck.
    std::memset(&undo, 0xEE, sizeof undo);
    Make(p, list, i, undo);

    // The FEN reader supplies the piece placement alone; the side, en passant state, rights, key
    // and sums it sets are replaced by the lines that follow.
    Board_Position expected = From_Fen(std::string(c.board_after) + " w - - 0 1");
    // The side to move is 1 for White and 0 for Black, so the exclusive or with 1 passes the turn.
    expected.colour_move = before.colour_move ^ 1;
    expected.taking_passage_yes = static_cast<uint8_t>(c.passage_yes);
    expected.taking_passage_x = static_cast<uint8_t>(c.passage_x);
    expected.taking_passage_y = static_cast<uint8_t>(c.passage_y);
    Set_Rights(expected, c.rights_after);
    expected.hash_key = before.hash_key; // make leaves the key to its caller
    // The sums are 16 bits wide and wrap modulo 65536. PromotionWrapsBack gives 65500 - 100 + 1200
    // = 66600, stored as 1064; MaterialWraps gives 0 - 400, stored as 65136;
    // PassageCaptureFromStaleSum gives 50 - 100, stored as 65486.
    expected.value_white_material = static_cast<uint16_t>(c.white_after);
    expected.value_black_material = static_cast<uint16_t>(c.black_after);
    expected.saved_opponent_piece = before.saved_opponent_piece;
    EXPECT_EQ(Differences(p, expected), "") << "rights " << Rights(p);
    // Compared field by field with the state before the move. In KingCaptureClearsOwnRights White
    // has lost both rights on the board, yet the record must still hold all four, or unmake could
    // not give them back.
    EXPECT_EQ(undo.taking_passage_yes, c.undo.taking_passage_yes);
    EXPECT_EQ(undo.taking_passage_x, c.undo.taking_passage_x);
    EXPECT_EQ(undo.taking_passage_y, c.undo.taking_passage_y);
    EXPECT_EQ(undo.castling_Q, c.undo.castling_Q);
    EXPECT_EQ(undo.castling_K, c.undo.castling_K);
    EXPECT_EQ(undo.castling_q, c.undo.castling_q);
    EXPECT_EQ(undo.castling_k, c.undo.castling_k);
    EXPECT_EQ(undo.colour_move, c.undo.colour_move);

    // Make has already passed the turn, so the side that moved is taken from the earlier copy. At
    // this point the position still carries the old key, which is what the update starts from.
    Key_After_Move(before.colour_move, list, i, p, undo);
    // The recount overwrites the key of the position it is given, so it works on a copy and the
    // incremental result stays available for the comparison.
    Board_Position scratch = p;
    Hash_Key_From_Scratch(scratch);
    EXPECT_EQ(p.hash_key, scratch.hash_key);

    Unmake(p, undo, list, i);
    // The key was moved on after make, and putting it back is the caller's part, so the old one is
    // restored before the comparison; the other fields have to come back through unmake.
    p.hash_key = before.hash_key;
    EXPECT_EQ(Differences(p, before), "");
}

// Each side's material here is 4800: eight pawns at 100, two knights and two bishops at 400, two
// rooks at 600 and a queen at 1200. The king adds nothing.
constexpr const char *initial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Kings and rooks at home with nothing between them: both castlings are open to each side, and the
// a and h files are clear from rook to rook. Each side's material is 1200, the two rooks.
constexpr const char *corners_w = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char *corners_b = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";

// The cases cover en passant, castling rights, captures, promotions and sums that wrap. Two
// results are easy to get wrong. After a7a6 with a target on e3 the flag drops to 0 but the
// coordinates stay 4, 2. After a1a8 takes a rook, White loses Q because its rook left a1 and Black
// loses q because a8 was entered, which leaves "Kk" and sums of 1200 and 600.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakeMove,
    ::testing::Values(Make_Case{"DoublePushOpensPassage",
                                initial,
                                nullptr,
                                -1,
                                -1,
                                "e2e4",
                                "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR",
                                4800,
                                4800,
                                "KQkq",
                                1,
                                4,
                                2,
                                {0, 0, 0, 1, 1, 1, 1, 1}},
                      Make_Case{"SinglePushKeepsPassageSquare",
                                "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                                nullptr,
                                -1,
                                -1,
                                "a7a6",
                                "rnbqkbnr/1ppppppp/p7/8/4P3/8/PPPP1PPP/RNBQKBNR",
                                4800,
                                4800,
                                "KQkq",
                                0,
                                4,
                                2,
                                {1, 4, 2, 1, 1, 1, 1, 0}},
                      Make_Case{"BlackDoublePushOpensPassage",
                                "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                                nullptr,
                                -1,
                                -1,
                                "d7d5",
                                "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR",
                                4800,
                                4800,
                                "KQkq",
                                1,
                                3,
                                5,
                                {1, 4, 2, 1, 1, 1, 1, 0}},
                      Make_Case{"KingCaptureClearsOwnRights",
                                "r3k2r/8/8/8/8/8/4p3/R3K2R w KQkq - 0 1",
                                nullptr,
                                -1,
                                -1,
                                "e1e2",
                                "r3k2r/8/8/8/8/8/4K3/R6R",
                                1200,
                                1200,
                                "kq",
                                0,
                                0,
                                0,
                                {0, 0, 0, 1, 1, 1, 1, 1}},
                      Make_Case{"KingStepWithoutRights",
                                "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
                                nullptr,
                                -1,
                                -1,
                                "e1d1",
                                "4k3/8/8/8/8/8/8/3K4",
                                0,
                                0,
                                "-",
                                0,
                                0,
                                0,
                                {0, 0, 0, 0, 0, 0, 0, 1}},
                      Make_Case{"RookTakesRookOnA8",
                                corners_w,
                                nullptr,
                                -1,
                                -1,
                                "a1a8",
                                "R3k2r/8/8/8/8/8/8/4K2R",
                                1200,
                                600,
                                "Kk",
                                0,
                                0,
                                0,
                                {0, 0, 0, 1, 1, 1, 1, 1}},
                      Make_Case{"BlackRookTakesRookOnH1",
                                corners_b,
                                nullptr,
                                -1,
                                -1,
                                "h8h1",
                                "r3k3/8/8/8/8/8/8/R3K2r",
                                600,
                                1200,
                                "Qq",
                                0,
                                0,
                                0,
                                {0, 0, 0, 1, 1, 1, 1, 0}},
                      Make_Case{"RookLeavesH1",
                                corners_w,
                                nullptr,
                                -1,
                                -1,
                                "h1h2",
                                "r3k2r/8/8/8/8/8/7R/R3K3",
                                1200,
                                1200,
                                "Qkq",
                                0,
                                0,
                                0,
                                {0, 0, 0, 1, 1, 1, 1, 1}},
                      Make_Case{"BlackRookLeavesA8",
                                corners_b,
                                nullptr,
                                -1,
                                -1,
                                "a8a7",
                                "4k2r/r7/8/8/8/8/8/R3K2R",
                                1200,
                                1200,
                                "KQk",
                                0,
                                0,
                                0,
                                {0, 0, 0, 1, 1, 1, 1, 0}},
                      Make_Case{"WhiteCastlesKingSide",
                                corners_w,
                                nullptr,
                                -1,
                                -1,
                                "e1g1",
                                "r3k2r/8/8/8/8/8/8/R4RK1",
                                1200,
                                1200,
                                "kq",
                                0,
                                0,
                                0,
                                {0, 0, 0, 1, 1, 1, 1, 1}},
                      Make_Case{"WhiteCastlesQueenSide",
                                corners_w,
                                nullptr,
                                -1,
                                -1,
                                "e1c1",
                                "r3k2r/8/8/8/8/8/8/2KR3R",
                                1200,
                                1200,
                                "kq",
                                0,
                                0,
                                0,
                                {0, 0, 0, 1, 1, 1, 1, 1}},
                      Make_Case{"BlackCastlesKingSide",
                                corners_b,
                                nullptr,
                                -1,
                                -1,
                                "e8g8",
                                "r4rk1/8/8/8/8/8/8/R3K2R",
                                1200,
                                1200,
                                "KQ",
                                0,
                                0,
                                0,
                                {0, 0, 0, 1, 1, 1, 1, 0}},
                      Make_Case{"BlackCastlesQueenSide",
                                corners_b,
                                nullptr,
                                -1,
                                -1,
                                "e8c8",
                                "2kr3r/8/8/8/8/8/8/R3K2R",
                                1200,
                                1200,
                                "KQ",
                                0,
                                0,
                                0,
                                {0, 0, 0, 1, 1, 1, 1, 0}},
                      Make_Case{"CapturePromotionTakesRookOnH8",
                                "r3k2r/6P1/8/8/8/8/8/4K3 w kq - 0 1",
                                nullptr,
                                -1,
                                -1,
                                "g7h8q",
                                "r3k2Q/8/8/8/8/8/8/4K3",
                                1200,
                                600,
                                "q",
                                0,
                                0,
                                0,
                                {0, 0, 0, 0, 0, 1, 1, 1}},
                      // Rights are ended by square: a move onto a rook's corner ends that
                      // rook's right whatever it takes. (The position command keeps a right only
                      // while its rook is home, so in play the piece taken there is the rook.)
                      Make_Case{"CapturePromotionOntoH8EndsItsRight",
                                "r3k2n/6P1/8/8/8/8/8/4K3 w q - 0 1",
                                "kq",
                                -1,
                                -1,
                                "g7h8n",
                                "r3k2N/8/8/8/8/8/8/4K3",
                                400,
                                600,
                                "q",
                                0,
                                0,
                                0,
                                {0, 0, 0, 0, 0, 1, 1, 1}},
                      Make_Case{"BlackCapturePromotionTakesRookOnA1",
                                "4k3/8/8/8/8/8/1p6/R3K2R b KQ - 0 1",
                                nullptr,
                                -1,
                                -1,
                                "b2a1r",
                                "4k3/8/8/8/8/8/8/r3K2R",
                                600,
                                600,
                                "K",
                                0,
                                0,
                                0,
                                {0, 0, 0, 1, 1, 0, 0, 0}},
                      Make_Case{"WhitePassageCapture",
                                "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
                                nullptr,
                                -1,
                                -1,
                                "e5d6",
                                "4k3/8/3P4/8/8/8/8/4K3",
                                100,
                                0,
                                "-",
                                0,
                                3,
                                5,
                                {1, 3, 5, 0, 0, 0, 0, 1}},
                      Make_Case{"BlackPassageCapture",
                                "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1",
                                nullptr,
                                -1,
                                -1,
                                "e4d3",
                                "4k3/8/8/8/8/3p4/8/4K3",
                                0,
                                100,
                                "-",
                                0,
                                3,
                                2,
                                {1, 3, 2, 0, 0, 0, 0, 0}},
                      // The passage capture takes 100 whatever the sums held.
                      Make_Case{"PassageCaptureFromStaleSum",
                                "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
                                nullptr,
                                5000,
                                50,
                                "e5d6",
                                "4k3/8/3P4/8/8/8/8/4K3",
                                5000,
                                65486,
                                "-",
                                0,
                                3,
                                5,
                                {1, 3, 5, 0, 0, 0, 0, 1}},
                      Make_Case{"PromotionToQueen",
                                "4k3/P7/8/8/8/8/8/4K3 w - - 0 1",
                                nullptr,
                                -1,
                                -1,
                                "a7a8q",
                                "Q3k3/8/8/8/8/8/8/4K3",
                                1200,
                                0,
                                "-",
                                0,
                                0,
                                0,
                                {0, 0, 0, 0, 0, 0, 0, 1}},
                      Make_Case{"PromotionToRook",
                                "4k3/P7/8/8/8/8/8/4K3 w - - 0 1",
                                nullptr,
                                -1,
                                -1,
                                "a7a8r",
                                "R3k3/8/8/8/8/8/8/4K3",
                                600,
                                0,
                                "-",
                                0,
                                0,
                                0,
                                {0, 0, 0, 0, 0, 0, 0, 1}},
                      Make_Case{"PromotionToBishop",
                                "4k3/P7/8/8/8/8/8/4K3 w - - 0 1",
                                nullptr,
                                -1,
                                -1,
                                "a7a8b",
                                "B3k3/8/8/8/8/8/8/4K3",
                                400,
                                0,
                                "-",
                                0,
                                0,
                                0,
                                {0, 0, 0, 0, 0, 0, 0, 1}},
                      Make_Case{"PromotionToKnight",
                                "4k3/P7/8/8/8/8/8/4K3 w - - 0 1",
                                nullptr,
                                -1,
                                -1,
                                "a7a8n",
                                "N3k3/8/8/8/8/8/8/4K3",
                                400,
                                0,
                                "-",
                                0,
                                0,
                                0,
                                {0, 0, 0, 0, 0, 0, 0, 1}},
                      Make_Case{"BlackPromotionToQueen",
                                "4k3/8/8/8/8/8/p7/4K3 b - - 0 1",
                                nullptr,
                                -1,
                                -1,
                                "a2a1q",
                                "4k3/8/8/8/8/8/8/q3K3",
                                0,
                                1200,
                                "-",
                                0,
                                0,
                                0,
                                {0, 0, 0, 0, 0, 0, 0, 0}},
                      // Sums the position command left unset wrap round instead of going negative.
                      Make_Case{"MaterialWraps",
                                "4k3/8/8/8/8/8/8/nR2K3 w - - 0 1",
                                nullptr,
                                -1,
                                0,
                                "b1a1",
                                "4k3/8/8/8/8/8/8/R3K3",
                                600,
                                65136,
                                "-",
                                0,
                                0,
                                0,
                                {0, 0, 0, 0, 0, 0, 0, 1}},
                      Make_Case{"PromotionWrapsBack",
                                "4k3/P7/8/8/8/8/8/4K3 w - - 0 1",
                                nullptr,
                                65500,
                                -1,
                                "a7a8q",
                                "Q3k3/8/8/8/8/8/8/4K3",
                                1064,
                                0,
                                "-",
                                0,
                                0,
                                0,
                                {0, 0, 0, 0, 0, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<Make_Case> &info) { return info.param.name; });

// Walks every generated move to a fixed depth. After each make the three views of the board
// agree and the material sums match a recount; after each legal move the incremental key
// equals the key from scratch; after each unmake every field is back.
// A move word with a type no generator makes: make changes only the side to move and the
// en passant flag, and unmake gives that back, for both sides.
TEST(UnlistedMoveType, ChangesOnlyTheSideAndEnPassant) {
    // One position for each side to move, both with an en passant target set, so that dropping the
    // flag is a visible change and unmake has something to give back.
    for (const char *fen : {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
                            "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3"}) {
        for (unsigned type = 0; type < 64; ++type) {
            // Leaves out the 14 types that are in use, 0 to 5, 12 to 15 and 22 to 25, so 50 of the
            // 64 are tried in each position. A new move type has to be added here, or this test
            // would treat it as unlisted.
            if (type <= 5 || (type >= 12 && type <= 15) || (type >= 22 && type <= 25))
                continue;
            // Adds the position and the type to any failure below; the checks are the same for
            // every pass of the loops and could not be told apart otherwise.
            SCOPED_TRACE(std::string(fen) + " type " + std::to_string(type));
            Board_Position p = From_Fen(fen);
            const Board_Position before = p;
            const bool white = p.colour_move == 1;
            Move_List list;
            // Squares count from a1 = 0 along the ranks: 36 to 43 is e5 to d6, and 28 to 19 is e4
            // to d3. These are the en passant captures that the two positions allow, so a make
            // that took the unlisted type for a real capture would change the board and be caught.
            list.moves[0] =
                white ? Pack_Move(PAWN, type, 36, 43, PAWN) : Pack_Move(PAWN, type, 28, 19, PAWN);
            list.sort_values[0] = 0;
            // A list built by hand with a single entry; both counts are set so that index 0 lies
            // within the captures as well as within the list.
            list.capture_count = list.move_count = 1;
            Undo_Record undo;
            Make(p, list, 0, undo);
            // Starts from the full earlier state, so the pieces, rights, sums, key and even the en
            // passant coordinates are expected unchanged; the next two lines name the only
            // differences.
            Board_Position expected = before;
            expected.colour_move = before.colour_move ^ 1;
            expected.taking_passage_yes = 0;
            EXPECT_EQ(Differences(p, expected), "");
            // No key update was run after make, so here, unlike in the other tests, there is no
            // key to put back before comparing.
            Unmake(p, undo, list, 0);
            EXPECT_EQ(Differences(p, before), "");
        }
    }
}

// Carries the result of a recursive walk. An empty fault means that nothing has gone wrong so far;
// once it is set, the loops at all depths end, so the first fault found is the one reported.
struct Walk {
    std::string fault;
    uint64_t legal_moves = 0;

    // Makes each move in turn, checks it, goes one level deeper and takes it back, so the position
    // is handed back as it came unless a fault is found. The position must arrive with a correct
    // key, since each incremental update builds on the one before. Depth 1 is the last level at
    // which moves are made.
    void Run(Board_Position &p, int depth) {
        const Move_List list = Generate(p);
        const std::string entries = Entry_Faults(p, list);
        if (!entries.empty()) {
            // Returning here leaves the position as it was, since no move has been made at this
            // level; the callers then put the moves that led here in front of the text.
            fault = "generated " + entries;
            return;
        }
        // Kept from before the loop because make passes the turn, while the key update needs the
        // side that moved.
        const int side = p.colour_move;
        // The second condition also sees a fault set by a deeper level, which is how one fault
        // ends the whole walk.
        for (int i = 0; i < list.move_count && fault.empty(); ++i) {
            const Board_Position before = p;
            Undo_Record undo;
            Make(p, list, i, undo);
            std::string problem = Board_Faults(p);
            // Both sums are recounted from the board after every make, illegal moves included, so
            // a capture or promotion that is booked wrongly shows at the move that caused it.
            if (p.value_white_material != White_Material_From_Scratch(p) ||
                p.value_black_material != Black_Material_From_Scratch(p))
                problem += "material; ";
            // The generator's list may hold moves that leave the mover's own king in check. Those
            // are still made, checked and taken back, but they are not counted, get no key update
            // and are not followed further.
            if (!Mover_In_Check(p)) {
                ++legal_moves;
                // Must come before the recursion: the next level starts from this key, so in a
                // walk of depth 3 up to three updates are chained and an error in one cannot be
                // hidden by a fresh start.
                Key_After_Move(side, list, i, p, undo);
                Board_Position scratch = p;
                Hash_Key_From_Scratch(scratch);
                if (scratch.hash_key != p.hash_key)
                    problem += "incremental key; ";
                // A position already known to be wrong is not followed, as the faults found
                // beneath it would only be consequences.
                if (problem.empty() && depth > 1)
                    Run(p, depth - 1);
            }
            // Runs even when a deeper level has reported a fault, so that each level takes back
            // its own move before the walk ends.
            Unmake(p, undo, list, i);
            p.hash_key = before.hash_key;
            // Added to what was found after make, so one message can name faults from both
            // directions of the same move.
            problem += Differences(p, before);
            // The level that finds the fault writes its move, a colon and the problem; each level
            // above puts its own move in front. A fault at the third move thus reads "e2e4 e7e5
            // g1f3: material; ", the line to replay from the start position. The first test asks
            // for an empty fault so that a deeper report is extended and not overwritten.
            if (!problem.empty() && fault.empty())
                fault = Text(list.moves[i]) + ": " + problem;
            else if (!fault.empty())
                fault = Text(list.moves[i]) + " " + fault;
        }
    }
};

// The parameter is an owning string, not a pointer, because the mirrored positions are made at run
// time.
class MakeUnmakeWalk : public ::testing::TestWithParam<std::string> {};

// Walks three moves deep from one position. Both colours' make and unmake are run from each start,
// since the side to move changes at every level.
TEST_P(MakeUnmakeWalk, EveryMoveTakenBackExactly) {
    Ensure_Hash_Keys();
    Board_Position p = From_Fen(GetParam());
    // A value in which every byte differs, so that a write to any part of this field, or a shift
    // of it, shows in the comparisons.
    p.saved_opponent_piece = 0x0123456789ABCDEFULL;
    const Board_Position start = p;
    Walk walk;
    walk.Run(p, 3);
    EXPECT_EQ(walk.fault, "");
    // Guards against an empty pass: a position without legal moves would report no fault while
    // checking next to nothing.
    EXPECT_GT(walk.legal_moves, 0u);
    // Compares with the very start once more after all the moves, independently of the copies that
    // the walk keeps for itself.
    EXPECT_EQ(Differences(p, start), "");
}

// Gives each classic position followed by its mirror image, then three positions written out here.
// With six classic positions that makes 6 * 2 + 3 = 15 walks.
std::vector<std::string> Walk_Positions() {
    std::vector<std::string> fens;
    for (const Perft_Position &position : Classic_Positions()) {
        fens.push_back(position.fen);
        fens.push_back(Mirror_Fen(position.fen));
    }
    // Passage captures on both wings and promotions of both colours.
    fens.push_back("4k3/8/8/pP4Pp/8/8/8/4K3 w - a6 0 1");
    // A FEN can name only one en passant target, so the two wings need two positions: White
    // captures towards the a file in the one before, Black towards the h file here.
    fens.push_back("4k3/8/8/8/Pp4pP/8/8/4K3 b - h3 0 1");
    // Pawns of both colours stand one step from promotion beside rooks on their home corners.
    // Straight promotions, promotions that capture a knight, and captures on a corner that end a
    // castling right all come from this one position.
    fens.push_back("r1n1k2r/1P4P1/8/8/8/8/1p4p1/R1N1K2R w KQkq - 0 1");
    return fens;
}

// No name function is given, so the walks are numbered from 0 in list order: an even number among
// the classic ones is a position as listed and the odd number after it is its mirror, so 4 and 5
// both come from the third position.
INSTANTIATE_TEST_SUITE_P(Positions, MakeUnmakeWalk, ::testing::ValuesIn(Walk_Positions()));

// If the shared list came back short or empty, the walks would still pass on the positions that
// are left; the fixed count makes that loss visible. A position added to the list needs a new
// count here.
TEST(MakeUnmakeWalk, TestDataIsThere) {
    EXPECT_EQ(Classic_Positions().size(), 6u);
}

} // namespace
