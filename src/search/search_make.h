// The search's make and unmake, and the guess at a child's key that lets a node load the child's
// table bucket early.
#pragma once
#include <cstdint>

#include "board/hash_keys.h"
#include "board/move.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "make/make_move.h"

// What the search's unmake needs: the record's undo and the bishop and knight square balance
// before the move.
struct Search_Undo {
    Undo_Record record;
    int32_t minor_square_balance;
};

// The move as Make_Move and Unmake_Move play it, with the bishop and knight square balance that
// the evaluation reads from the record kept alongside.
template <Side S>
[[gnu::always_inline]] inline void Search_Make_Move(Board_Position &p, const Move_List &list,
                                                    uint8_t index, Search_Undo &undo) {
    undo.minor_square_balance = p.minor_square_balance;
    p.minor_square_balance += Minor_Square_Change<S>(list.moves[index]);
    Make_Move<S>(p, list, index, undo.record);
}
template <Side S>
[[gnu::always_inline]] inline void Search_Unmake_Move(Board_Position &p, const Search_Undo &undo,
                                                      const Move_List &list, uint8_t index) {
    Unmake_Move<S>(p, undo.record, list, index);
    p.minor_square_balance = undo.minor_square_balance;
}

// The key a move's child will most likely have, to load its table bucket long before the child
// probes it: the parent's key with the moving and captured pieces, the side to move and the
// parent's en passant square changed (the no-piece rows of the key tables are zero). Castling,
// promotions, en passant and lost rights are not followed; for those few moves the early load
// misses and the child waits as it would have anyway.
template <Side S> inline uint64_t Child_Key_Guess(const Board_Position &p, Move m) {
    const uint64_t(*own)[64] = S == WHITE ? hash_white_piece : hash_black_piece;
    const uint64_t(*opp)[64] = S == WHITE ? hash_black_piece : hash_white_piece;
    const unsigned k = Moving_Kind(m), c = Captured_Kind(m), f = From_Square(m), t = To_Square(m);
    uint64_t key = p.hash_key ^ own[k][f] ^ own[k][t] ^ opp[c][t] ^ hash_colour_move;
    if (p.taking_passage_yes != 0)
        key ^= Passage_Key(p.taking_passage_x, p.taking_passage_y);
    return key;
}
