// Move generation: the exact order, words and sort values of both generators, castling,
// the king attack tests, and positions the generators must survive.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board_test_helpers.h"

using namespace board_test;

namespace {

// "text:type:sort" for captures, promotions and castling; the text alone for plain moves,
// whose sort slot holds nothing of meaning.
std::string Describe(const Move_List &list, int first, int last) {
    // The text covers the half-open range from first to last, so a caller passes 0 and
    // capture_count for the capture section, or capture_count and move_count for the quiet one. An
    // entry such as "c5b6:2:19" reads as the move, its type 2 and its sort value 19.
    std::string out;
    for (int i = first; i < last; ++i) {
        const Move m = list.moves[i];
        if (!out.empty())
            out += ' ';
        out += Text(m);
        if (Move_Type_Of(m) != move_simple)
            out +=
                ":" + std::to_string(Move_Type_Of(m)) + ":" + std::to_string(list.sort_values[i]);
    }
    return out;
}

// One position with the text expected from each generator, in list order. The side to move in the
// FEN decides which colour's generators run. Promotions and en passant belong to the captures
// text, castling to the quiet text.
struct Order_Case {
    const char *name;
    const char *fen;
    const char *captures;
    const char *quiet; // nullptr: not looked at
};

// GoogleTest finds this overload through the type's namespace and prints the case name in failure
// messages, where it would otherwise dump the raw bytes of the struct. It therefore has to stay in
// the same namespace as Order_Case.
void PrintTo(const Order_Case &c, std::ostream *os) {
    *os << c.name;
}

class GenerationOrder : public ::testing::TestWithParam<Order_Case> {};

// Runs the two generators on one list, captures first, and compares each section as text. Since
// the comparison is of whole strings, a change of order fails just as a missing move does.
TEST_P(GenerationOrder, SectionsInOrder) {
    const Order_Case &c = GetParam();
    const Board_Position p = From_Fen(c.fen);
    Move_List list;
    // Stale counters and values from an earlier use must not matter.
    list.capture_count = list.move_count = 200;
    for (int32_t &v : list.sort_values)
        v = -7;
    // The colour is a template argument, so the side to move, 1 for White, has to be turned into a
    // branch at run time. The same pattern recurs wherever these tests call a generator or an
    // attack test.
    if (p.colour_move == 1)
        Generate_Captures<WHITE>(list, p);
    else
        Generate_Captures<BLACK>(list, p);
    // With no quiet moves written yet, both counters must mark the end of the captures. The quiet
    // section starts at that index.
    EXPECT_EQ(list.capture_count, list.move_count);
    // Kept from before the quiet generator runs, so that the later check can tell whether that
    // generator moved the boundary between the two sections.
    const int captures = list.capture_count;
    EXPECT_EQ(Describe(list, 0, captures), c.captures);
    // Must follow the capture generator on the same list, because the quiet moves are appended
    // behind the captures.
    if (p.colour_move == 1)
        Generate_Quiet<WHITE>(list, p);
    else
        Generate_Quiet<BLACK>(list, p);
    EXPECT_EQ(list.capture_count, captures);
    // A case without quiet text still had its quiet moves generated, so the entry check below
    // covers them too.
    if (c.quiet != nullptr) {
        EXPECT_EQ(Describe(list, captures, list.move_count), c.quiet);
    }
    EXPECT_EQ(Entry_Faults(p, list), "");
}

// An ordinary capture sorts by ten times the captured kind less the moving kind: c5b6, pawn 1
// takes knight 2, gives 10*2-1 = 19, and d6e8, knight takes king 6, gives 58. Promotions repeat
// their type, 12 to 15 by a push and 22 to 25 by a capture; castling repeats its 3 or 4, and en
// passant has 5. A pawn's pushes come by rising target square, so Black's a7a5 precedes a7a6 while
// White's a2a3 precedes a2a4.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenerationOrder,
    ::testing::Values(
        Order_Case{"InitialPosition", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                   "",
                   "b1a3 b1c3 g1f3 g1h3 a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 "
                   "f2f4 g2g3 g2g4 h2h3 h2h4"},
        Order_Case{"BlackDoublePushFirst",
                   "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "",
                   "b8a6 b8c6 g8f6 g8h6 a7a5 a7a6 b7b5 b7b6 c7c5 c7c6 d7d5 d7d6 e7e5 e7e6 f7f5 "
                   "f7f6 g7g5 g7g6 h7h5 h7h6"},
        Order_Case{"PushThenCapturePromotions", "3r1n1k/4P3/8/8/8/8/8/K7 w - - 0 1",
                   "e7e8q:15:15 e7e8r:14:14 e7e8b:13:13 e7e8n:12:12 e7d8q:25:25 e7d8r:24:24 "
                   "e7d8b:23:23 e7d8n:22:22 e7f8q:25:25 e7f8r:24:24 e7f8b:23:23 e7f8n:22:22",
                   "a1b1 a1a2 a1b2"},
        Order_Case{"PromotionBlocked", "4n2k/4P3/8/8/8/8/8/K7 w - - 0 1", "", "a1b1 a1a2 a1b2"},
        Order_Case{"BlackPromotions", "k7/8/8/8/8/8/1p6/N3K3 b - - 0 1",
                   "b2b1q:15:15 b2b1r:14:14 b2b1b:13:13 b2b1n:12:12 b2a1q:25:25 b2a1r:24:24 "
                   "b2a1b:23:23 b2a1n:22:22",
                   "a8a7 a8b7 a8b8"},
        Order_Case{"PassageAfterEachPawnsCaptures", "4k3/8/1n3n2/2PpP3/8/8/8/4K3 w - d6 0 1",
                   "c5b6:2:19 c5d6:5:5 e5f6:2:19 e5d6:5:5", nullptr},
        Order_Case{"BlackPassageBothSides", "4k3/8/8/8/2pPp3/8/8/4K3 b - d3 0 1",
                   "c4d3:5:5 e4d3:5:5", nullptr},
        Order_Case{"QueenOnD4", "k7/8/1p1p4/8/3Q4/8/3P1p2/7K w - - 0 1",
                   "d4d6:2:5 d4b6:2:5 d4f2:2:5",
                   "h1g1 h1g2 h1h2 d4d5 d4a4 d4b4 d4c4 d4d3 d4e4 d4f4 d4g4 d4h4 d4e5 d4f6 d4g7 "
                   "d4h8 d4c5 d4a1 d4b2 d4c3 d4e3 d2d3"},
        Order_Case{"KnightsBeforeKingTargetsRising", "4k3/8/8/3pnp2/4K3/2N5/8/8 w - - 0 1",
                   "c3d5:2:8 e4d5:2:4 e4e5:2:14 e4f5:2:4", nullptr},
        Order_Case{"KingCaptureSortsHighest", "4k3/8/3N4/8/8/8/8/4K3 w - - 0 1", "d6e8:2:58",
                   nullptr},
        Order_Case{"BishopsBeforeRooks", "k7/q7/7n/8/8/8/8/R1B1K3 w - - 0 1", "c1h6:2:17 a1a7:2:46",
                   nullptr},
        Order_Case{"OwnPawnShieldsTheFile", "4k3/8/8/3r4/8/3P4/8/3QK3 w - - 0 1", "", nullptr},
        Order_Case{"OnlyTheLowerKingCaptures", "4k3/8/8/8/8/8/p6p/K6K w - - 0 1", "a1a2:2:4",
                   "a1b1 a1b2"},
        Order_Case{"SinglePushOnlyWhenTwoAheadIsTaken", "4k3/8/8/8/4n3/8/4P3/4K3 w - - 0 1", "",
                   "e1d1 e1f1 e1d2 e1f2 e2e3"},
        Order_Case{"NoPushWhenBlocked", "4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "",
                   "e1d1 e1f1 e1d2 e1f2"},
        Order_Case{"RookNorthThenEastStoppingBeforeKing", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "",
                   "e1d1 e1f1 e1d2 e1e2 e1f2 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 a1b1 a1c1 a1d1"},
        Order_Case{"CastlingAfterKingSteps", "4k3/1b6/8/8/8/8/8/4K2R w K - 0 1", "",
                   "e1d1 e1f1 e1d2 e1e2 e1f2 e1g1:4:4 h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8 h1f1 "
                   "h1g1"},
        Order_Case{"BlackCastlingQueenSideFirst", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "",
                   "e8d7 e8e7 e8f7 e8d8 e8f8 e8c8:3:3 e8g8:4:4 a8a1 a8a2 a8a3 a8a4 a8a5 a8a6 a8a7 "
                   "a8b8 a8c8 a8d8 h8f8 h8g8 h8h1 h8h2 h8h3 h8h4 h8h5 h8h6 h8h7"}),
    [](const ::testing::TestParamInfo<Order_Case> &info) { return info.param.name; });

// The castling text lists the expected castling moves in generated order, queen side first,
// separated by a space. An empty text means that neither may appear.
struct Castling_Case {
    const char *name;
    const char *fen;
    const char *castling;
};

void PrintTo(const Castling_Case &c, std::ostream *os) {
    *os << c.name;
}

class Castling : public ::testing::TestWithParam<Castling_Case> {};

// Takes the whole generated list and keeps the castling entries, so the result does not depend on
// which other moves the position has.
TEST_P(Castling, GeneratedOnlyWhenSquaresAreFreeAndSafe) {
    const Board_Position p = From_Fen(GetParam().fen);
    const Move_List list = Generate(p);
    std::string castling;
    for (int i = 0; i < list.move_count; ++i) {
        const unsigned type = Move_Type_Of(list.moves[i]);
        // Castling is recognised by its type and not by its squares, so an ordinary king or rook
        // move can't be mistaken for it.
        if (type == move_castling_queen || type == move_castling_king)
            castling += (castling.empty() ? "" : " ") + Text(list.moves[i]);
    }
    EXPECT_EQ(castling, GetParam().castling);
}

// The king passes d1 and lands on c1, so an attack on either forbids queen-side castling, while b1
// is crossed by the rook alone: it must be empty but may be attacked. AttackedB1Allowed and
// OccupiedB1 hold the two halves of that rule. Several cases keep rights on both wings, to show
// that an attack on one side's squares leaves the other side's move in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, Castling,
    ::testing::Values(
        Castling_Case{"BothSides", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1 e1g1"},
        Castling_Case{"BishopOnC4AttacksF1", "4k3/8/8/8/2b5/8/8/4K2R w K - 0 1", ""},
        Castling_Case{"BishopOnB7AttacksNoCastlingSquare", "4k3/1b6/8/8/8/8/8/4K2R w K - 0 1",
                      "e1g1"},
        Castling_Case{"AttackedB1Allowed", "1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1"},
        Castling_Case{"AttackedC1", "2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", ""},
        Castling_Case{"AttackedD1", "3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", ""},
        Castling_Case{"OccupiedB1", "4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", ""},
        Castling_Case{"OccupiedG1", "4k3/8/8/8/8/8/8/4K1NR w K - 0 1", ""},
        Castling_Case{"KingInCheck", "4r2k/8/8/8/8/8/8/R3K2R w KQ - 0 1", ""},
        Castling_Case{"PawnAttacksG1", "4k3/8/8/8/8/8/7p/R3K2R w KQ - 0 1", "e1c1"},
        Castling_Case{"KnightAttacksD1", "4k3/8/8/8/8/2n5/8/R3K2R w KQ - 0 1", "e1g1"},
        Castling_Case{"KingOnH2AttacksG1", "8/8/8/8/8/8/7k/R3K2R w KQ - 0 1", "e1c1"},
        Castling_Case{"NoRights", "4k3/8/8/8/8/8/8/R3K2R w - - 0 1", ""},
        Castling_Case{"BlackBoth", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8 e8g8"},
        Castling_Case{"BlackAttackedB8Allowed", "r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", "e8c8 e8g8"},
        Castling_Case{"BlackKnightOnE6AttacksD8AndF8", "r3k2r/8/4N3/8/8/8/8/4K3 b kq - 0 1", ""},
        Castling_Case{"BlackPawnOnB7AttacksC8", "r3k2r/1P6/8/8/8/8/8/4K3 b kq - 0 1", "e8g8"},
        Castling_Case{"BlackQueenOnH5AttacksE8", "r3k2r/8/8/7Q/8/8/8/4K3 b kq - 0 1", ""}),
    [](const ::testing::TestParamInfo<Castling_Case> &info) { return info.param.name; });

// The text locates the move in the list and the word is the full packed value it must have there.
// There is no name field, so GoogleTest numbers these cases and the printer below shows text and
// FEN.
struct Word_Case {
    const char *fen;
    const char *text;
    Move word;
};

void PrintTo(const Word_Case &c, std::ostream *os) {
    *os << c.text << " in " << c.fen;
}

class GeneratedWords : public ::testing::TestWithParam<Word_Case> {};

// Moves from elsewhere (table, killers) are found by the whole word, so it must be exact.
TEST_P(GeneratedWords, AreExactlyTheseWords) {
    const Move_List list = Generate(From_Fen(GetParam().fen));
    const int i = Find(list, GetParam().text);
    // Find gives a negative index for a move that isn't in the list. The fatal form of the check
    // ends the test before that index is used.
    ASSERT_GE(i, 0);
    EXPECT_EQ(list.moves[i], GetParam().word);
}

// The words split into fields of six bits from the bottom: captured kind, type, from and to, with
// the moving kind above them. For e2e4, 0x170C040 is 1 at bit 24 (pawn), 28 at bit 18 (e4), 12 at
// bit 12 (e2) and 1 at bit 6 (simple move). The word for e4d5 ends in 0x081, which is type 2 and
// captured kind 1. A change to the packing has to change all of these values.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratedWords,
    ::testing::Values(Word_Case{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4",
                                0x170C040},
                      Word_Case{"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 0x6184100},
                      Word_Case{"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", 0x6EBC0C0},
                      Word_Case{"7k/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8q", 0x1F343C0},
                      Word_Case{"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2",
                                "e4d5", 0x18DC081},
                      Word_Case{"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
                                "e5d6", 0x1AE4141}));

struct Attack_Case {
    const char *name;
    const char *fen;
    // Each holds the kind of the attacker that is found first, not a yes or no: 1 pawn, 2 knight,
    // 3 bishop, 4 rook, 5 queen, 6 king, and 0 when that side's king is not attacked or not on the
    // board.
    int white_attacked, black_attacked;
};

void PrintTo(const Attack_Case &c, std::ostream *os) {
    *os << c.name;
}

class KingAttack : public ::testing::TestWithParam<Attack_Case> {};

// The template argument names the side whose king is asked about, not the attacker. Both kings are
// tested in each position, whichever side is to move.
TEST_P(KingAttack, FirstAttackerFound) {
    const Board_Position p = From_Fen(GetParam().fen);
    EXPECT_EQ(King_Attacked<WHITE>(p), GetParam().white_attacked);
    EXPECT_EQ(King_Attacked<BLACK>(p), GetParam().black_attacked);
}

// The expected kind also fixes the search order: in RookLinesBeforeKnights a rook on e8 and a
// knight on f3 both attack e1, and the answer is 4 because lines come first. The wrap cases put a
// pawn where plain index arithmetic would reach it across the board's edge: the king on a4 is
// square 24 and the pawn on h4 is 31, exactly 7 further, like a real pawn attack from the upper
// left.
INSTANTIATE_TEST_SUITE_P(
    Cases, KingAttack,
    ::testing::Values(
        Attack_Case{"Initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0},
        Attack_Case{"QueenOnFile", "4q2k/8/8/8/8/8/8/4K3 w - - 0 1", 5, 0},
        Attack_Case{"QueenBehindOwnPiece", "4q2k/8/8/8/4P3/8/8/4K3 w - - 0 1", 0, 0},
        Attack_Case{"RookLinesBeforeKnights", "4r2k/8/8/8/8/5n2/8/4K3 w - - 0 1", 4, 0},
        Attack_Case{"KnightAlone", "7k/8/8/8/8/5n2/8/4K3 w - - 0 1", 2, 0},
        Attack_Case{"PawnOnD2", "7k/8/8/8/8/8/3p4/4K3 w - - 0 1", 1, 0},
        Attack_Case{"PawnOnF2", "7k/8/8/8/8/8/5p2/4K3 w - - 0 1", 1, 0},
        Attack_Case{"PawnInFrontDoesNotAttack", "7k/8/8/8/8/8/4p3/4K3 w - - 0 1", 0, 0},
        Attack_Case{"NoWrapFromFileA", "7k/8/8/8/K6p/8/8/8 w - - 0 1", 0, 0},
        Attack_Case{"PawnOnB5AttacksA4", "7k/8/8/1p6/K7/8/8/8 w - - 0 1", 1, 0},
        Attack_Case{"NoWrapFromFileH", "7k/p7/8/7K/8/8/8/8 w - - 0 1", 0, 0},
        // On rank 8 the square beyond the board holds other fields of the record.
        Attack_Case{"WhiteKingOnB8", "1K6/8/8/8/8/8/8/7k w - - 0 1", 0, 0},
        Attack_Case{"WhiteKingOnA8", "K7/8/8/8/8/8/8/7k b - - 0 1", 0, 0},
        Attack_Case{"BlackKingOnG1", "K7/8/8/8/8/8/8/6k1 w - - 0 1", 0, 0},
        Attack_Case{"BlackKingOnB1", "K7/8/8/8/8/8/8/1k6 b - - 0 1", 0, 0},
        Attack_Case{"WhitePawnsOnD7F7", "4k3/3P1P2/8/8/8/8/8/4K3 w - - 0 1", 0, 1},
        Attack_Case{"WhitePawnOnD7", "4k3/3P4/8/8/8/8/8/4K3 w - - 0 1", 0, 1},
        Attack_Case{"NoWrapForBlackFromFileH", "8/8/8/8/P6k/8/8/K7 w - - 0 1", 0, 0},
        Attack_Case{"NoWrapForBlackFromFileA", "8/8/8/8/k7/8/7P/K7 w - - 0 1", 0, 0},
        Attack_Case{"BishopBehindOwnPiece", "7k/8/8/b7/1n6/8/8/4K3 w - - 0 1", 0, 0},
        Attack_Case{"BishopOnDiagonal", "7k/8/8/b7/8/8/8/4K3 w - - 0 1", 3, 0},
        Attack_Case{"RookOnDiagonal", "7k/8/8/r7/8/8/8/4K3 w - - 0 1", 0, 0},
        Attack_Case{"BishopOnFile", "4b2k/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},
        Attack_Case{"QueenSouthEast", "7k/8/8/8/4K3/8/8/7q w - - 0 1", 5, 0},
        Attack_Case{"KingsSideBySide", "8/8/8/8/8/8/3k4/4K3 w - - 0 1", 6, 6},
        Attack_Case{"BlackKingByRookFromBelow", "4k3/8/8/8/8/8/8/K3R3 b - - 0 1", 0, 4},
        Attack_Case{"BlackKingByQueenDiagonal", "4k3/8/8/8/Q7/8/8/K7 b - - 0 1", 0, 5},
        Attack_Case{"NoKings", "8/8/8/8/8/8/8/8 w - - 0 1", 0, 0},
        Attack_Case{"OnlyWhiteKing", "8/8/8/8/8/8/3q4/4K3 w - - 0 1", 5, 0}),
    [](const ::testing::TestParamInfo<Attack_Case> &info) { return info.param.name; });

// Positions for the comparisons with plain reference walks: random boards crowded with sliders
// behind blockers (the positions of random games come from the shared helpers).
std::vector<Board_Position> Random_Boards(unsigned seed, int count) {
    // The standard fixes the sequence of this engine, and the code takes plain remainders of its
    // values, so a seed gives the same boards on every run and a failure can be repeated.
    std::mt19937 random(seed);
    // Twelve of the sixteen letters are bishops, rooks or queens, which makes lines and blockers
    // common. Repeated letters simply raise the chance of that piece.
    const char pieces[] = "PNBRQpnbrqRQrqBb";
    std::vector<Board_Position> positions;
    for (int b = 0; b < count; ++b) {
        char board[64];
        std::fill(board, board + 64, '.');
        board[random() % 64] = 'K';
        // Draws squares until it finds one that the white king doesn't hold, and ends by setting
        // the loop variable to 0. Each random board therefore has exactly one king of each side,
        // though the two may stand next to each other or in check.
        for (char king = 'k'; king != 0;) {
            const unsigned s = random() % 64;
            if (board[s] == '.') {
                board[s] = king;
                king = 0;
            }
        }
        // The number of draws, 0 to 27, and not of pieces: a draw that hits a taken square, or
        // puts a pawn on an end rank, is dropped.
        const int extra = static_cast<int>(random() % 28);
        for (int i = 0; i < extra; ++i) {
            const unsigned s = random() % 64;
            // The size of the array includes the terminating zero, so one is taken off. The index
            // then runs from 0 to 15.
            const char piece = pieces[random() % (sizeof pieces - 1)];
            if (board[s] == '.' && !((piece == 'P' || piece == 'p') && (s < 8 || s >= 56)))
                board[s] = piece;
        }
        // The length is passed explicitly because the array has no terminating zero. Even boards
        // have White to move and odd ones Black, with no castling rights and no en passant square.
        // Nothing makes the position legal, so the side that is not to move may already be in
        // check.
        positions.push_back(From_Fen(Placement(std::string(board, 64)) +
                                     (b % 2 == 0 ? " w - - 0 1" : " b - - 0 1")));
    }
    return positions;
}

// The first attacker of a square found square by square along each line, in the order of the
// attack tests: rook lines, diagonals, knights, king, pawns. White's pawns attack upwards,
// Black's downwards.
int Walked_Attacker(const Board_Position &p, int k, bool white_attacks) {
    // Squares are numbered rank times eight plus file, from a1 as 0. Splitting the number lets
    // each step be checked against the edges by file and rank, so this walk can't wrap from file h
    // to file a.
    const int kf = k % 8, kr = k / 8;
    const uint8_t *enemy = white_attacks ? p.white_name_from_coord : p.black_name_from_coord;
    // The pieces of the side being attacked. They matter only as blockers on a line.
    const uint8_t *own = white_attacks ? p.black_name_from_coord : p.white_name_from_coord;
    auto on_board = [](int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; };
    // The order carries meaning: the first four are the rook lines, the last four the diagonals,
    // and the loop below picks the slider kind from the index.
    const int lines[8][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int d = 0; d < 8; ++d) {
        const int slider = d < 4 ? ROOK : BISHOP;
        // Starts one step away, so whatever stands on the square itself never blocks the line.
        // That lets the walk serve for empty castling squares and for a king's square alike.
        for (int f = kf + lines[d][0], r = kr + lines[d][1]; on_board(f, r);
             f += lines[d][0], r += lines[d][1]) {
            const int kind = enemy[r * 8 + f];
            if (kind == slider || kind == QUEEN)
                return kind;
            // The nearest piece ends the line whichever side it belongs to. An enemy pawn next to
            // the square on a diagonal stops the walk here and is reported, if it attacks, only by
            // the pawn step at the end.
            if (kind != 0 || own[r * 8 + f] != 0)
                break;
        }
    }
    const int jumps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                             {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto &jump : jumps)
        if (on_board(kf + jump[0], kr + jump[1]) &&
            enemy[(kr + jump[1]) * 8 + kf + jump[0]] == KNIGHT)
            return KNIGHT;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df != 0 || dr != 0) && on_board(kf + df, kr + dr) &&
                enemy[(kr + dr) * 8 + kf + df] == KING)
                return KING;
    // The search runs from the target back to the pawn, against the pawn's own direction. For a
    // white king on e1 the attacker is Black, forward is 1, and the squares looked at are d2 and
    // f2.
    const int forward = white_attacks ? -1 : 1;
    for (int df : {-1, 1})
        if (on_board(kf + df, kr + forward) && enemy[(kr + forward) * 8 + kf + df] == PAWN)
            return PAWN;
    return 0;
}

// Turns a question about a king into one about its square, with the other side as attacker.
int Walked_King_Attacker(const Board_Position &p, bool white_king) {
    const uint64_t king = white_king ? p.white_piece[KING] : p.black_piece[KING];
    // Counting trailing zeros is undefined for an empty set, so a missing king is answered with 0
    // first. With several kings of one colour the lowest square is used.
    return king == 0 ? 0 : Walked_Attacker(p, __builtin_ctzll(king), !white_king);
}

// The attack tests against the plain walk on many positions and on their mirrors: both kings,
// and the castling squares of both sides.
TEST(KingAttack, SameAsAWalkAlongEachLine) {
    std::vector<Board_Position> positions = Random_Game_Positions(9, 60, 120);
    for (const Board_Position &p : Random_Boards(10, 4000))
        positions.push_back(p);
    // Counts results by attacker kind, with index 0 for no attack, so that the end of the test can
    // tell whether each kind really came up.
    std::array<int, 7> found{};
    for (const Board_Position &p : positions) {
        const Board_Position m = Mirrored(p);
        for (const Board_Position *q : {&p, &m}) {
            // Both expected values come from the plain walk. The order of its steps must stay that
            // of the attack tests, as the comparison is of kinds and not merely of attacked or
            // not.
            const int white = Walked_King_Attacker(*q, true);
            const int black = Walked_King_Attacker(*q, false);
            ASSERT_EQ(King_Attacked<WHITE>(*q), white) << Board_Faults(*q);
            ASSERT_EQ(King_Attacked<BLACK>(*q), black) << Board_Faults(*q);
            ++found[white];
            ++found[black];
            // The castling squares, tested with the routines castling uses.
            for (int s = C1; s <= G1; ++s)
                ASSERT_EQ(Square_Attacked_By<BLACK>(*q, s), Walked_Attacker(*q, s, false))
                    << "square " << s;
            // Square_Attacked_By takes the attacking side as its template argument, the reverse of
            // King_Attacked. WHITE here therefore goes with true for white_attacks.
            for (int s = C8; s <= G8; ++s)
                ASSERT_EQ(Square_Attacked_By<WHITE>(*q, s), Walked_Attacker(*q, s, true))
                    << "square " << s;
        }
    }
    // Every kind of first attacker came up often enough to mean something.
    for (int kind = PAWN; kind <= KING; ++kind)
        EXPECT_GT(found[kind], 50) << "attacker kind " << kind;
}

// Positions from random games and random boards, each followed by its mirror.
std::vector<Board_Position> Positions_And_Mirrors(unsigned game_seed, unsigned board_seed) {
    std::vector<Board_Position> positions;
    std::vector<Board_Position> found = Random_Game_Positions(game_seed, 60, 120);
    for (const Board_Position &p : Random_Boards(board_seed, 4000))
        found.push_back(p);
    for (const Board_Position &p : found) {
        positions.push_back(p);
        positions.push_back(Mirrored(p));
    }
    return positions;
}

// Calls visit(m, next) for every generated move m of p, next being p after it; stops at the
// first fatal failure.
template <typename Visit> void For_Each_Move(const Board_Position &p, Visit visit) {
    const Move_List list = Generate(p);
    // A fatal assertion inside visit returns only from visit, so the loop has to ask for the
    // failure itself in order to stop.
    for (int i = 0; i < list.move_count && !::testing::Test::HasFatalFailure(); ++i) {
        // Each move is made on a fresh copy, so nothing has to be unmade. The undo record is
        // filled only because Make asks for one.
        Board_Position next = p;
        Undo_Record undo;
        Make(next, list, i, undo);
        visit(list.moves[i], next);
    }
}

// The king guard lets a move skip the king test only when the test would find nothing: checked
// on every move of many positions and their mirrors, with the test itself as the judge.
TEST(KingGuard, SkipsOnlyMovesTheTestWouldPass) {
    int skipped = 0, tested_illegal = 0;
    for (const Board_Position &q : Positions_And_Mirrors(14, 15)) {
        const bool white = q.colour_move == 1;
        // Built once from the position before any move is made, then asked about every move of it.
        const King_Guard guard = white ? King_Guard_Of<WHITE>(q) : King_Guard_Of<BLACK>(q);
        const bool attacked = (white ? King_Attacked<WHITE>(q) : King_Attacked<BLACK>(q)) != 0;
        For_Each_Move(q, [&](Move m, const Board_Position &next) {
            // After the move the turn has passed on, so this looks at the king of the side that
            // has just moved. An attacked king there means the move was not legal.
            const bool illegal = Mover_In_Check(next);
            // A yes is a promise and is held to it. A no only sends the move to the king test, so
            // a legal move that gets a no counts as neither kind.
            if (Surely_Safe(guard, m)) {
                ASSERT_FALSE(illegal) << Text(m) << "\n" << Board_Faults(q);
                // While the king is attacked before the move, the guard may not wave any move
                // through, not even one that happens to end the attack.
                ASSERT_FALSE(attacked);
                ++skipped;
            } else if (illegal) {
                ++tested_illegal;
            }
        });
        // Assertions in the lambda leave only the lambda. Without this the test would go on to the
        // next position after a fatal failure.
        if (HasFatalFailure())
            return;
    }
    // Both outcomes came up often: the guard is neither always nor never open.
    EXPECT_GT(skipped, 10000);
    EXPECT_GT(tested_illegal, 1000);
}

// Moves the guard must send to the test: en passant emptying a square on a slider's line, a king
// stepping onto an attacked square, a pinned piece, and any move while the king is attacked.
struct Guard_Case {
    const char *name;
    const char *fen;
    const char *move;
    // Whether the mover's king is free from attack after the move. The guard must answer no in
    // every case, including the legal ones, where the king test then finds nothing.
    bool legal;
};

void PrintTo(const Guard_Case &c, std::ostream *os) {
    *os << c.name;
}
class KingGuardCases : public ::testing::TestWithParam<Guard_Case> {};

// Checks two separate things: that the guard declines to vouch for the move, and that making it
// has the legality the case states. The second shows that the position really is what its name
// says.
TEST_P(KingGuardCases, SentToTheTest) {
    const Guard_Case &c = GetParam();
    const Board_Position p = From_Fen(c.fen);
    const King_Guard guard = p.colour_move == 1 ? King_Guard_Of<WHITE>(p) : King_Guard_Of<BLACK>(p);
    const Move_List list = Generate(p);
    const int i = Find(list, c.move);
    ASSERT_GE(i, 0) << c.move;
    EXPECT_FALSE(Surely_Safe(guard, list.moves[i]));
    Board_Position next = p;
    Undo_Record undo;
    Make(next, list, i, undo);
    EXPECT_EQ(!Mover_In_Check(next), c.legal);
}

// In EnPassantOpensDiagonal the black bishop on f7 looks along e6, d5 and c4 to the king on b3,
// and only the pawn on d5 is in the way. The capture e5d6 removes that pawn although the moving
// pawn never stood on the line. PieceOnALineWithoutAPin is the harmless counterpart: the pawn on
// e4 still covers the king once the knight leaves e2, yet the move goes to the test.
INSTANTIATE_TEST_SUITE_P(
    Cases, KingGuardCases,
    ::testing::Values(
        Guard_Case{"EnPassantOpensDiagonal", "8/5b2/8/3pP3/8/1K6/8/7k w - d6 0 1", "e5d6", false},
        Guard_Case{"BlackEnPassantOpensDiagonal", "7K/8/1k6/8/3Pp3/8/5B2/8 b - d3 0 1", "e4d3",
                   false},
        Guard_Case{"KingStepsIntoAttack", "4k3/8/8/8/8/8/r7/4K3 w - - 0 1", "e1e2", false},
        Guard_Case{"KingStepsAside", "4k3/8/8/8/8/8/r7/4K3 w - - 0 1", "e1f1", true},
        Guard_Case{"PinnedKnight", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3", false},
        Guard_Case{"PieceOnALineWithoutAPin", "4k3/4r3/8/8/4P3/8/4N3/4K3 w - - 0 1", "e2c3", true},
        Guard_Case{"InCheckElsewhere", "4k3/8/8/8/8/3n4/8/R3K3 w - - 0 1", "a1a8", false}),
    [](const ::testing::TestParamInfo<Guard_Case> &info) { return info.param.name; });

// Asked after a move has been made, this says whether the move gave check, since the turn has
// passed to the opponent. Mover_In_Check asks about the other king.
bool Side_To_Move_In_Check(const Board_Position &p) {
    return p.colour_move == 1 ? King_Attacked<WHITE>(p) != 0 : King_Attacked<BLACK>(p) != 0;
}

// The filter is built for the side to move, the one that might give check, and concerns the
// opposing king.
Check_Filter Filter_Of(const Board_Position &p) {
    return p.colour_move == 1 ? Check_Filter_Of<WHITE>(p) : Check_Filter_Of<BLACK>(p);
}

// The check filter sends every checking move to the king test: checked on every move of many
// positions whose enemy king is not attacked (as at any node inside the search), and their
// mirrors, with the king test after the move as the judge.
TEST(CheckFilter, PassesEveryMoveThatChecks) {
    int ruled_out = 0, checks = 0;
    for (const Board_Position &q : Positions_And_Mirrors(16, 17)) {
        // The king the filter is about, that of the side not to move, must not be attacked.
        if (Mover_In_Check(q))
            continue;
        const Check_Filter filter = Filter_Of(q);
        // Runs over all generated moves, including those that leave the mover's own king attacked.
        // The filter must not rule out a check even for one of these.
        For_Each_Move(q, [&](Move m, const Board_Position &next) {
            const bool checked = Side_To_Move_In_Check(next);
            if (!Check_Possible(filter, m)) {
                ASSERT_FALSE(checked) << Text(m) << "\n" << Fen_Of(q);
                ++ruled_out;
            } else if (checked && !Mover_In_Check(next)) {
                // Only checks by legal moves are counted, so the threshold below isn't met by
                // moves that could never be played.
                ++checks;
            }
        });
        if (HasFatalFailure())
            return;
    }
    // Both outcomes came up often: the filter is neither always nor never open.
    EXPECT_GT(ruled_out, 100000);
    EXPECT_GT(checks, 1000);
}

// Checks of every shape the filter must let through, and a move it rules out.
struct Check_Case {
    const char *name;
    const char *fen;
    const char *move;
    // What the filter answers, against what the move really does below. A real check must be
    // possible, but a possible one need not be a check.
    bool possible;
    bool checks;
};

void PrintTo(const Check_Case &c, std::ostream *os) {
    *os << c.name;
}
class CheckFilterCases : public ::testing::TestWithParam<Check_Case> {};

TEST_P(CheckFilterCases, SentToTheTestWhenTheyMayCheck) {
    const Check_Case &c = GetParam();
    const Board_Position p = From_Fen(c.fen);
    // The filter is only claimed to work when the king it is about isn't attacked already, so a
    // case that breaks this should fail here and not in the filter's answer.
    ASSERT_FALSE(Mover_In_Check(p));
    const Move_List list = Generate(p);
    const int i = Find(list, c.move);
    ASSERT_GE(i, 0) << c.move;
    EXPECT_EQ(Check_Possible(Filter_Of(p), list.moves[i]), c.possible);
    Board_Position next = p;
    Undo_Record undo;
    Make(next, list, i, undo);
    EXPECT_EQ(Side_To_Move_In_Check(next), c.checks);
}

// The less obvious shapes are checks by something other than the moved piece. In
// EnPassantUncoversRank both pawns between the rook on h5 and the king on a5 leave the rank in one
// move, and in CastlingRookChecks it is the rook arriving on f1 that attacks f8.
// BlockedLineIsOnlyPossible shows the permitted excess: the rook reaches the king's file, but the
// pawn on e7 is in between.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckFilterCases,
    ::testing::Values(
        Check_Case{"KnightChecks", "4k3/8/8/8/6N1/8/8/4K3 w - - 0 1", "g4f6", true, true},
        Check_Case{"QueenChecksFromAfar", "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1a4", true, true},
        Check_Case{"BlackPawnChecks", "4k3/8/8/8/8/3p4/8/4K3 b - - 0 1", "d3d2", true, true},
        Check_Case{"KnightUncoversRook", "4k3/8/8/8/4N3/8/8/4R1K1 w - - 0 1", "e4c5", true, true},
        Check_Case{"PawnCaptureUncoversBishop", "8/6k1/8/2n5/3P4/8/8/B3K3 w - - 0 1", "d4c5", true,
                   true},
        Check_Case{"EnPassantUncoversRank", "8/8/8/k2pP2R/8/8/8/4K3 w - d6 0 1", "e5d6", true,
                   true},
        Check_Case{"CastlingRookChecks", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true, true},
        Check_Case{"PromotionChecks", "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", true, true},
        Check_Case{"BlockedLineIsOnlyPossible", "4k3/4p3/8/8/8/8/8/R6K w - - 0 1", "a1e1", true,
                   false},
        Check_Case{"KnightFarAway", "4k3/8/8/8/8/8/8/N3K3 w - - 0 1", "a1b3", false, false}),
    [](const ::testing::TestParamInfo<Check_Case> &info) { return info.param.name; });

// The capture section built by the plain steps: pieces kind by kind in increasing square
// order, every ray walked square by square in the fixed direction order, the targets read from
// the opponent's occupancy set as the record holds it.
Move_List Walked_Captures(const Board_Position &p) {
    const bool white = p.colour_move == 1;
    const uint64_t *own = white ? p.white_piece : p.black_piece;
    // What may be captured, which is not always the same as what is there: a caller can have
    // removed pieces from this set. Blocking is judged by the full occupancy instead, and the
    // captured kind is read from the opponent's squares.
    const uint64_t targets = white ? p.all_black_piece : p.all_white_piece;
    const uint8_t *opp = white ? p.black_name_from_coord : p.white_name_from_coord;
    const int forward = white ? 1 : -1;
    auto on_board = [](int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; };
    auto occupied = [&p](int s) { return ((p.all_piece >> s) & 1) != 0; };
    auto target = [targets](int s) { return ((targets >> s) & 1) != 0; };
    Move_List list;
    int n = 0;
    // Writes the word and its sort value at the same index and only then advances the count, so
    // the two arrays stay in step.
    auto add = [&list, &n](unsigned c, unsigned type, unsigned from, unsigned to, unsigned kind,
                           int sort) {
        list.moves[n] = Pack_Move(c, type, from, to, kind);
        list.sort_values[n++] = sort;
    };
    // Gives the squares of a set from a1 upwards, the order in which the generator is expected to
    // take the pieces of one kind.
    auto squares = [](uint64_t set) {
        std::vector<int> out;
        for (int s = 0; s < 64; ++s)
            if ((set >> s) & 1)
                out.push_back(s);
        return out;
    };
    const int limit = MOVE_LIST_FILL_LIMIT;
    for (int s : squares(own[PAWN])) {
        // The limit is looked at before each piece and not before each entry, so a piece that was
        // started is finished and the count can end somewhat above the limit. The comparison with
        // the generator on crowded boards depends on stopping at the same piece.
        if (n > limit)
            break;
        const int f = s % 8, r = s / 8;
        // A pawn on either end rank, which no game can produce, gets no diagonal captures.
        const bool on_board_attacks = r >= 1 && r <= 6;
        // Diagonal targets, lower square first.
        std::vector<int> hits;
        for (int df : {-1, 1}) {
            const int tf = f + (white ? df : -df), tr = r + forward;
            if (on_board_attacks && on_board(tf, tr) && target(tr * 8 + tf))
                hits.push_back(tr * 8 + tf);
        }
        // The files are tried in a fixed order that doesn't always give rising squares, so the
        // sorting puts the lower target first for both colours.
        std::sort(hits.begin(), hits.end());
        // One step from the last rank, index 6 for White and 1 for Black. A push counts among the
        // captures here because it promotes, and its four words come before those of the capturing
        // promotions, queen first in each group.
        if (r == (white ? 6 : 1)) {
            const int push = s + 8 * forward;
            if (!occupied(push))
                for (int type = 15; type >= 12; --type)
                    add(0, type, s, push, PAWN, type);
            for (int t : hits)
                for (int type = 25; type >= 22; --type)
                    add(opp[t], type, s, t, PAWN, type);
        } else {
            for (int t : hits)
                add(opp[t], move_capture, s, t, PAWN, 10 * opp[t] - PAWN);
        }
        // Belongs to the loop over pawns, so each pawn's en passant entry directly follows that
        // pawn's own captures. White's pawn must stand on rank index 4 and Black's on 3.
        if (p.taking_passage_yes == 1 && r == (white ? 4 : 3)) {
            // The square behind the pawn that can be taken, where the capturing pawn lands. For d6
            // it is 5*8+3 = 43, and the captured pawn is found at 43-8 = 35, which is d5.
            const int e = p.taking_passage_y * 8 + p.taking_passage_x;
            const int first_file = white ? f + 1 : f - 1, second_file = white ? f - 1 : f + 1;
            // The file is checked before the squares are compared, so a pawn on the edge can't
            // match a square on the opposite side. The target set plays no part, so en passant
            // stays in the list even when the opponent's pawns have been left out of it.
            if (on_board(first_file, r) && e == (r + forward) * 8 + first_file)
                add(opp[e - 8 * forward], move_taking_passage, s, e, PAWN, 5);
            if (on_board(second_file, r) && e == (r + forward) * 8 + second_file)
                add(opp[e - 8 * forward], move_taking_passage, s, e, PAWN, 5);
        }
    }
    const int jumps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                             {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (int s : squares(own[KNIGHT])) {
        if (n > limit)
            break;
        std::vector<int> hits;
        for (const auto &jump : jumps)
            if (on_board(s % 8 + jump[0], s / 8 + jump[1]) &&
                target((s / 8 + jump[1]) * 8 + s % 8 + jump[0]))
                hits.push_back((s / 8 + jump[1]) * 8 + s % 8 + jump[0]);
        // The jumps are listed clockwise, not by square, so the targets are sorted to come out
        // rising.
        std::sort(hits.begin(), hits.end());
        for (int t : hits)
            add(opp[t], move_capture, s, t, KNIGHT, 10 * opp[t] - KNIGHT);
    }
    // Sliders add captures in the order of their directions, not of their targets. The queen runs
    // through the rook lines first and then the diagonals, which is why QueenOnD4 above expects
    // d6, b6, f2.
    const int north[2] = {0, 1}, west[2] = {-1, 0}, south[2] = {0, -1}, east[2] = {1, 0};
    const int north_east[2] = {1, 1}, north_west[2] = {-1, 1}, south_west[2] = {-1, -1},
              south_east[2] = {1, -1};
    const std::vector<const int *> bishop = {north_east, north_west, south_west, south_east};
    const std::vector<const int *> rook = {north, west, south, east};
    const std::vector<const int *> queen = {north,      west,       south,      east,
                                            north_east, north_west, south_west, south_east};
    for (int kind : {BISHOP, ROOK, QUEEN}) {
        const std::vector<const int *> &lines =
            kind == BISHOP ? bishop : (kind == ROOK ? rook : queen);
        for (int s : squares(own[kind])) {
            // Leaves only the loop over this kind's squares. The count stays above the limit, so
            // the remaining kinds stop at their first piece as well.
            if (n > limit)
                break;
            for (const int *d : lines)
                for (int f = s % 8 + d[0], r = s / 8 + d[1]; on_board(f, r); f += d[0], r += d[1]) {
                    if (!occupied(r * 8 + f))
                        continue;
                    // A piece that is occupied but not a target adds nothing, yet the walk still
                    // ends behind it. Leaving a piece out of the targets must not open the line to
                    // the piece behind it.
                    if (target(r * 8 + f))
                        add(opp[r * 8 + f], move_capture, s, r * 8 + f, kind,
                            10 * opp[r * 8 + f] - kind);
                    break;
                }
        }
    }
    // The king comes last, and only if there is one, since finding the lowest bit of an empty set
    // is undefined. Any further king is passed over.
    if (own[KING] != 0 && n <= limit) {
        const int k = __builtin_ctzll(own[KING]);
        for (int t = 0; t < 64; ++t)
            if (t != k && std::abs(t % 8 - k % 8) <= 1 && std::abs(t / 8 - k / 8) <= 1 && target(t))
                add(opp[t], move_capture, k, t, KING, 10 * opp[t] - KING);
    }
    // The capture section is the whole list at this point, so both counters get the same value, in
    // the eight bits used for it here.
    list.capture_count = list.move_count = static_cast<uint8_t>(n);
    return list;
}

// The capture generator against the plain steps, entry by entry with sort values, on many
// positions, their mirrors, crowded boards, and with the targets narrowed as the capture search
// narrows them.
TEST(CaptureGeneration, SameListAsThePlainSteps) {
    std::vector<Board_Position> positions = Random_Game_Positions(11, 60, 120);
    for (const Board_Position &p : Random_Boards(12, 4000))
        positions.push_back(p);
    for (const char *fen :
         {"1QQQQQQ1/Q6Q/Q6Q/Q6Q/4Q2Q/K1Q4Q/Q6Q/1Q1Q1QQ1 w - - 0 1",
          "rQQQQQQr/Q6Q/Q6Q/Q5Qr/Q5QQ/Q1Q1Q2r/Q5QQ/rQrQrQrK w - - 0 1",
          "rQQQQQQr/Q6Q/Q6Q/Q5Qr/Q5QQ/Q1Q1Q2r/Q5QQ/rQrQrQrK b - - 0 1",
          "r1n1k2r/1P4P1/8/8/8/8/1p4p1/R1N1K2R w KQkq - 0 1", "4k3/8/8/pP4Pp/8/8/8/4K3 w - a6 0 1",
          "4k3/8/8/8/Pp4pP/8/8/4K3 b - h3 0 1"})
        positions.push_back(From_Fen(fen));
    std::mt19937 random(13);
    size_t captures = 0, passage = 0, promotions = 0;
    for (const Board_Position &p : positions) {
        for (const Board_Position &q : {p, Mirrored(p)}) {
            // The first pass keeps the full target set and the second thins it out, so each
            // position is compared in both forms.
            for (int narrowed = 0; narrowed < 2; ++narrowed) {
                Board_Position r = q;
                // Some of the opponent's pieces left out of the targets, kind by kind.
                const bool white = r.colour_move == 1;
                // A reference into the copy, so the thinning below changes the very record that
                // both generators then read. The occupancy of all pieces and the piece names stay
                // as they were.
                uint64_t &targets = white ? r.all_black_piece : r.all_white_piece;
                const uint64_t *opp = white ? r.black_piece : r.white_piece;
                // Each kind from pawn to queen is dropped with an even chance. The king is never
                // dropped, so capturing it stays possible.
                if (narrowed)
                    for (int kind = PAWN; kind <= QUEEN; ++kind)
                        if (random() % 2 == 0)
                            targets &= ~opp[kind];
                Move_List expected = Walked_Captures(r);
                Move_List generated;
                generated.capture_count = generated.move_count = 77;
                if (white)
                    Generate_Captures<WHITE>(generated, r);
                else
                    Generate_Captures<BLACK>(generated, r);
                // The counts are compared first and fatally, so the loop below reads only entries
                // that both lists have filled.
                ASSERT_EQ(generated.capture_count, expected.capture_count);
                ASSERT_EQ(generated.move_count, expected.move_count);
                for (int i = 0; i < expected.move_count; ++i) {
                    // The text makes a failure readable, and the number catches a difference in a
                    // field that the text may not show.
                    ASSERT_EQ(Text(generated.moves[i]) + " " + std::to_string(generated.moves[i]),
                              Text(expected.moves[i]) + " " + std::to_string(expected.moves[i]))
                        << "entry " << i;
                    ASSERT_EQ(generated.sort_values[i], expected.sort_values[i]) << "entry " << i;
                    const unsigned type = Move_Type_Of(expected.moves[i]);
                    ++captures;
                    passage += type == move_taking_passage;
                    promotions += type >= move_promotion_knight;
                }
            }
        }
    }
    // Enough of each kind of entry to mean something.
    EXPECT_GT(captures, 50000u);
    EXPECT_GT(passage, 20u);
    EXPECT_GT(promotions, 200u);
}

// True when the side to move has no more of any kind than a side starts with.
bool Ordinary_Set(const Board_Position &p) {
    const uint64_t *own = p.colour_move == 1 ? p.white_piece : p.black_piece;
    // Indexed by kind, with slot 0 unused. A second queen from a promotion already makes the set
    // not ordinary, even though it is quite possible in a game.
    const int most[7] = {0, 8, 2, 2, 2, 1, 1};
    for (int kind = PAWN; kind <= KING; ++kind)
        if (__builtin_popcountll(own[kind]) > most[kind])
            return false;
    return true;
}

// The quiet-move check says yes only to a word the quiet generator writes in that very position,
// and to every simple move it writes in an ordinary position. The words asked about: the
// position's own moves, the moves of the positions before it, and those words with a field
// changed.
TEST(QuietMoveCheck, YesOnlyForWordsTheGeneratorWrites) {
    std::vector<Board_Position> positions = Random_Game_Positions(16, 60, 120);
    for (const Board_Position &p : Random_Boards(17, 3000))
        positions.push_back(p);
    for (const char *fen : {"1QQQQQQ1/Q6Q/Q6Q/Q6Q/4Q2Q/K1Q4Q/Q6Q/1Q1Q1QQ1 w - - 0 1",
                            "rQQQQQQr/Q6Q/Q6Q/Q5Qr/Q5QQ/Q1Q1Q2r/Q5QQ/rQrQrQrK w - - 0 1",
                            "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
                            "4k3/8/8/8/8/8/PPPPPPPP/4K3 w - - 0 1", "7k/8/8/8/8/8/8/KK6 w - - 0 1"})
        positions.push_back(From_Fen(fen));
    // Holds the quiet moves of the position handled before. They are plausible words that often
    // don't fit the present board, much like moves remembered from elsewhere in a search.
    std::vector<Move> pool;
    size_t yes = 0, no = 0;
    for (const Board_Position &p : positions) {
        for (const Board_Position &q : {p, Mirrored(p)}) {
            const Move_List list = Generate(q);
            const Move *quiet_begin = list.moves + list.capture_count;
            const Move *quiet_end = list.moves + list.move_count;
            // Takes the captures as well as the quiet moves, because the check must answer no for
            // a capture's word.
            const std::vector<Move> own(list.moves, quiet_end);
            std::vector<Move> asked = own;
            for (const Move m : own) {
                asked.push_back(m ^ 1u);                        // a captured kind
                // Flipping bits yields nearby but usually wrong words: a target of e4, 28, becomes
                // 29 or f4 here, and 20 or e3 with the next line. The flipped kind turns a pawn
                // into a knight, but also a bishop into 0 and a rook into 7, which are no pieces
                // at all.
                asked.push_back(m ^ (1u << TO_SQUARE_SHIFT));   // another target
                asked.push_back(m ^ (8u << TO_SQUARE_SHIFT));   // a rank further
                asked.push_back(m ^ (3u << MOVING_KIND_SHIFT)); // another kind
                asked.push_back(m ^ (1u << FROM_SQUARE_SHIFT)); // the next file's piece
                // The same squares as a plain move: a promotion or capture turned simple.
                asked.push_back((m & ~(63u << MOVE_TYPE_SHIFT)) | move_simple << MOVE_TYPE_SHIFT);
                asked.push_back(m ^ (16u << FROM_SQUARE_SHIFT)); // another start
            }
            asked.insert(asked.end(), pool.begin(), pool.end());
            const bool white = q.colour_move == 1;
            for (const Move m : asked) {
                // The answer is judged by the quiet section alone. A changed word can by chance be
                // another real quiet move, so each one is looked up and not assumed to be wrong.
                const bool generated = std::find(quiet_begin, quiet_end, m) != quiet_end;
                const bool answer =
                    white ? Quiet_Move_Generated<WHITE>(q, m) : Quiet_Move_Generated<BLACK>(q, m);
                ASSERT_TRUE(!answer || generated) << Text(m) << "\n" << Fen_Of(q);
                // The opposite direction is required only for simple moves of an ordinary set. For
                // castling, or with more pieces than a side starts with, the check may say no to a
                // move that was generated.
                if (generated && Move_Type_Of(m) == move_simple && Ordinary_Set(q))
                    ASSERT_TRUE(answer) << Text(m) << "\n" << Fen_Of(q);
                ++(answer ? yes : no);
            }
            // Done after the questions, so that the next position is asked about this one's moves.
            // The mirror takes its turn here too, as it directly follows its original.
            pool.assign(quiet_begin, quiet_end);
        }
    }
    // Both answers came up often.
    EXPECT_GT(yes, 20000u);
    EXPECT_GT(no, 20000u);
}

// Positions without a king of one side, or with none: generation, the attack tests and
// make/unmake must neither crash nor leave damage.
TEST(NoKing, GenerateMakeAndUnmakeTwoPliesDeep) {
    Ensure_Hash_Keys();
    for (const char *fen : {"8/8/8/8/8/8/4P3/8 w - - 0 1", "8/8/8/8/8/8/4P3/8 b - - 0 1",
                            "4k3/8/8/8/8/8/4P3/8 w - - 0 1", "4K3/8/8/8/8/8/8/q6r b - - 0 1",
                            "4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/4q3/4K3 b - - 0 1",
                            "r3k2r/8/8/8/8/8/8/8 b kq - 0 1", "8/8/8/8/8/8/8/R3K2R w KQ - 0 1"}) {
        // All positions share one test, so the FEN is attached to each failure inside this scope.
        SCOPED_TRACE(fen);
        Board_Position p = From_Fen(fen);
        const Move_List list = Generate(p);
        EXPECT_EQ(Entry_Faults(p, list), "");
        for (int i = 0; i < list.move_count; ++i) {
            // A full copy of the record, compared after the unmake. One position is changed in
            // place through both plies, so any leftover would otherwise spread to later moves.
            const Board_Position before = p;
            Undo_Record undo;
            Make(p, list, i, undo);
            // The results are ignored. What matters is that the calls come back when one king or
            // both are missing.
            King_Attacked<WHITE>(p);
            King_Attacked<BLACK>(p);
            // The moves are not filtered for legality, so a king can be captured on the first ply,
            // as by the queen on e7 with the black king on e8. The replies are then generated
            // without it.
            const Move_List replies = Generate(p);
            EXPECT_EQ(Entry_Faults(p, replies), "");
            for (int j = 0; j < replies.move_count; ++j) {
                const Board_Position middle = p;
                Undo_Record reply_undo;
                Make(p, replies, j, reply_undo);
                King_Attacked<WHITE>(p);
                King_Attacked<BLACK>(p);
                EXPECT_EQ(Board_Faults(p), "");
                // Unmake needs the same list and index that Make was given, along with its undo
                // record, though in a different argument order. The reply is taken back before the
                // first move is.
                Unmake(p, reply_undo, replies, j);
                // Fatal, because the next reply would start from a position that is already wrong.
                ASSERT_EQ(Differences(p, middle), "");
            }
            Unmake(p, undo, list, i);
            ASSERT_EQ(Differences(p, before), "");
        }
    }
}

// A list record with room to spare behind it, so that a write past the list shows.
struct Guarded_List {
    Move_List list;
    // Members are laid out in the order of declaration, so these 512 bytes follow the list and
    // catch a write that runs past its end. The order of the two members must stay as it is.
    uint64_t guard[64];
};

// Far more pieces than a game can hold, with 260 to 266 pseudo-legal moves: the list stops
// filling before it overflows, and what it holds is sound.
TEST(MoveListStorage, CrowdedBoardsNeverOverflow) {
    std::vector<std::string> fens = {"1QQQQQQ1/Q6Q/Q6Q/Q6Q/4Q2Q/K1Q4Q/Q6Q/1Q1Q1QQ1 w - - 0 1",
                                     "KQ1QQ1Q1/6Q1/Q6Q/2Q2Q2/Q6Q/5Q2/Q6Q/1QQQQQQ1 w - - 0 1",
                                     "rQQQQQQr/Q6Q/Q6Q/Q5Qr/Q5QQ/Q1Q1Q2r/Q5QQ/rQrQrQrK w - - 0 1"};
    // The original size is stored before the loop, as each pass appends to the vector. Comparing
    // with the growing size would never end.
    for (size_t i = 0, n = fens.size(); i < n; ++i)
        fens.push_back(Mirror_Fen(fens[i]));
    for (const std::string &fen : fens) {
        SCOPED_TRACE(fen);
        const Board_Position p = From_Fen(fen);
        std::unique_ptr<Guarded_List> guarded(new Guarded_List);
        for (uint64_t &g : guarded->guard)
            g = 0x5A5A5A5A5A5A5A5AULL;
        // Fills the guarded record directly. The Generate helper returns a list of its own, which
        // would have no guard behind it.
        Generate_All_Moves(guarded->list, p);
        const Move_List &list = guarded->list;
        for (uint64_t g : guarded->guard)
            ASSERT_EQ(g, 0x5A5A5A5A5A5A5A5AULL);
        EXPECT_LE(list.capture_count, list.move_count);
        EXPECT_EQ(Entry_Faults(p, list), "");
        // Makes sure the list stopped because it was nearly full and not long before, which the
        // guard alone would not notice.
        EXPECT_GE(list.move_count, 200);
    }
}

// The largest known number of legal moves still fits whole.
TEST(MoveListStorage, TwoHundredEighteenLegalMoves) {
    const Board_Position p = From_Fen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
    // Counts the moves left after the illegal ones are removed. If filling stopped early, the
    // number would fall short of 218.
    EXPECT_EQ(Legal_Moves(p).size(), 218u);
}

} // namespace
