// Self-checks that catch a slip in the incremental bookkeeping of make, unmake and the key.
#pragma once
#include "board/position.h"

void Copy_Position(const Board_Position &source, Board_Position &test_copy);
void Compare_Positions(const Board_Position &bitboard, const Board_Position &test_copy);
// True when every field Copy_Position copies is equal.
bool Same_Position(const Board_Position &a, const Board_Position &b);
int White_Material_From_Scratch(const Board_Position &bitboard);
int Black_Material_From_Scratch(const Board_Position &bitboard);
