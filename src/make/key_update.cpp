#include "board/hash_keys.h"
#include "make/make_move.h"

// One body per side, so that the side's key tables are known where the pieces are keyed.
template <Side S>
void Hash_Key_After_Move(const Move_List &list, uint8_t index, Board_Position &bitboard,
                         const Undo_Record &undo) {
    const Move m = list.moves[index];
    const unsigned k = Moving_Kind(m), c = Captured_Kind(m), f = From_Square(m), t = To_Square(m);
    const unsigned T = Move_Type_Of(m);
    const uint64_t(*own)[64] = S == WHITE ? hash_white_piece : hash_black_piece;
    const uint64_t(*opp)[64] = S == WHITE ? hash_black_piece : hash_white_piece;
    uint64_t key = bitboard.hash_key;

    // 1. Pieces.
    switch (T) {
    case move_simple:
        key ^= own[k][t] ^ own[k][f];
        break;
    case move_capture:
        key ^= opp[c][t] ^ own[k][f] ^ own[k][t];
        break;
    case move_castling_queen:
        key ^= own[k][t] ^ own[k][f];
        key ^= S == WHITE ? hash_white_piece[ROOK][D1] ^ hash_white_piece[ROOK][A1]
                          : hash_black_piece[ROOK][A8] ^ hash_black_piece[ROOK][D8];
        break;
    case move_castling_king:
        key ^= own[k][t] ^ own[k][f];
        key ^= S == WHITE ? hash_white_piece[ROOK][F1] ^ hash_white_piece[ROOK][H1]
                          : hash_black_piece[ROOK][H8] ^ hash_black_piece[ROOK][F8];
        break;
    case move_taking_passage:
        key ^= own[k][f] ^ own[k][t];
        key ^= S == WHITE ? hash_black_piece[c][t - 8] : hash_white_piece[c][t + 8];
        break;
    case move_promotion_knight:
    case move_promotion_bishop:
    case move_promotion_rook:
    case move_promotion_queen:
        key ^= own[Promoted_Kind(T)][t] ^ own[k][f];
        break;
    case move_capture_promotion_knight:
    case move_capture_promotion_bishop:
    case move_capture_promotion_rook:
    case move_capture_promotion_queen:
        key ^= opp[c][t] ^ own[k][f] ^ own[Promoted_Kind(T)][t];
        break;
    default:
        break;
    }
    // 2. The side to move has changed.
    key ^= hash_colour_move;
    // 3. Rights that changed: only a move touching a king's or rook's home square can change any.
    if (Rights_Lost(f, t) != 0) {
        if (bitboard.castling_K != undo.castling_K)
            key ^= hash_castling_K;
        if (bitboard.castling_Q != undo.castling_Q)
            key ^= hash_castling_Q;
        if (bitboard.castling_k != undo.castling_k)
            key ^= hash_castling_k;
        if (bitboard.castling_q != undo.castling_q)
            key ^= hash_castling_q;
    }
    // 4. The en-passant target before the move goes out.
    if (undo.taking_passage_yes != 0)
        key ^= Passage_Key(undo.taking_passage_x, undo.taking_passage_y);
    // 5. The one after it comes in.
    if (bitboard.taking_passage_yes != 0)
        key ^= Passage_Key(bitboard.taking_passage_x, bitboard.taking_passage_y);
    // 6. The record takes the new key.
    bitboard.hash_key = key;
}

template void Hash_Key_After_Move<WHITE>(const Move_List &, uint8_t, Board_Position &,
                                         const Undo_Record &);
template void Hash_Key_After_Move<BLACK>(const Move_List &, uint8_t, Board_Position &,
                                         const Undo_Record &);
