/*
 * Spells a move word as text, counting squares from a1, so square 12 (file 4, rank 1) reads e2.
 */
#include "board/move_text.h"

#include "board/position.h"
#include "io/output.h"

void Move_Text(Move m, char *out) {
    // Indexed by piece kind, knight 2 to queen 5; the first two places are never read.
    static const char promotion_letters[] = "??nbrq";
    const unsigned from = From_Square(m), to = To_Square(m);
    int n = 0;
    out[n++] = static_cast<char>('a' + File_Of(from));
    out[n++] = static_cast<char>('1' + Rank_Of(from));
    out[n++] = static_cast<char>('a' + File_Of(to));
    out[n++] = static_cast<char>('1' + Rank_Of(to));
    if (const unsigned promoted = Promoted_Kind(Move_Type_Of(m)))
        out[n++] = promotion_letters[promoted];
    out[n] = '\0';
}

void Write_Move_Text(Move m) {
    char text[MOVE_TEXT_SIZE];
    Move_Text(m, text);
    Out(text);
}
