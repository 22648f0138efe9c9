#include "board/move_text.h"

#include "io/output.h"

void Move_Text(Move m, char *out) {
    static const char promotion_letters[] = "??nbrq";
    const unsigned from = From_Square(m), to = To_Square(m);
    int n = 0;
    out[n++] = static_cast<char>('a' + from % 8);
    out[n++] = static_cast<char>('1' + from / 8);
    out[n++] = static_cast<char>('a' + to % 8);
    out[n++] = static_cast<char>('1' + to / 8);
    if (const unsigned promoted = Promoted_Kind(Move_Type_Of(m)))
        out[n++] = promotion_letters[promoted];
    out[n] = '\0';
}

void Write_Move_Text(Move m) {
    char text[6];
    Move_Text(m, text);
    Out(text);
}
