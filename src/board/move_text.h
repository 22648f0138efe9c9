// A move word as the protocol writes it: from and to squares, then a promotion's letter.
#pragma once
#include "board/move.h"

// A move's two squares take four characters (e2e4); a promotion's letter and the end mark
// follow them.
constexpr int SQUARES_TEXT_LENGTH = 4;
constexpr int MOVE_TEXT_SIZE = SQUARES_TEXT_LENGTH + 2;

// The text into out (at least MOVE_TEXT_SIZE bytes), zero-terminated.
void Move_Text(Move m, char *out);
// The text written to standard output.
void Write_Move_Text(Move m);
