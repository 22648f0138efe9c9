// Pseudo-legal move generation, captures first, and the attack tests.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "board/position.h"

// Fill the list from index 0 with captures, en passant and promotions.
void Generate_Captures_White(Move_List &list, const Board_Position &bitboard);
void Generate_Captures_Black(Move_List &list, const Board_Position &bitboard);
// Append the quiet moves and castling; only right after the capture generator.
void Generate_Quiet_White(Move_List &list, const Board_Position &bitboard);
void Generate_Quiet_Black(Move_List &list, const Board_Position &bitboard);

void Add_Move(Move_List &list, unsigned captured_kind, unsigned move_type, unsigned from_square,
              unsigned to_square, unsigned moving_kind);

// Attack tests for the castling squares only (rank 1 for Black's attacks, rank 8 for White's).
uint8_t Square_Attacked_By_Black(const Board_Position &bitboard, unsigned square);
uint8_t Square_Attacked_By_White(const Board_Position &bitboard, unsigned square);

// Kind of the first attacker found on the side's king, 0 when none (or when it has no king).
uint8_t White_King_Attacked(const Board_Position &bitboard);
uint8_t Black_King_Attacked(const Board_Position &bitboard);

// The squares a move of the side to move must start from to need the king test afterwards: every
// square while the king is attacked, else the king's own squares and those on its lines that
// hold an enemy slider moving along them (a piece leaving one may uncover it).
struct King_Guard {
    uint64_t test_from;
};
King_Guard White_King_Guard(const Board_Position &bitboard);
King_Guard Black_King_Guard(const Board_Position &bitboard);

// True when the king test after this move is sure to find nothing; a captured piece only takes
// an enemy away. En passant also empties a second square, so it always needs the test.
inline bool Surely_Safe(const King_Guard &guard, Move m) {
    return ((guard.test_from >> From_Square(m)) & 1) == 0 && Move_Type_Of(m) != move_taking_passage;
}

// Both generators for the side to move.
void Generate_All_Moves(Move_List &list, const Board_Position &bitboard);
