// A move word as the protocol writes it: from and to squares, then a promotion's letter.
#pragma once
#include "board/move.h"

// The text into out (at least 6 bytes), zero-terminated.
void Move_Text(Move m, char *out);
// The text written to standard output.
void Write_Move_Text(Move m);
