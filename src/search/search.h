// The search as the go command sees it.
#pragma once
#include <cstdint>

#include "board/position.h"

// The values of Search_Limits that mean the go command did not give that limit.
constexpr uint8_t COUNT_NOT_GIVEN = 255;   // depth and movestogo
constexpr double SECONDS_NOT_GIVEN = -1.0; // wtime, btime and movetime

// The go command's limits, each at its "not given" value until the command line sets it.
struct Search_Limits {
    uint8_t depth = COUNT_NOT_GIVEN;
    uint8_t movestogo = COUNT_NOT_GIVEN;
    uint8_t infinite = 0;
    double wtime = SECONDS_NOT_GIVEN; // seconds
    double btime = SECONDS_NOT_GIVEN;
    double winc = 0.0;
    double binc = 0.0;
    double movetime = SECONDS_NOT_GIVEN;
};

void Iterative_Deepening(Board_Position &bitboard, const Search_Limits &limits);

// False for a position no game can reach: a side without a king or with more than one, or the
// side not to move in check.
// Such a position is answered with "bestmove 0000" without a search.
bool Position_Is_Searchable(const Board_Position &bitboard);
