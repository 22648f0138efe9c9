#include "io/output.h"
#include "make/make_move.h"
#include "movegen/movegen.h"
#include "uci/uci.h"

// Square from a file letter and a rank digit; -1 when either is off the board.
static int Read_Square(char file, char rank) {
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8')
        return -1;
    return (rank - '1') * 8 + (file - 'a');
}

static void Warn_Move_Error() {
    Out("WARNING ! moves error");
    Out("\n");
}

void Play_Move_Text(Board_Position &bitboard, const char *text) {
    // 1. Squares; a text ending early matches nothing.
    int from = -1, to = -1;
    if (text[0] != '\0' && text[1] != '\0' && text[2] != '\0' && text[3] != '\0' &&
        text[4] != '\0') {
        from = Read_Square(text[1], text[2]);
        to = Read_Square(text[3], text[4]);
    }
    // 2-3. The moves of the side to move.
    Move_List list;
    Generate_All_Moves(list, bitboard);
    if (list.move_count == 0 || from < 0 || to < 0) {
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
    // 5. The promotion letter picks one of the four promotions that stand together.
    int offset = 0;
    const char letter = text[5];
    if (letter != '\0') {
        if (!Is_Promotion(list.moves[first])) {
            Warn_Move_Error();
            return;
        }
        switch (letter) {
        case 'q':
            offset = 0;
            break;
        case 'r':
            offset = 1;
            break;
        case 'b':
            offset = 2;
            break;
        case 'n':
            offset = 3;
            break;
        default:
            Warn_Move_Error();
            return;
        }
    }
    // 6. Play it for good.
    Undo_Record undo;
    const uint8_t index = static_cast<uint8_t>(first + offset);
    if (bitboard.colour_move == 1) {
        Make_Move<WHITE>(bitboard, list, index, undo);
    } else {
        Make_Move<BLACK>(bitboard, list, index, undo);
    }
}
