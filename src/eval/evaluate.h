// The positional score of a position from White's point of view, material excluded.
#pragma once
#include <array>
#include <cstdint>

#include "board/move.h"
#include "board/position.h"

// Bonus per square, index a1 = 0 ... h8 = 63.
using Square_Values = std::array<int8_t, 64>;
// Passed-pawn bonuses reach 100, kept wider like the sums they feed.
using Passed_Pawn_Table = std::array<int16_t, 64>;

extern const Square_Values white_king_middlegame;
extern const Square_Values black_king_middlegame;
extern const Square_Values white_king_endgame;
extern const Square_Values black_king_endgame;
extern const Square_Values white_pawn_middlegame;
extern const Square_Values black_pawn_middlegame;
extern const Square_Values white_pawn_king_side;
extern const Square_Values black_pawn_king_side;
extern const Square_Values white_pawn_queen_side;
extern const Square_Values black_pawn_queen_side;
extern const Square_Values white_pawn_endgame;
extern const Square_Values black_pawn_endgame;
extern const Passed_Pawn_Table white_passed_pawn;
extern const Passed_Pawn_Table black_passed_pawn;
extern const Square_Values white_bishop_square;
extern const Square_Values black_bishop_square;
extern const Square_Values white_knight_square;
extern const Square_Values black_knight_square;

// Positional score: add value_white_material and subtract value_black_material for the
// static score.
int32_t Evaluate(const Board_Position &bitboard);
// The same score with the bishop and knight squares read from minor_square_balance, which the
// search keeps up to date move by move instead of counting them at every node.
int32_t Evaluate_Kept(const Board_Position &bitboard);

// The bishop and knight square values by side, piece kind and square; 0 for the other kinds.
using Minor_Square_Table = std::array<std::array<Square_Values, 8>, 2>;
extern const Minor_Square_Table minor_square_value;
// The kind each move type promotes to, 0 for the others.
using Promotion_Table = std::array<uint8_t, 64>;
extern const Promotion_Table promoted_kind;

// White's bishop and knight square values less Black's, counted from the piece sets.
int32_t Minor_Square_Balance(const Board_Position &bitboard);

// What a move of the side S changes in that balance: its piece leaves one square for another
// (a promoting pawn becomes the new piece there) and a captured piece leaves the board. A kind
// field holds at most 6; the masks keep any word's reads inside the table.
template <Side S> inline int32_t Minor_Square_Change(Move m) {
    const auto &own = minor_square_value[S];
    const auto &opp = minor_square_value[Opponent(S)];
    const unsigned f = From_Square(m), t = To_Square(m);
    const unsigned moving = Moving_Kind(m) & 7, captured = Captured_Kind(m) & 7;
    const int32_t change =
        own[moving][t] - own[moving][f] + own[promoted_kind[Move_Type_Of(m)]][t] + opp[captured][t];
    return S == WHITE ? change : -change;
}

// Squares White's rooks reach along their files, enemy blockers included, own ones not, summed
// over the rooks, less the same for Black's.
int32_t Rook_File_Balance(const Board_Position &bitboard);
