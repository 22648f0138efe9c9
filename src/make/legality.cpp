/*
 * Judges a move by playing it: Make_Move puts it on the caller's own record, King_Attacked looks
 * at the mover's king, and Unmake_Move restores the record before the verdict is returned.
 */
#include "make/make_move.h"
#include "movegen/movegen.h"

template <Side S>
static bool Legal_For(Board_Position &bitboard, const Move_List &list, uint8_t index) {
    Undo_Record undo;
    Make_Move<S>(bitboard, list, index, undo);
    // S is still the mover here, though the record's side to move has already changed.
    const bool legal = King_Attacked<S>(bitboard) == 0;
    Unmake_Move<S>(bitboard, undo, list, index);
    return legal;
}

bool Move_Is_Legal(Board_Position &bitboard, const Move_List &list, uint8_t index) {
    return bitboard.colour_move == WHITE ? Legal_For<WHITE>(bitboard, list, index)
                                         : Legal_For<BLACK>(bitboard, list, index);
}
