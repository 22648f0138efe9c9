/*
 * Empties the record; its zeroed colour_move means Black to move.
 */
#include "board/position.h"

#include <cstring>

void Clear_Position(Board_Position &bitboard) {
    std::memset(&bitboard, 0, sizeof bitboard);
}
