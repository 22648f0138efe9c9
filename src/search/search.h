// The search as the go command sees it.
#pragma once
#include <cstdint>

#include "board/position.h"

struct Search_Limits {
    uint8_t depth;     // 255: none given
    uint8_t movestogo; // 255: none given
    uint8_t infinite;
    double wtime; // seconds; -1.0: none given
    double btime;
    double winc;
    double binc;
    double movetime; // seconds; -1.0: none given
};

void Iterative_Deepening(Board_Position &bitboard, const Search_Limits &limits);

// False for a position no game can reach: a side without a king or with more than one, or the
// side not to move in check.
// Such a position is answered with "bestmove 0000" without a search.
bool Position_Is_Searchable(const Board_Position &bitboard);
