// The FEN reader: the fields it sets, and what it makes of text that is out of form.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "board_test_helpers.h"

using namespace board_test;

namespace {

// Only the piece placement field, so each test can append its own side, castling and passage
// fields, or leave them off to see what a cut text gives.
constexpr const char *initial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
constexpr const char *after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR";
constexpr const char *after_e4_d5 = "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR";
// Just the kings and rooks on their home squares, so a castling case can change one corner or one
// king and see exactly which rights go.
constexpr const char *corners = "r3k2r/8/8/8/8/8/8/R3K2R";

// Reads text (the FEN without its leading word) into a record whose other fields hold
// values the reader must not keep.
Board_Position Read(const std::string &fen, uint8_t colour_before = 0) {
    Board_Position p;
    Clear_Position(p);
    // A side letter the reader does not know, or a missing one, leaves this value as it was, so
    // the caller picks it to tell "kept" from "set".
    p.colour_move = colour_before;
    // All four rights and a passage square are set beforehand, so an expected "-" or 0, 0, 0
    // passes only if Read_Fen itself cleared them. Setting them before Clear_Position would lose
    // that check.
    p.castling_K = p.castling_Q = p.castling_k = p.castling_q = 1;
    p.taking_passage_yes = 1;
    p.taking_passage_x = 6;
    p.taking_passage_y = 6;
    // The leading word is put back here, since Read_Fen expects the text to start with it; cases
    // therefore hold only what follows.
    Read_Fen(p, ("fen " + fen).c_str());
    return p;
}

// One FEN and the fields it should give. colour is 1 for White to move and 0 for Black, and rights
// lists the surviving letters in KQkq order, or "-" for none. passage_x and passage_y count file
// and rank from 0, so e3 is 4, 2 and d6 is 3, 5; all three passage values are 0 when no passage is
// kept.
struct Field_Case {
    const char *name;
    std::string fen;
    uint8_t colour_before;
    int colour;
    const char *rights;
    int passage_yes, passage_x, passage_y;
};

// GoogleTest finds this by argument lookup and prints the case name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const Field_Case &c, std::ostream *os) {
    *os << c.name;
}

class FenFields : public ::testing::TestWithParam<Field_Case> {};

TEST_P(FenFields, SideRightsAndPassage) {
    const Field_Case &c = GetParam();
    const Board_Position p = Read(c.fen, c.colour_before);
    EXPECT_EQ(p.colour_move, c.colour);
    EXPECT_EQ(Rights(p), c.rights);
    EXPECT_EQ(p.taking_passage_yes, c.passage_yes);
    EXPECT_EQ(p.taking_passage_x, c.passage_x);
    EXPECT_EQ(p.taking_passage_y, c.passage_y);
    EXPECT_EQ(Board_Faults(p), "");
}

// std::string copies, because two character pointers or literals cannot be joined with + in the
// table below.
const std::string I = initial;
const std::string E4 = after_e4;
const std::string C = corners;

// A passage square is kept only if its rank suits the side to move (third for Black, sixth for
// White), the square is empty and an opposing pawn stands just beyond it. With Black to move, e3
// needs a White pawn on e4; a knight or a Black pawn there gives 0, 0, 0. A right likewise needs
// the king and rook of its own colour: a Black rook on a1 costs White the Q and leaves "Kkq".
INSTANTIATE_TEST_SUITE_P(
    Reader, FenFields,
    ::testing::Values(
        Field_Case{"Initial", I + " w KQkq - 0 1", 0, 1, "KQkq", 0, 0, 0},
        Field_Case{"ClocksHaveNoEffect", I + " w KQkq - 57 99", 0, 1, "KQkq", 0, 0, 0},
        Field_Case{"NoRights", I + " w - - 0 1", 0, 1, "-", 0, 0, 0},
        Field_Case{"KingSideWhiteQueenSideBlack", I + " b Kq - 0 1", 1, 0, "Kq", 0, 0, 0},
        Field_Case{"QueenSideWhiteKingSideBlack", I + " w Qk - 0 1", 0, 1, "Qk", 0, 0, 0},
        Field_Case{"PassageAfterE4", E4 + " b KQkq e3 0 1", 1, 0, "KQkq", 1, 4, 2},
        Field_Case{"PassageAfterE4D5", std::string(after_e4_d5) + " w KQkq d6 0 2", 0, 1, "KQkq", 1,
                   3, 5},
        // The castling field ends at the second blank: no rights, and the passage step reads
        // the castling letters, which name no square.
        Field_Case{"TwoBlanksAfterSide", I + " w  KQkq - 0 1", 0, 1, "-", 0, 0, 0},
        Field_Case{"UnknownSideKeepsWhite", I + " x KQkq - 0 1", 1, 1, "KQkq", 0, 0, 0},
        Field_Case{"UnknownSideKeepsBlack", I + " x KQkq - 0 1", 0, 0, "KQkq", 0, 0, 0},
        // Passage fields that are no square.
        Field_Case{"PassageZ9", E4 + " b KQkq z9 0 1", 1, 0, "KQkq", 0, 0, 0},
        Field_Case{"PassageFileOnly", E4 + " b KQkq e 0 1", 1, 0, "KQkq", 0, 0, 0},
        Field_Case{"PassageFileAtEnd", E4 + " b KQkq e", 1, 0, "KQkq", 0, 0, 0},
        Field_Case{"PassageE9", E4 + " b KQkq e9 0 1", 1, 0, "KQkq", 0, 0, 0},
        Field_Case{"PassageE0", E4 + " b KQkq e0 0 1", 1, 0, "KQkq", 0, 0, 0},
        Field_Case{"PassageI3", E4 + " b KQkq i3 0 1", 1, 0, "KQkq", 0, 0, 0},
        Field_Case{"PassageCapital", E4 + " b KQkq E3 0 1", 1, 0, "KQkq", 0, 0, 0},
        // Passage fields the board contradicts.
        Field_Case{"PassageWrongRankForBlack", E4 + " b KQkq e6 0 1", 1, 0, "KQkq", 0, 0, 0},
        Field_Case{"PassageWrongRankForWhite", E4 + " w KQkq e3 0 1", 0, 1, "KQkq", 0, 0, 0},
        Field_Case{"PassageTargetOccupied",
                   "rnbqkbnr/pppppppp/8/8/4P3/4N3/PPPP1PPP/R1BQKBNR b KQkq e3 0 1", 1, 0, "KQkq", 0,
                   0, 0},
        Field_Case{"PassageWithoutPawnBeyond", I + " b KQkq e3 0 1", 1, 0, "KQkq", 0, 0, 0},
        Field_Case{"PassageWithKnightBeyond",
                   "rnbqkbnr/pppppppp/8/8/4N3/8/PPPPPPPP/R1BQKBNR b KQkq e3 0 1", 1, 0, "KQkq", 0,
                   0, 0},
        Field_Case{"PassageWithOwnPawnBeyond",
                   "rnbqkbnr/pppp1ppp/8/8/4p3/8/PPPPPPPP/RNBQKBNR b KQkq e3 0 1", 1, 0, "KQkq", 0,
                   0, 0},
        // Castling rights survive only with the king and that rook at home.
        Field_Case{"AllCornersHome", C + " w KQkq - 0 1", 0, 1, "KQkq", 0, 0, 0},
        Field_Case{"WhiteKingOffHome", "r3k2r/8/8/8/8/8/8/R2K3R w KQkq - 0 1", 0, 1, "kq", 0, 0, 0},
        Field_Case{"BlackKingOffHome", "r4k1r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 0, 1, "KQ", 0, 0, 0},
        Field_Case{"NoRookOnH1", "r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1", 0, 1, "Qkq", 0, 0, 0},
        Field_Case{"BlackRookOnA1", "r3k2r/8/8/8/8/8/8/r3K2R w KQkq - 0 1", 0, 1, "Kkq", 0, 0, 0},
        Field_Case{"KnightOnA8", "n3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 0, 1, "KQk", 0, 0, 0},
        Field_Case{"WhiteRookOnH8", "r3k2R/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 0, 1, "KQq", 0, 0, 0},
        Field_Case{"BlackKingOnE1", "r3K2r/8/8/8/8/8/8/R3k2R w KQkq - 0 1", 0, 1, "-", 0, 0, 0},
        Field_Case{"NoKings", "r6r/8/8/8/8/8/8/R6R w KQkq - 0 1", 0, 1, "-", 0, 0, 0}),
    [](const ::testing::TestParamInfo<Field_Case> &info) { return info.param.name; });

// Pins the square numbering and piece codes: a1 is bit 0, h1 bit 7 and h8 bit 63, so White fills
// the low 16 bits. Code 1 is the pawn, 2 the knight, 4 the rook, 5 the queen and 6 the king, in
// both the sets and the by-square arrays.
TEST(FenBoard, InitialPositionSets) {
    const Board_Position p = Read(I + " w KQkq - 0 1");
    EXPECT_EQ(p.all_white_piece, 0xFFFFULL);
    EXPECT_EQ(p.all_black_piece, 0xFFFFULL << 48);
    EXPECT_EQ(p.all_piece, p.all_white_piece | p.all_black_piece);
    EXPECT_EQ(p.white_piece[1], 0xFF00ULL);
    EXPECT_EQ(p.black_piece[6], 1ULL << 60);
    EXPECT_EQ(p.white_piece[2], (1ULL << 1) | (1ULL << 6));
    EXPECT_EQ(p.black_piece[4], (1ULL << 56) | (1ULL << 63));
    EXPECT_EQ(p.white_name_from_coord[4], 6);
    EXPECT_EQ(p.white_name_from_coord[3], 5);
    EXPECT_EQ(p.black_name_from_coord[59], 5);
    EXPECT_EQ(p.black_name_from_coord[60], 6);
    EXPECT_EQ(Board_Faults(p), "");
}

// The reader writes the board, side, rights and passage only.
TEST(FenBoard, LeavesKeyMaterialAndScratchAlone) {
    Board_Position p;
    Clear_Position(p);
    // Arbitrary marks, set after the clearing, that must come through the read unchanged. Code
    // that needs a matching key or material count cannot get them from Read_Fen alone.
    p.hash_key = 0x1234;
    p.value_white_material = 77;
    p.value_black_material = 88;
    p.saved_opponent_piece = 0x99;
    Read_Fen(p, (std::string("fen ") + initial + " w KQkq - 0 1").c_str());
    EXPECT_EQ(p.hash_key, 0x1234u);
    EXPECT_EQ(p.value_white_material, 77);
    EXPECT_EQ(p.value_black_material, 88);
    EXPECT_EQ(p.saved_opponent_piece, 0x99u);
}

TEST(FenBoard, NothingOfThePreviousBoardRemains) {
    Board_Position p = Read(I + " w KQkq - 0 1");
    // The same record is read into twice on purpose. The kings land on a1 and h8, where rooks
    // stood before, so a rook set that was not cleared shows up in the loop below even though
    // all_piece looks right.
    Read_Fen(p, "fen 7k/8/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(p.all_piece, (1ULL << 0) | (1ULL << 63));
    EXPECT_EQ(p.white_piece[6], 1ULL << 0);
    EXPECT_EQ(p.black_piece[6], 1ULL << 63);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(p.white_piece[k], 0u) << k;
        EXPECT_EQ(p.black_piece[k], 0u) << k;
    }
    EXPECT_EQ(Board_Faults(p), "");
}

// white and black are the expected occupancy sets and colour the expected side to move. The test
// reads with colour 0 beforehand, so 1 appears only if the reader found the "w".
struct Board_Case {
    const char *name;
    std::string fen;
    uint64_t white, black;
    int colour;
};

void PrintTo(const Board_Case &c, std::ostream *os) {
    *os << c.name;
}

class FenMalformedBoard : public ::testing::TestWithParam<Board_Case> {};

// Squares beyond the board are dropped; nothing is written outside the 64 squares.
TEST_P(FenMalformedBoard, OnlySquaresOnTheBoardAreSet) {
    const Board_Case &c = GetParam();
    const Board_Position p = Read(c.fen);
    EXPECT_EQ(p.all_white_piece, c.white);
    EXPECT_EQ(p.all_black_piece, c.black);
    EXPECT_EQ(p.colour_move, c.colour);
    EXPECT_EQ(Board_Faults(p), "");
}

// Overlong rows do not spill into the next one: of "RNBQKBNRP" the first eight pieces fill a1 to
// h1 (0xFF) and the pawn is dropped, and after forty pawns in the top row the last row still puts
// its king on a1. In "x9K" both x and 9 take one square each, so the king lands on c1, bit 2; 9 is
// not a run of nine.
INSTANTIATE_TEST_SUITE_P(
    Reader, FenMalformedBoard,
    ::testing::Values(
        Board_Case{"NinePiecesInARow", "8/8/8/8/8/8/8/RNBQKBNRP w - - 0 1", 0xFF, 0, 1},
        Board_Case{"LongRowRunsOn", "pppppppppppppppppppppppppppppppppppppppp/8/8/8/8/8/8/K7 w", 1,
                   0xFFULL << 56, 1},
        Board_Case{"DigitsPastTheEdge", "k7/8/8/8/8/8/8/8888Q w - - 0 1", 0, 1ULL << 56, 1},
        Board_Case{"NineRows", "8/8/8/8/8/8/8/7K/kkkkkkkk b - - 0 1", 1ULL << 7, 0, 0},
        Board_Case{"ManyRows", "k/////////////////////////////////PPPPPPPP w", 0, 1ULL << 56, 1},
        // A character that names nothing still takes a square.
        Board_Case{"UnknownLetterTakesASquare", "8/8/8/8/8/8/8/x9K w - - 0 1", 1ULL << 2, 0, 1},
        Board_Case{"NoFieldsAfterBoard", "4k3/8/8/8/8/8/8/4K3", 1ULL << 4, 1ULL << 60, 0}),
    [](const ::testing::TestParamInfo<Board_Case> &info) { return info.param.name; });

// Every prefix of a full FEN, in a buffer of exactly its length, so that a read past the end
// is caught by the address sanitizer; the record must stay sound.
TEST(FenMalformedText, TextEndingAtAnyPoint) {
    const std::string full = "fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
    // Runs from the empty string up to and including the whole text.
    for (size_t length = 0; length <= full.size(); ++length) {
        std::unique_ptr<char[]> text(new char[length + 1]);
        full.copy(text.get(), length);
        // std::string::copy adds no terminator, and the new array is uninitialised, so the end
        // mark must be written by hand.
        text[length] = '\0';
        Board_Position p;
        Clear_Position(p);
        Read_Fen(p, text.get());
        ASSERT_EQ(Board_Faults(p), "") << "prefix of length " << length;
        ASSERT_LE(p.taking_passage_yes, 1) << length;
        if (p.taking_passage_yes == 1) {
            // The last four characters are " 0 1", so size minus 4 is the shortest prefix that
            // still holds all of "e3". Any shorter one ends at "e" or earlier and must set no
            // passage.
            EXPECT_GE(length, full.size() - 4) << "passage set from a cut field";
        }
    }
}

TEST(FenMalformedText, CutFieldsReadAsFarAsTheyGo) {
    // The text stops after the board: the side stays at the 1 passed in, yet the rights and
    // passage that Read had set are cleared.
    Board_Position p = Read(I, 1);
    EXPECT_EQ(p.all_piece, 0xFFFFULL | (0xFFFFULL << 48));
    EXPECT_EQ(p.colour_move, 1);
    EXPECT_EQ(Rights(p), "-");
    EXPECT_EQ(p.taking_passage_yes, 0);

    p = Read(I + " b", 1);
    EXPECT_EQ(p.colour_move, 0);
    EXPECT_EQ(Rights(p), "-");

    // The text ends inside the castling field, and the letters already read still count.
    p = Read(I + " w KQ", 0);
    EXPECT_EQ(p.colour_move, 1);
    EXPECT_EQ(Rights(p), "KQ");
    EXPECT_EQ(p.taking_passage_yes, 0);
}

} // namespace
