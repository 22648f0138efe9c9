// The positional score: worked positions, the square tables and colour symmetry.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "board_test_helpers.h"
#include "eval/evaluate.h"

using namespace board_test;

namespace {

constexpr int keep = -1; // material field left as counted from the board

// The record of fen, with either material field set to what the phase test should see.
Board_Position With_Material(const std::string &fen, int white_material, int black_material) {
    Board_Position p = From_Fen(fen);
    if (white_material != keep)
        p.value_white_material = static_cast<uint16_t>(white_material);
    if (black_material != keep)
        p.value_black_material = static_cast<uint16_t>(black_material);
    return p;
}

struct Eval_Case {
    const char *name;
    const char *fen;
    int white_material; // keep, or the value the phase test should see
    int black_material;
    int32_t expected;
};

void PrintTo(const Eval_Case &c, std::ostream *os) {
    *os << c.name << " " << c.fen;
}

class EvaluateWorked : public ::testing::TestWithParam<Eval_Case> {};

TEST_P(EvaluateWorked, GivesTheWorkedScore) {
    const Eval_Case &c = GetParam();
    const Board_Position p = With_Material(c.fen, c.white_material, c.black_material);
    EXPECT_EQ(Evaluate(p), c.expected) << c.fen;
}

// Hand-worked scores. "mg" marks a side whose king and pawns see more than 1800 opponent
// material; every other side is on its endgame tables.
INSTANTIATE_TEST_SUITE_P(
    Positions, EvaluateWorked,
    ::testing::Values(
        Eval_Case{"InitialPosition", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                  keep, keep, 0},
        // e2 gone from the shield (-20), e4 on the centre square (+16).
        Eval_Case{"AfterE4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", keep,
                  keep, -4},
        Eval_Case{"AfterE4E5", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2",
                  keep, keep, 0},
        // Black king e5 -3; e2 free on its file and both neighbours: 30.
        Eval_Case{"KingAndPawn", "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", keep, keep, 27},
        Eval_Case{"RookSeesWholeFile", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", keep, keep, 7},
        Eval_Case{"BlackRookSeesWholeFile", "r3k3/8/8/8/8/8/8/4K3 w - - 0 1", keep, keep, -7},
        // Both rooks count the squares between them: a1 sees a2, a3; a4 sees a3, a2 and a5-a8.
        Eval_Case{"RooksFacingOnOneFile", "4k3/8/8/8/R7/8/8/R3K3 w - - 0 1", keep, keep, 8},

        // Phase: 1800 opponent material is still the endgame. White: e4 15 + 30 + passed 30.
        Eval_Case{"WhiteEndgameAt1800", "4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", keep, 1800, 75},
        // 1801: king e1 0 less a bare shield 60; e4 16 + 30 + passed 30.
        Eval_Case{"WhiteMiddlegameAt1801", "4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", keep, 1801, 16},
        Eval_Case{"BlackEndgameAt1800", "4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", 1800, keep, -75},
        Eval_Case{"BlackMiddlegameAt1801", "4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", 1801, keep, -16},

        // Doubled pawns: a2 20 + a3 50 + a4 65, then 10 once for the file.
        Eval_Case{"TripledPawnsCostTenOnce", "4k3/8/8/8/P7/P7/P7/4K3 w - - 0 1", keep, keep, 125},
        // a2 20 + a3 50 + g2 30 + g3 60, then 10 for each of two files.
        Eval_Case{"TwoDoubledFiles", "4k3/8/8/8/8/P5P1/P5P1/4K3 w - - 0 1", keep, keep, 140},
        Eval_Case{"BlackTripledPawns", "4k3/p7/p7/p7/8/8/8/4K3 w - - 0 1", keep, keep, -125},
        // A pawn with an enemy pawn ahead gets no free-file bonus, and its neighbour files are
        // not looked at: e4 15 and e6 10 on their endgame squares only.
        Eval_Case{"BlockedPawns", "4k3/8/4p3/8/4P3/8/8/4K3 w - - 0 1", keep, keep, 5},

        // Rook trap, mg: king g1 30, full shield, trap -50, pawns 30 + 30 + 20.
        Eval_Case{"RookTrappedByKingG1", "4k3/8/8/8/8/8/5PPP/6KR w - - 0 1", keep, 1801, 60},
        Eval_Case{"NoTrapInEndgame", "4k3/8/8/8/8/8/5PPP/6KR w - - 0 1", keep, keep, 80},
        Eval_Case{"RookOnF1IsFree", "4k3/8/8/8/8/8/5PPP/5RK1 w - - 0 1", keep, 1801, 110},
        Eval_Case{"KingOnH1IsFree", "4k3/8/8/8/8/8/5PPP/6RK w - - 0 1", keep, 1801, 110},
        Eval_Case{"RookTrappedOnQueenSide", "4k3/8/8/8/8/8/PPP5/RK6 w - - 0 1", keep, 1801, 60},
        Eval_Case{"BlackRookTrappedByKingG8", "6kr/5ppp/8/8/8/8/8/4K3 w - - 0 1", 1801, keep, -60},
        Eval_Case{"BlackRookTrappedOnQueenSide", "rk6/ppp5/8/8/8/8/8/4K3 w - - 0 1", 1801, keep,
                  -60},

        // No White king: no king term, pawns read as for a king on a1 (queen-side table:
        // f4 2) + 30 + passed 30.
        Eval_Case{"WhiteWithoutKing", "4k3/8/8/8/5P2/8/8/8 w - - 0 1", keep, 1801, 62},
        // No Black king: square 0 is not a8-c8, so the plain middlegame table (f5 0).
        Eval_Case{"BlackWithoutKing", "8/8/8/5p2/8/8/8/4K3 w - - 0 1", 1801, keep, -60},

        // Shield squares by index: for a2 they are h2, a3, b3; king -15, pawns 40 + 50 + 20.
        Eval_Case{"ShieldWrapsForKingA2", "4k3/8/8/8/8/PP6/K6P/8 w - - 0 1", keep, 1801, 95},
        // Without the pawn on h2 the gap costs 20: king -35, pawns 40 + 50.
        Eval_Case{"ShieldWrapMissesH2", "4k3/8/8/8/8/PP6/K7/8 w - - 0 1", keep, 1801, 55},
        // For h2 they are g3, h3, a4; king -15, pawns 50 + 50 + 40.
        Eval_Case{"ShieldWrapsForKingH2", "4k3/8/8/8/P7/6PP/7K/8 w - - 0 1", keep, 1801, 125},
        Eval_Case{"ShieldWrapMissesA4", "4k3/8/8/8/8/6PP/7K/8 w - - 0 1", keep, 1801, 55},
        // For a Black king on a7 they are b6, a6, h5.
        Eval_Case{"ShieldWrapsForBlackKingA7", "8/k7/pp6/7p/8/8/8/4K3 w - - 0 1", 1801, keep, -125},
        // Shield squares past the board edge hold no pawn: -20 - 60.
        Eval_Case{"WhiteShieldOffTheBoard", "4K3/8/8/8/8/8/8/4k3 w - - 0 1", keep, 1801, -80},
        Eval_Case{"BlackShieldOffTheBoard", "4K3/8/8/8/8/8/8/4k3 w - - 0 1", 1801, keep, 80},

        // The two bishop tables differ on the h-file.
        Eval_Case{"WhiteBishopH5", "4k3/8/8/7B/8/8/8/4K3 w - - 0 1", keep, keep, 10},
        Eval_Case{"BlackBishopH4", "4k3/8/8/8/7b/8/8/4K3 w - - 0 1", keep, keep, 0},
        // d4 13, b1 0, Black e6 12.
        Eval_Case{"Knights", "4k3/8/4n3/8/3N4/8/8/1N2K3 w - - 0 1", keep, keep, 1}),
    [](const ::testing::TestParamInfo<Eval_Case> &info) { return info.param.name; });

TEST(EvaluateMaterial, ComesFromTheFieldsNotTheBoard) {
    // The board is the same; only the material fields decide the phase.
    const char *fen = "4k3/8/8/8/4P3/8/8/4K3 w - - 0 1";
    EXPECT_EQ(Evaluate(With_Material(fen, keep, 0)), 75);
    EXPECT_EQ(Evaluate(With_Material(fen, keep, 60000)), 16);
}

struct Mobility_Case {
    const char *name;
    std::string rook;  // the rooks of the side, as square names
    std::string own;   // own pieces besides the rook, as square names
    std::string enemy; // opposing pieces
    int expected;
};

uint64_t Squares(const std::string &names) {
    uint64_t set = 0;
    std::istringstream in(names);
    std::string name;
    while (in >> name)
        set |= 1ULL << Square_Index(name.c_str());
    return set;
}

void PrintTo(const Mobility_Case &c, std::ostream *os) {
    *os << c.name;
}

class EvaluateRookMobility : public ::testing::TestWithParam<Mobility_Case> {};

// Each case as White's rooks and as Black's, which count against White.
TEST_P(EvaluateRookMobility, CountsFileSquaresUpToBlockers) {
    const Mobility_Case &c = GetParam();
    for (const bool white : {true, false}) {
        Board_Position p{};
        const uint64_t own = Squares(c.own) | Squares(c.rook);
        (white ? p.white_piece : p.black_piece)[ROOK] = Squares(c.rook);
        (white ? p.all_white_piece : p.all_black_piece) = own;
        (white ? p.all_black_piece : p.all_white_piece) = Squares(c.enemy);
        p.all_piece = own | Squares(c.enemy);
        EXPECT_EQ(Rook_File_Balance(p), white ? c.expected : -c.expected)
            << (white ? "White" : "Black");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, EvaluateRookMobility,
    ::testing::Values(Mobility_Case{"EmptyFileFromCorner", "a1", "", "", 7},
                      Mobility_Case{"EmptyFileFromMiddle", "d4", "", "", 7},
                      Mobility_Case{"EnemyCountsOwnDoesNot", "d4", "d6", "d2", 3},
                      Mobility_Case{"HemmedIn", "e1", "e2", "", 0},
                      Mobility_Case{"EnemyBesideBothWays", "d4", "", "d5 d3", 2},
                      Mobility_Case{"FarEnemyAtEdge", "h8", "", "h1", 7},
                      Mobility_Case{"OnlyNearestBlockerMatters", "c3", "c7", "c5 c1 c2", 3},
                      Mobility_Case{"RankIsNotCounted", "d4", "c4", "e4 a4 h4", 7},
                      Mobility_Case{"FacingRooksBothCountTheGap", "d2 d6", "", "d1 d8", 9},
                      Mobility_Case{"RooksOnTwoFiles", "a1 h4", "a3 h5", "h1", 4}),
    [](const ::testing::TestParamInfo<Mobility_Case> &info) { return info.param.name; });

// Black tables are White's seen from the other side, so a slip in typing either one of a
// pair shows here.
TEST(EvaluateSquareTables, BlackTablesMirrorWhiteOnes) {
    struct Pair {
        const char *name;
        const Square_Values &white;
        const Square_Values &black;
    };
    const Pair pairs[] = {
        {"king_middlegame", white_king_middlegame, black_king_middlegame},
        {"king_endgame", white_king_endgame, black_king_endgame},
        {"pawn_middlegame", white_pawn_middlegame, black_pawn_middlegame},
        {"pawn_king_side", white_pawn_king_side, black_pawn_king_side},
        {"pawn_queen_side", white_pawn_queen_side, black_pawn_queen_side},
        {"pawn_endgame", white_pawn_endgame, black_pawn_endgame},
        {"knight_square", white_knight_square, black_knight_square},
    };
    for (const Pair &pair : pairs)
        for (int s = 0; s < 64; ++s)
            EXPECT_EQ(pair.black[s], pair.white[s ^ 56]) << pair.name << " square " << s;
    for (int s = 0; s < 64; ++s)
        EXPECT_EQ(black_passed_pawn[s], white_passed_pawn[s ^ 56]) << "passed_pawn square " << s;
}

TEST(EvaluateSquareTables, BishopTablesDifferOnlyOnTheHFile) {
    for (int s = 0; s < 64; ++s) {
        const bool h_file_inside = s % 8 == 7 && s / 8 >= 1 && s / 8 <= 6; // h2..h7
        if (!h_file_inside) {
            EXPECT_EQ(black_bishop_square[s], white_bishop_square[s ^ 56]) << "square " << s;
        }
    }
    for (const char *square : {"h2", "h3", "h4", "h5", "h6", "h7"})
        EXPECT_EQ(black_bishop_square[Square_Index(square)], 0) << square;
    for (const char *square : {"h5", "h6", "h7"})
        EXPECT_EQ(white_bishop_square[Square_Index(square)], 10) << square;
    for (const char *square : {"h2", "h3", "h4"})
        EXPECT_EQ(white_bishop_square[Square_Index(square)], 0) << square;
}

TEST(EvaluateSquareTables, PrintedWhiteEntries) {
    struct Entry {
        const char *table;
        const Square_Values &values;
        const char *square;
        int expected;
    };
    const Entry entries[] = {
        {"king_middlegame", white_king_middlegame, "g1", 30},
        {"king_middlegame", white_king_middlegame, "e1", 0},
        {"king_middlegame", white_king_middlegame, "d2", -10},
        {"king_middlegame", white_king_middlegame, "h2", -15},
        {"king_middlegame", white_king_middlegame, "e5", -20},
        {"king_endgame", white_king_endgame, "e4", 3},
        {"king_endgame", white_king_endgame, "c6", 2},
        {"king_endgame", white_king_endgame, "g7", 1},
        {"king_endgame", white_king_endgame, "h4", 0},
        {"pawn_middlegame", white_pawn_middlegame, "d4", 16},
        {"pawn_middlegame", white_pawn_middlegame, "e3", 15},
        {"pawn_middlegame", white_pawn_middlegame, "d5", 0},
        {"pawn_king_side", white_pawn_king_side, "a7", 5},
        {"pawn_king_side", white_pawn_king_side, "e6", 18},
        {"pawn_king_side", white_pawn_king_side, "c3", 1},
        {"pawn_king_side", white_pawn_king_side, "f5", 0},
        {"pawn_queen_side", white_pawn_queen_side, "h7", 5},
        {"pawn_queen_side", white_pawn_queen_side, "f3", 1},
        {"pawn_queen_side", white_pawn_queen_side, "d5", 17},
        {"pawn_queen_side", white_pawn_queen_side, "c5", 0},
        {"pawn_endgame", white_pawn_endgame, "c7", 50},
        {"pawn_endgame", white_pawn_endgame, "g6", 25},
        {"pawn_endgame", white_pawn_endgame, "b3", 10},
        {"pawn_endgame", white_pawn_endgame, "a2", 0},
        {"bishop_square", white_bishop_square, "a1", 11},
        {"bishop_square", white_bishop_square, "b2", 13},
        {"bishop_square", white_bishop_square, "d4", 14},
        {"bishop_square", white_bishop_square, "c6", 12},
        {"bishop_square", white_bishop_square, "b8", 0},
        {"bishop_square", white_bishop_square, "a5", 0},
        {"knight_square", white_knight_square, "a5", 11},
        {"knight_square", white_knight_square, "a4", 0},
        {"knight_square", white_knight_square, "e5", 14},
        {"knight_square", white_knight_square, "e4", 13},
        {"knight_square", white_knight_square, "c2", 11},
        {"knight_square", white_knight_square, "g1", 0},
    };
    for (const Entry &e : entries)
        EXPECT_EQ(e.values[Square_Index(e.square)], e.expected) << e.table << " " << e.square;

    // The passed-pawn bonus climbs to 100 on the seventh rank.
    const struct {
        const char *square;
        int expected;
    } passed[] = {{"a7", 100}, {"h7", 100}, {"d6", 50}, {"e5", 40},
                  {"b4", 30},  {"g3", 20},  {"c2", 0},  {"f8", 0}};
    for (const auto &e : passed)
        EXPECT_EQ(white_passed_pawn[Square_Index(e.square)], e.expected)
            << "passed_pawn " << e.square;
}

class EvaluateColourFlip : public ::testing::TestWithParam<const char *> {};

// None of these has a bishop on h2-h7 or, in the middlegame, a king on the a- or h-file above
// its first rank: there the score is not symmetric by design.
TEST_P(EvaluateColourFlip, NegatesTheScore) {
    const std::string fen = GetParam();
    const Board_Position original = From_Fen(fen);
    const Board_Position flipped = From_Fen(Mirror_Fen(fen));
    const int32_t score = Evaluate(original);
    EXPECT_NE(score, 0) << "a level position would not show a one-sided term";
    EXPECT_EQ(Evaluate(flipped), -score) << fen << " against " << Mirror_Fen(fen);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, EvaluateColourFlip,
    ::testing::Values("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                      "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R b KQkq - 0 5",
                      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                      "2kr3r/ppp2ppp/2n1bn2/3qp3/3P4/2N1BN2/PPP1QPPP/R4RK1 w - - 0 10",
                      "r1bq1rk1/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1KR1 w - - 0 7",
                      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
                      "8/5k2/3p4/1p1P1p2/1P3P2/6K1/8/8 w - - 0 40",
                      "4k3/pp6/8/8/8/8/PPP2PPP/1K1R2NR w - - 0 1",
                      "3K4/8/8/8/8/8/8/qq2k3 b - - 0 1",
                      "r3k2r/1pp2ppp/1p6/8/3P4/3P4/3P1PPP/R3K2R w KQkq - 0 1",
                      "1k1r3r/pp3p2/2n1p1p1/3pP3/3P2P1/2PB1N2/PP3P2/2KR3R b - - 0 20"));

} // namespace
