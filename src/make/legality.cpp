#include "make/make_move.h"
#include "movegen/movegen.h"

bool Move_Is_Legal(Board_Position &bitboard, const Move_List &list, uint8_t index) {
    Undo_Record undo;
    bool legal;
    if (bitboard.colour_move == 1) {
        Make_Move_White(bitboard, list, index, undo);
        legal = White_King_Attacked(bitboard) == 0;
        Unmake_Move_White(bitboard, undo, list, index);
    } else {
        Make_Move_Black(bitboard, list, index, undo);
        legal = Black_King_Attacked(bitboard) == 0;
        Unmake_Move_Black(bitboard, undo, list, index);
    }
    return legal;
}
