/*
 * Copies a position, compares two of them either with a printed line per difference or with one
 * silent verdict, and adds up material afresh from the piece sets. A copy taken before a move can
 * be held against the record after the move is taken back. Make_Move and Unmake_Move leave
 * hash_key alone, so if Hash_Key_After_Move ran in between, the caller must put the old key back
 * first, or the key shows up as a difference.
 */
#include "make/self_check.h"

#include <cstring>

#include "io/output.h"
#include "make/make_move.h"

void Copy_Position(const Board_Position &source, Board_Position &test_copy) {
    // The whole-record assignment would overwrite this field, so the copy's own value is set aside
    // and put back afterwards.
    const uint64_t saved = test_copy.saved_opponent_piece;
    test_copy = source;
    test_copy.saved_opponent_piece = saved;
}

static void Line(const char *message) {
    Out(message);
    Out("\n");
}

// The index travels as one raw byte, not as digits.
static void Indexed_Line(const char *message, int index) {
    Out(message);
    // Index 48, for example, is handed over as the character 0, not as the two digits 4 and 8.
    Out_Char(static_cast<char>(index));
    Out("\n");
}

// Prints nothing when the compared fields agree. The checks do not depend on each other, so one
// slip can give several lines: a piece left on a wrong square may show in the occupancy, in its
// piece set and in the names.
void Compare_Positions(const Board_Position &b, const Board_Position &t) {
    if (t.all_piece != b.all_piece)
        Line("white test_all_piece != bitboard->all_piece");
    if (t.all_white_piece != b.all_white_piece)
        Line("white test_all_white_piece != bitboard->all_white_piece");
    if (t.all_black_piece != b.all_black_piece)
        Line("white test_all_black_piece != bitboard->all_black_piece");
    if (t.colour_move != b.colour_move)
        Line("white test_colour_move != bitboard->colour_move");
    if (t.taking_passage_yes != b.taking_passage_yes)
        Line("white test_taking_passage_yes != bitboard->taking_passage_yes");
    if (t.taking_passage_x != b.taking_passage_x)
        Line("white test_taking_passage_x != bitboard->taking_passage_x");
    if (t.taking_passage_y != b.taking_passage_y)
        Line("white test_taking_passage_y != bitboard->taking_passage_y");
    if (t.castling_Q != b.castling_Q)
        Line("white test_castling_Q != bitboard->castling_Q");
    if (t.castling_K != b.castling_K)
        Line("white test_castling_K != bitboard->castling_K");
    if (t.castling_q != b.castling_q)
        Line("white test_castling_q != bitboard->castling_q");
    if (t.castling_k != b.castling_k)
        Line("white test_castling_k != bitboard->castling_k");
    if (t.hash_key != b.hash_key)
        Line("white test_hash_key !=  bitboard->hash_key");
    if (t.value_white_material != b.value_white_material)
        Line("white test_value_white_material != bitboard->value_white_material");
    if (t.value_black_material != b.value_black_material)
        Line("white test_value_black_material != bitboard->value_black_material");
    // Set 0 is included although it belongs to no piece: a toggle made under a cleared name lands
    // there, and this is where it would show.
    for (int n = 0; n <= 6; ++n) {
        if (t.white_piece[n] != b.white_piece[n])
            Indexed_Line("white test_white_piece[n] = bitboard->white_piece[n]", n);
        if (t.black_piece[n] != b.black_piece[n])
            Indexed_Line("white test_black_piece[n] = bitboard->black_piece[n]", n);
    }
    for (int k = 0; k < 64; ++k) {
        if (t.white_name_from_coord[k] != b.white_name_from_coord[k])
            Indexed_Line("white test_white_name_from_coord[k] = bitboard->white_name_from_coord[k]",
                         k);
        if (t.black_name_from_coord[k] != b.black_name_from_coord[k])
            Indexed_Line("white test_black_name_from_coord[k] = bitboard->black_name_from_coord[k]",
                         k);
    }
}

// Stops at the first difference and prints nothing. The piece sets are compared over their whole
// arrays, the names over 64 bytes, one for each square. saved_opponent_piece is left out because
// Copy_Position does not carry it over.
bool Same_Position(const Board_Position &a, const Board_Position &b) {
    return a.all_piece == b.all_piece && a.all_white_piece == b.all_white_piece &&
           a.all_black_piece == b.all_black_piece &&
           std::memcmp(a.white_piece, b.white_piece, sizeof a.white_piece) == 0 &&
           std::memcmp(a.black_piece, b.black_piece, sizeof a.black_piece) == 0 &&
           std::memcmp(a.white_name_from_coord, b.white_name_from_coord, 64) == 0 &&
           std::memcmp(a.black_name_from_coord, b.black_name_from_coord, 64) == 0 &&
           a.colour_move == b.colour_move && a.taking_passage_yes == b.taking_passage_yes &&
           a.taking_passage_x == b.taking_passage_x && a.taking_passage_y == b.taking_passage_y &&
           a.castling_Q == b.castling_Q && a.castling_K == b.castling_K &&
           a.castling_q == b.castling_q && a.castling_k == b.castling_k &&
           a.hash_key == b.hash_key && a.value_white_material == b.value_white_material &&
           a.value_black_material == b.value_black_material &&
           a.minor_square_balance == b.minor_square_balance;
}

// Adds the kind's value once for each set bit, as set &= set - 1 drops the lowest one on each
// pass. Eight pieces in set 1, two in each of sets 2, 3 and 4 and one in set 5 give 800 + 800 +
// 800 + 1200 + 1200 = 4800. Index 6 is worth 0 in material_value, so stopping at 5 loses nothing.
static int Material_From_Scratch(const uint64_t *piece) {
    int sum = 0;
    for (int kind = 1; kind <= 5; ++kind)
        for (uint64_t set = piece[kind]; set != 0; set &= set - 1)
            sum += material_value[kind];
    return sum;
}

// Reads the piece sets alone and not value_white_material, so the running total that make and
// unmake keep can be checked against it.
int White_Material_From_Scratch(const Board_Position &bitboard) {
    return Material_From_Scratch(bitboard.white_piece);
}

int Black_Material_From_Scratch(const Board_Position &bitboard) {
    return Material_From_Scratch(bitboard.black_piece);
}
