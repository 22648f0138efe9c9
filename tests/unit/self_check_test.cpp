// The self-checks: the exact bytes Compare_Positions writes, and the material recount.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "board_test_helpers.h"

using namespace board_test;
using namespace std::string_literals;

namespace {

// Builds positions from FEN text, alters chosen fields and compares what Compare_Positions prints
// with a string written out byte for byte. Compare is the common path: it takes the altered
// position as the bitboard and the untouched one as the test copy, and returns the captured
// standard output. The parameterized cases cover one field at a time, while the plain tests cover
// a whole move, equal positions and the order of lines. The last part needs no captured output: it
// reads positions and checks the two recounted totals. The tests share nothing but this starting
// position.
constexpr const char *initial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::string Compare(const Board_Position &bitboard, const Board_Position &test_copy) {
    return Capture_Stdout([&] { Compare_Positions(bitboard, test_copy); });
}

// The move is e2 to e4, so White's name table differs on two squares. With a1 as 0 and eight
// squares to a rank, e2 is 1 * 8 + 4 = 12 (\x0c) and e4 is 3 * 8 + 4 = 28 (\x1c). The pawn set has
// index 1 and gives the \x01 line.
TEST(ComparePositions, PawnMovedAndSideChanged) {
    const Board_Position copy = From_Fen(initial);
    Board_Position moved = From_Fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1");
    // Both FEN strings say White is to move, so the side is changed by hand to get the colour
    // line. The key is copied across because a differing key would add a line of its own.
    moved.colour_move = 0;
    moved.hash_key = copy.hash_key;
    const std::string expected = std::string("white test_all_piece != bitboard->all_piece\n") +
                                 "white test_all_white_piece != bitboard->all_white_piece\n" +
                                 "white test_colour_move != bitboard->colour_move\n" +
                                 "white test_white_piece[n] = bitboard->white_piece[n]\x01\n" +
                                 "white test_white_name_from_coord[k] = "
                                 "bitboard->white_name_from_coord[k]\x0c\n" +
                                 "white test_white_name_from_coord[k] = "
                                 "bitboard->white_name_from_coord[k]\x1c\n";
    EXPECT_EQ(Compare(moved, copy), expected);
}

TEST(ComparePositions, EqualPositionsPrintNothing) {
    const Board_Position p = From_Fen(initial);
    EXPECT_EQ(Compare(p, p), "");
}

TEST(ComparePositions, ScratchSetIsNeitherCopiedNorCompared) {
    Board_Position p = From_Fen(initial);
    p.saved_opponent_piece = 0xFF00;
    Board_Position copy;
    // The copy gets defined contents before Copy_Position runs, and then a scratch value of its
    // own. That 0x77 must still be there afterwards, which shows that the copy leaves the field
    // alone.
    Clear_Position(copy);
    copy.saved_opponent_piece = 0x77;
    Copy_Position(p, copy);
    EXPECT_EQ(copy.saved_opponent_piece, 0x77u);
    // The scratch fields are made equal first, so that Differences has only the copied fields left
    // to report. The field is then set apart again, 1 against 0xFF00, and Compare must still print
    // nothing.
    copy.saved_opponent_piece = p.saved_opponent_piece;
    EXPECT_EQ(Differences(copy, p), "");
    copy.saved_opponent_piece = 1;
    EXPECT_EQ(Compare(p, copy), "");
}

struct Field_Case {
    const char *name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. A case
    // that needed a captured value would not convert to this type.
    void (*change)(Board_Position &);
    // This is a std::string because the index is written as a raw byte and index 0 puts a zero
    // byte inside the line. The cases for index 0 use the s suffix, which keeps the full length;
    // built from a plain literal, the string would end at that zero.
    std::string line;
};

// GoogleTest finds this overload through the namespace of Field_Case and prints the name in
// failure messages. It has to stay in the same namespace as the type.
void PrintTo(const Field_Case &c, std::ostream *os) {
    *os << c.name;
}

class CompareOneField : public ::testing::TestWithParam<Field_Case> {};

// One differing field gives exactly its own line, so messages cannot be swapped or lost.
TEST_P(CompareOneField, WritesItsLine) {
    const Board_Position copy = From_Fen(initial);
    Board_Position changed = copy;
    GetParam().change(changed);
    EXPECT_EQ(Compare(changed, copy), GetParam().line);
}

// Index bytes in the lines below: 0 for kind 0, 6 for the king, 60 ('<') for e8, 0 for a1.
INSTANTIATE_TEST_SUITE_P(
    Fields, CompareOneField,
    ::testing::Values(
        Field_Case{"AllPiece", [](Board_Position &p) { p.all_piece ^= 1; },
                   "white test_all_piece != bitboard->all_piece\n"},
        Field_Case{"AllBlackPiece", [](Board_Position &p) { p.all_black_piece ^= 1; },
                   "white test_all_black_piece != bitboard->all_black_piece\n"},
        Field_Case{"PassageYes", [](Board_Position &p) { p.taking_passage_yes = 1; },
                   "white test_taking_passage_yes != bitboard->taking_passage_yes\n"},
        Field_Case{"PassageX", [](Board_Position &p) { p.taking_passage_x = 3; },
                   "white test_taking_passage_x != bitboard->taking_passage_x\n"},
        Field_Case{"PassageY", [](Board_Position &p) { p.taking_passage_y = 3; },
                   "white test_taking_passage_y != bitboard->taking_passage_y\n"},
        Field_Case{"CastlingQ", [](Board_Position &p) { p.castling_Q = 0; },
                   "white test_castling_Q != bitboard->castling_Q\n"},
        Field_Case{"CastlingK", [](Board_Position &p) { p.castling_K = 0; },
                   "white test_castling_K != bitboard->castling_K\n"},
        Field_Case{"Castlingq", [](Board_Position &p) { p.castling_q = 0; },
                   "white test_castling_q != bitboard->castling_q\n"},
        Field_Case{"Castlingk", [](Board_Position &p) { p.castling_k = 0; },
                   "white test_castling_k != bitboard->castling_k\n"},
        Field_Case{"HashKey", [](Board_Position &p) { p.hash_key ^= 1ULL << 63; },
                   "white test_hash_key !=  bitboard->hash_key\n"},
        Field_Case{"WhiteMaterial", [](Board_Position &p) { p.value_white_material += 1; },
                   "white test_value_white_material != bitboard->value_white_material\n"},
        Field_Case{"BlackMaterial", [](Board_Position &p) { p.value_black_material += 1; },
                   "white test_value_black_material != bitboard->value_black_material\n"},
        Field_Case{"WhitePieceZero", [](Board_Position &p) { p.white_piece[0] = 1; },
                   "white test_white_piece[n] = bitboard->white_piece[n]\0\n"s},
        Field_Case{"BlackKing", [](Board_Position &p) { p.black_piece[6] = 0; },
                   "white test_black_piece[n] = bitboard->black_piece[n]\x06\n"},
        Field_Case{"BlackNameOnE8", [](Board_Position &p) { p.black_name_from_coord[60] = 5; },
                   "white test_black_name_from_coord[k] = bitboard->black_name_from_coord[k]<\n"},
        Field_Case{
            "WhiteNameOnA1", [](Board_Position &p) { p.white_name_from_coord[0] = 0; },
            "white test_white_name_from_coord[k] = bitboard->white_name_from_coord[k]\0\n"s}),
    [](const ::testing::TestParamInfo<Field_Case> &info) { return info.param.name; });

// Within one index White's line comes before Black's, and lower indexes come first.
TEST(ComparePositions, ArrayLinesInIndexOrder) {
    // The fields are changed in a different order from the expected lines: set 2 before set 1, and
    // Black before White. The output must follow the index all the same, with the piece set lines
    // ahead of the square name lines.
    const Board_Position copy = From_Fen(initial);
    Board_Position changed = copy;
    changed.black_piece[2] ^= 1;
    changed.white_piece[2] ^= 1;
    changed.white_piece[1] ^= 1;
    changed.black_name_from_coord[3] = 1;
    changed.white_name_from_coord[3] = 0;
    EXPECT_EQ(Compare(changed, copy),
              std::string("white test_white_piece[n] = bitboard->white_piece[n]\x01\n"
                          "white test_white_piece[n] = bitboard->white_piece[n]\x02\n"
                          "white test_black_piece[n] = bitboard->black_piece[n]\x02\n"
                          "white test_white_name_from_coord[k] = "
                          "bitboard->white_name_from_coord[k]\x03\n"
                          "white test_black_name_from_coord[k] = "
                          "bitboard->black_name_from_coord[k]\x03\n"));
}

struct Material_Case {
    const char *fen;
    int white, black;
};

void PrintTo(const Material_Case &c, std::ostream *os) {
    *os << c.fen;
}

class MaterialFromScratch : public ::testing::TestWithParam<Material_Case> {};

// The position is cleared before Read_Fen fills it, and the text needs the leading "fen " that the
// reader is given here. The temporary string lives until the call returns, so its c_str() stays
// valid throughout.
TEST_P(MaterialFromScratch, SumsThePieceSets) {
    Board_Position p;
    Clear_Position(p);
    Read_Fen(p, (std::string("fen ") + GetParam().fen).c_str());
    EXPECT_EQ(White_Material_From_Scratch(p), GetParam().white);
    EXPECT_EQ(Black_Material_From_Scratch(p), GetParam().black);
}

// The totals fix the values. Eight pawns make 800, so a pawn is 100, and a knight and a bishop
// make 800 together. The start then leaves 4800 - 800 - 1600 = 2400 for two rooks and a queen, and
// nine queens with the same pieces give 13600, so a queen is 1200 and a rook 600. Kings add
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialFromScratch,
    ::testing::Values(Material_Case{initial, 4800, 4800},
                      // Nine queens, two rooks, two bishops, two knights: 13600 still fits.
                      Material_Case{"4k3/8/8/8/8/QQQQQQQQ/Q7/RNB1KBNR w - - 0 1", 13600, 0},
                      Material_Case{"rnb1kbnr/q7/qqqqqqqq/8/8/8/8/4K3 w - - 0 1", 0, 13600},
                      Material_Case{"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},
                      Material_Case{"4k3/pppppppp/8/8/8/8/8/1NB1K3 w - - 0 1", 800, 800}));

} // namespace
