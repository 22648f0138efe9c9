// Playing a move on the record in place, taking it back exactly, and the key update.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "board/position.h"

// What a move cannot give back by itself: en passant and castling rights before it.
struct Undo_Record {
    uint8_t taking_passage_yes;
    uint8_t taking_passage_x;
    uint8_t taking_passage_y;
    uint8_t castling_Q;
    uint8_t castling_K;
    uint8_t castling_q;
    uint8_t castling_k;
};

inline constexpr int16_t material_value[8] = {0, 100, 400, 400, 600, 1200, 0, 0};

void Make_Move_White(Board_Position &bitboard, const Move_List &list, uint8_t index,
                     Undo_Record &undo);
void Make_Move_Black(Board_Position &bitboard, const Move_List &list, uint8_t index,
                     Undo_Record &undo);
void Unmake_Move_White(Board_Position &bitboard, const Undo_Record &undo, const Move_List &list,
                       uint8_t index);
void Unmake_Move_Black(Board_Position &bitboard, const Undo_Record &undo, const Move_List &list,
                       uint8_t index);
// side 1 after a move of White, 0 after a move of Black; bitboard.hash_key still holds the
// key before the move.
void Hash_Key_After_Move(int side, const Move_List &list, uint8_t index, Board_Position &bitboard,
                         const Undo_Record &undo);

// Makes the move for the side to move, tests the mover's king and takes the move back.
bool Move_Is_Legal(Board_Position &bitboard, const Move_List &list, uint8_t index);
