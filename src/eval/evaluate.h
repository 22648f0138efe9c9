// The positional score of a position from White's point of view, material excluded.
#pragma once
#include <array>
#include <cstdint>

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

// Squares White's rooks reach along their files, enemy blockers included, own ones not, summed
// over the rooks, less the same for Black's.
int32_t Rook_File_Balance(const Board_Position &bitboard);
