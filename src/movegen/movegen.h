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

// Both generators for the side to move.
void Generate_All_Moves(Move_List &list, const Board_Position &bitboard);
