#include <cstring>

#include "io/output.h"
#include "make/make_move.h"
#include "movegen/movegen.h"
#include "uci/command_text.h"
#include "uci/uci.h"

static void Warn_Move_Error() {
    Out("WARNING ! moves error");
    Out("\n");
}

void Play_Move_Text(Board_Position &bitboard, const char *text) {
    // 1. Squares; a text ending early matches nothing.
    int from = NO_SQUARE, to = NO_SQUARE;
    if (text[0] != '\0' && text[1] != '\0' && text[2] != '\0' && text[3] != '\0' &&
        text[4] != '\0') {
        from = Read_Square(text[1], text[2]);
        to = Read_Square(text[3], text[4]);
    }
    // 2. The moves of the side to move.
    Move_List list;
    Generate_All_Moves(list, bitboard);
    // 3. None, or a square off the board: nothing can match.
    if (list.move_count == 0 || from == NO_SQUARE || to == NO_SQUARE) {
        Warn_Move_Error();
        return;
    }
    // 4. The first move between the two squares.
    int first = -1;
    for (int i = 0; i < list.move_count; ++i) {
        const Move m = list.moves[i];
        if (static_cast<int>(From_Square(m)) == from && static_cast<int>(To_Square(m)) == to) {
            first = i;
            break;
        }
    }
    if (first < 0) {
        Warn_Move_Error();
        return;
    }
    // 5. The promotion letter picks one of the four promotions that stand together, in the
    // generator's order.
    static const char promotion_letters[] = "qrbn";
    int offset = 0;
    const char letter = text[5];
    if (letter != '\0') {
        if (!Is_Promotion(list.moves[first])) {
            Warn_Move_Error();
            return;
        }
        const char *found = std::strchr(promotion_letters, letter);
        if (found == nullptr) {
            Warn_Move_Error();
            return;
        }
        offset = static_cast<int>(found - promotion_letters);
    }
    // 6. Play it for good.
    Undo_Record undo;
    const uint8_t index = static_cast<uint8_t>(first + offset);
    if (bitboard.colour_move == WHITE) {
        Make_Move<WHITE>(bitboard, list, index, undo);
    } else {
        Make_Move<BLACK>(bitboard, list, index, undo);
    }
}
