// The move word, move text, the bit scans and the constant square-set tables.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

#include "board_test_helpers.h"
#include "movegen/tables.h"

using namespace board_test;

namespace {

// Squares count from a1 = 0 to h8 = 63, eight to a rank, so e4 is 28. The 1ULL matters, since a
// plain int cannot be shifted up to bit 63. An empty list gives the empty set.
uint64_t Set(std::initializer_list<int> squares) {
    uint64_t set = 0;
    for (int s : squares)
        set |= 1ULL << s;
    return set;
}

struct Word_Case {
    const char *name;
    unsigned captured, type, from, to, moving;
    Move word;
    const char *text;
};

void PrintTo(const Word_Case &c, std::ostream *os) {
    *os << c.name;
}

class MoveWord : public ::testing::TestWithParam<Word_Case> {};

TEST_P(MoveWord, PacksReadsAndWrites) {
    const Word_Case &c = GetParam();
    const Move m = Pack_Move(c.captured, c.type, c.from, c.to, c.moving);
    EXPECT_EQ(m, c.word);
    // The readers get the literal word instead of m, so an error in packing and a matching one in
    // reading cannot cancel out.
    EXPECT_EQ(Captured_Kind(c.word), c.captured);
    EXPECT_EQ(Move_Type_Of(c.word), c.type);
    EXPECT_EQ(From_Square(c.word), c.from);
    EXPECT_EQ(To_Square(c.word), c.to);
    EXPECT_EQ(Moving_Kind(c.word), c.moving);
    // Five fields of six bits take up bits 0 to 29, so the top two bits stay clear.
    EXPECT_EQ(c.word >> 30, 0u);
    EXPECT_EQ(Text(c.word), c.text);
    EXPECT_EQ(Capture_Stdout([&] { Write_Move_Text(c.word); }), c.text);
}

// DoublePush worked out: captured 0 in the lowest bits, type 1 << 6 = 0x40, from 12 << 12 =
// 0xC000, to 28 << 18 = 0x700000 and moving 1 << 24 = 0x1000000 add up to 0x170C040. In the text,
// square 12 is file 4 and rank 1 counted from 0, hence e2. The promotion letter follows from the
// type: 15 gives q, 12 gives n.
INSTANTIATE_TEST_SUITE_P(
    Examples, MoveWord,
    ::testing::Values(Word_Case{"DoublePush", 0, 1, 12, 28, 1, 0x170C040, "e2e4"},
                      Word_Case{"WhiteKingSideCastling", 0, 4, 4, 6, 6, 0x6184100, "e1g1"},
                      Word_Case{"BlackQueenSideCastling", 0, 3, 60, 58, 6, 0x6EBC0C0, "e8c8"},
                      Word_Case{"QueenPromotion", 0, 15, 52, 60, 1, 0x1F343C0, "e7e8q"},
                      Word_Case{"PawnTakesPawn", 1, 2, 28, 35, 1, 0x18DC081, "e4d5"},
                      Word_Case{"PassageCapture", 1, 5, 36, 43, 1, 0x1AE4141, "e5d6"},
                      Word_Case{"WhiteQueenSideCastling", 0, 3, 4, 2, 6, 0x60840C0, "e1c1"},
                      Word_Case{"CapturePromotionRook", 4, 24, 54, 63, 1, 0x1FF6604, "g7h8r"},
                      Word_Case{"KnightMove", 0, 1, 6, 21, 2, 0x2546040, "g1f3"},
                      Word_Case{"PromotionKnight", 0, 12, 52, 60, 1, 0x1F34300, "e7e8n"},
                      Word_Case{"PromotionBishop", 0, 13, 52, 60, 1, 0x1F34340, "e7e8b"},
                      Word_Case{"BlackCapturePromotionQueen", 2, 25, 9, 0, 1, 0x1009642, "b2a1q"},
                      Word_Case{"BlackCapturePromotionBishop", 2, 23, 9, 0, 1, 0x10095C2, "b2a1b"},
                      Word_Case{"CornerToCorner", 6, 2, 0, 63, 5, 0x5FC0086, "a1h8"}),
    [](const ::testing::TestParamInfo<Word_Case> &info) { return info.param.name; });

// No case uses the empty set, which has neither a lowest nor a highest square. With a single
// square both scans agree.
struct Scan_Case {
    uint64_t set;
    unsigned forward, reverse;
};

void PrintTo(const Scan_Case &c, std::ostream *os) {
    *os << "0x" << std::hex << c.set << std::dec;
}

class BitScan : public ::testing::TestWithParam<Scan_Case> {};

TEST_P(BitScan, LowestAndHighestSquare) {
    EXPECT_EQ(Bit_Scan_Forward(GetParam().set), GetParam().forward);
    EXPECT_EQ(Bit_Scan_Reverse(GetParam().set), GetParam().reverse);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, BitScan,
    ::testing::Values(Scan_Case{Set({0}), 0, 0}, Scan_Case{Set({63}), 63, 63},
                      Scan_Case{Set({36, 56}), 36, 56}, Scan_Case{Set({0, 7}), 0, 7},
                      Scan_Case{Set({1, 58}), 1, 58}, Scan_Case{Set({35}), 35, 35},
                      // Low half empty, high half only.
                      Scan_Case{Set({32, 63}), 32, 63},
                      // High half empty, low half only.
                      Scan_Case{Set({5, 31}), 5, 31}, Scan_Case{~0ULL, 0, 63}));

struct Table_Case {
    const char *name;
    const Square_Table *table;
    int square;
    uint64_t set;
};

void PrintTo(const Table_Case &c, std::ostream *os) {
    *os << c.name;
}

class SquareTables : public ::testing::TestWithParam<Table_Case> {};

TEST_P(SquareTables, Entry) {
    EXPECT_EQ((*GetParam().table)[GetParam().square], GetParam().set);
}

// Steps are +8 north, +1 east, +9 north-east and +7 north-west, with opposite signs for the other
// four. A ray leaves out its own square and runs to the edge: south-west from 27 gives 18, 9, 0.
// Steps across the edge are dropped, so a white pawn on 55 attacks 62 but not 64.
INSTANTIATE_TEST_SUITE_P(
    Examples, SquareTables,
    ::testing::Values(
        Table_Case{"KingA1", &king_attacks, 0, Set({8, 1, 9})},
        Table_Case{"KingH8", &king_attacks, 63, Set({62, 55, 54})},
        Table_Case{"KingE4", &king_attacks, 28, Set({19, 20, 21, 27, 29, 35, 36, 37})},
        Table_Case{"KnightG1", &knight_attacks, 6, Set({12, 21, 23})},
        Table_Case{"KnightA8", &knight_attacks, 56, Set({41, 50})},
        Table_Case{"KnightH5", &knight_attacks, 39, Set({22, 29, 45, 54})},
        Table_Case{"NorthA1", &ray_north, 0, Set({8, 16, 24, 32, 40, 48, 56})},
        Table_Case{"NorthA8", &ray_north, 56, 0},
        Table_Case{"SouthWestD4", &ray_south_west, 27, Set({18, 9, 0})},
        Table_Case{"NorthWestA1", &ray_north_west, 0, 0},
        Table_Case{"NorthEastA1", &ray_north_east, 0, Set({9, 18, 27, 36, 45, 54, 63})},
        Table_Case{"SouthWestH8", &ray_south_west, 63, Set({54, 45, 36, 27, 18, 9, 0})},
        Table_Case{"EastH3", &ray_east, 23, 0},
        Table_Case{"WestH3", &ray_west, 23, Set({16, 17, 18, 19, 20, 21, 22})},
        Table_Case{"SouthEastA8", &ray_south_east, 56, Set({49, 42, 35, 28, 21, 14, 7})},
        Table_Case{"NorthWestH1", &ray_north_west, 7, Set({14, 21, 28, 35, 42, 49, 56})},
        Table_Case{"SouthD4", &ray_south, 27, Set({19, 11, 3})},
        Table_Case{"WhitePawnA2", &white_pawn_attacks, 8, Set({17})},
        Table_Case{"WhitePawnE2", &white_pawn_attacks, 12, Set({19, 21})},
        Table_Case{"WhitePawnH7", &white_pawn_attacks, 55, Set({62})},
        Table_Case{"BlackPawnH7", &black_pawn_attacks, 55, Set({46})},
        Table_Case{"BlackPawnA2", &black_pawn_attacks, 8, Set({1})},
        Table_Case{"SingleBitE4", &single_bit, 28, Set({28})}),
    [](const ::testing::TestParamInfo<Table_Case> &info) { return info.param.name; });

// Pawns never stand on these ranks, so the entries stay empty even where a step would fit: from
// e1, square 4, a white pawn's captures would reach 11 and 13.
TEST(SquareTables, PawnTablesEmptyOnFirstAndLastRank) {
    for (int file = 0; file < 8; ++file) {
        EXPECT_EQ(white_pawn_attacks[file], 0u) << file;
        EXPECT_EQ(white_pawn_attacks[56 + file], 0u) << file;
        EXPECT_EQ(black_pawn_attacks[file], 0u) << file;
        EXPECT_EQ(black_pawn_attacks[56 + file], 0u) << file;
    }
}

int Count(uint64_t set) {
    return __builtin_popcountll(set);
}

// A table that wraps round the board edge breaks either the symmetry of its steps or the
// well-known totals of moves over all 64 squares.
TEST(SquareTables, NoStepWrapsRoundTheEdge) {
    int king = 0, knight = 0, rook = 0, bishop = 0, pawn = 0;
    for (int s = 0; s < 64; ++s) {
        king += Count(king_attacks[s]);
        knight += Count(knight_attacks[s]);
        // The four rays share no square, so counting their union equals adding the four counts.
        rook += Count(ray_north[s] | ray_south[s] | ray_east[s] | ray_west[s]);
        bishop +=
            Count(ray_north_east[s] | ray_north_west[s] | ray_south_east[s] | ray_south_west[s]);
        pawn += Count(white_pawn_attacks[s]) + Count(black_pawn_attacks[s]);
        EXPECT_EQ(single_bit[s], 1ULL << s);
        // A king or knight step from s to t must also lead back, and a ray from s through t is
        // matched by the opposite ray from t. A wrap made alike in both directions would pass here
        // but push up the totals checked after the loop.
        for (int t = 0; t < 64; ++t) {
            const uint64_t bit_t = 1ULL << t, bit_s = 1ULL << s;
            ASSERT_EQ((king_attacks[s] & bit_t) != 0, (king_attacks[t] & bit_s) != 0) << s << t;
            ASSERT_EQ((knight_attacks[s] & bit_t) != 0, (knight_attacks[t] & bit_s) != 0);
            ASSERT_EQ((ray_north[s] & bit_t) != 0, (ray_south[t] & bit_s) != 0) << s << " " << t;
            ASSERT_EQ((ray_east[s] & bit_t) != 0, (ray_west[t] & bit_s) != 0) << s << " " << t;
            ASSERT_EQ((ray_north_east[s] & bit_t) != 0, (ray_south_west[t] & bit_s) != 0);
            ASSERT_EQ((ray_north_west[s] & bit_t) != 0, (ray_south_east[t] & bit_s) != 0);
        }
        // Forward rays rise from s, backward rays fall.
        EXPECT_EQ((ray_north[s] | ray_east[s] | ray_north_east[s] | ray_north_west[s]) &
                      ((2ULL << s) - 1),
                  0u)
            << s;
        // Shifting right by s keeps square s and those above it. The forward check masks squares 0
        // to s with (2ULL << s) - 1: at s = 63 the shift gives 0 and the subtraction sets all 64
        // bits, where 1ULL << (s + 1) would be undefined.
        EXPECT_EQ((ray_south[s] | ray_west[s] | ray_south_east[s] | ray_south_west[s]) >> s, 0u)
            << s;
    }
    // For the king, 4 corners with 3 steps, 24 other edge squares with 5 and 36 inner squares with
    // 8 make 12 + 120 + 288 = 420. A rook on an empty board has 14 moves from any square.
    EXPECT_EQ(king, 420);
    EXPECT_EQ(knight, 336);
    EXPECT_EQ(rook, 64 * 14);
    EXPECT_EQ(bishop, 560);
    // Ranks 2 to 7 only: 6 ranks of 14 pawn captures, each colour.
    EXPECT_EQ(pawn, 2 * 6 * 14);
}

// The nearest piece on a forward ray is the lowest square, on a backward ray the highest.
TEST(SquareTables, NearestBlockerOnBothKindsOfRay) {
    const unsigned d4 = 27;
    const uint64_t occ = Set({43, 51, 11});
    // North of 27 lie 35, 43, 51 and 59, so occ leaves 43 and 51, and the lower is the nearer. To
    // the south, 19, 11 and 3 leave 11.
    EXPECT_EQ(Bit_Scan_Forward(ray_north[d4] & occ), 43u);
    EXPECT_EQ(Bit_Scan_Reverse(ray_south[d4] & occ), 11u);
}

} // namespace
