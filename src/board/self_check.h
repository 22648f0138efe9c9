// Self-checks that catch a slip in the incremental bookkeeping of make, unmake and the key.
#pragma once
#include "board/position.h"

void Copy_Position(const Board_Position &source, Board_Position &test_copy);
void Compare_Positions(const Board_Position &bitboard, const Board_Position &test_copy);
int White_Material_From_Scratch(const Board_Position &bitboard);
int Black_Material_From_Scratch(const Board_Position &bitboard);
