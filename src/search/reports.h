// The lines a search writes: currmove, root and iteration lines, bestmove.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "search/search_state.h"

void Print_Currmove(const Move_List &list, uint8_t move_number, uint8_t move_index, uint8_t depth);
void Print_Pv_Line(uint8_t white_at_root, const PV_Line &line, int32_t score, uint8_t depth);
// The driver's line after an iteration, from principal_variation; nodes of the iteration.
void Print_Iteration_Line(uint8_t white_at_root, uint8_t depth, int32_t score, uint64_t nodes,
                          double elapsed);
void Print_Bestmove(Move m);
