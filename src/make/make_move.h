// Playing a move on the record in place, taking it back exactly, and the key update.
#pragma once
#include <array>
#include <cstdint>

#include "board/move.h"
#include "board/position.h"

// What a move cannot give back by itself: en passant, castling rights and the side to move
// before it, byte for byte the position's move state.
struct Undo_Record {
    uint8_t taking_passage_yes;
    uint8_t taking_passage_x;
    uint8_t taking_passage_y;
    uint8_t castling_Q;
    uint8_t castling_K;
    uint8_t castling_q;
    uint8_t castling_k;
    uint8_t colour_move;
};
static_assert(sizeof(Undo_Record) == sizeof(Move_State), "the undo record is the move state");

inline constexpr int16_t material_value[8] = {0, 100, 400, 400, 600, 1200, 0, 0};

// Castling rights as bits of a set, for the table below.
constexpr uint8_t RIGHT_Q = 1, RIGHT_K = 2, RIGHT_q = 4, RIGHT_k = 8;

// The rights a move gives up when it starts or ends on the square: a king's home square both of
// its side's, a rook's corner that rook's. A right is kept only while its king and rook stand at
// home (the position command drops any other at set-up), so a move that starts or ends on one of
// these squares moves or takes exactly the piece whose right it ends.
constexpr std::array<uint8_t, 64> Castling_Rights_Lost() {
    std::array<uint8_t, 64> lost{};
    lost[A1] = RIGHT_Q;
    lost[E1] = RIGHT_Q | RIGHT_K;
    lost[H1] = RIGHT_K;
    lost[A8] = RIGHT_q;
    lost[E8] = RIGHT_q | RIGHT_k;
    lost[H8] = RIGHT_k;
    return lost;
}
inline constexpr std::array<uint8_t, 64> castling_rights_lost = Castling_Rights_Lost();

// The rights a move gives up, from its two squares.
constexpr uint8_t Rights_Lost(unsigned from_square, unsigned to_square) {
    return castling_rights_lost[from_square] | castling_rights_lost[to_square];
}

// The move state's bytes kept when the rights in the set lost are given up: a given-up right's
// byte is cleared, the other bytes stay.
constexpr std::array<Move_State, 16> Rights_Kept() {
    std::array<Move_State, 16> kept{};
    constexpr unsigned shifts[4] = {STATE_CASTLING_Q_SHIFT, STATE_CASTLING_K_SHIFT,
                                    STATE_CASTLING_q_SHIFT, STATE_CASTLING_k_SHIFT};
    for (unsigned lost = 0; lost < 16; ++lost) {
        kept[lost] = ~Move_State{0};
        for (unsigned right = 0; right < 4; ++right)
            if ((lost >> right & 1) != 0)
                kept[lost] &= ~(Move_State{0xFF} << shifts[right]);
    }
    return kept;
}
inline constexpr std::array<Move_State, 16> rights_kept = Rights_Kept();

// Make and unmake for the side S that moves; one body serves both sides.
template <int S>
void Make_Move(Board_Position &bitboard, const Move_List &list, uint8_t index, Undo_Record &undo);
template <int S>
void Unmake_Move(Board_Position &bitboard, const Undo_Record &undo, const Move_List &list,
                 uint8_t index);
extern template void Make_Move<WHITE>(Board_Position &, const Move_List &, uint8_t, Undo_Record &);
extern template void Make_Move<BLACK>(Board_Position &, const Move_List &, uint8_t, Undo_Record &);
extern template void Unmake_Move<WHITE>(Board_Position &, const Undo_Record &, const Move_List &,
                                        uint8_t);
extern template void Unmake_Move<BLACK>(Board_Position &, const Undo_Record &, const Move_List &,
                                        uint8_t);

// The twin names, for callers that know the side only at run time or by name.
inline void Make_Move_White(Board_Position &bitboard, const Move_List &list, uint8_t index,
                            Undo_Record &undo) {
    Make_Move<WHITE>(bitboard, list, index, undo);
}
inline void Make_Move_Black(Board_Position &bitboard, const Move_List &list, uint8_t index,
                            Undo_Record &undo) {
    Make_Move<BLACK>(bitboard, list, index, undo);
}
inline void Unmake_Move_White(Board_Position &bitboard, const Undo_Record &undo,
                              const Move_List &list, uint8_t index) {
    Unmake_Move<WHITE>(bitboard, undo, list, index);
}
inline void Unmake_Move_Black(Board_Position &bitboard, const Undo_Record &undo,
                              const Move_List &list, uint8_t index) {
    Unmake_Move<BLACK>(bitboard, undo, list, index);
}
// side 1 after a move of White, 0 after a move of Black; bitboard.hash_key still holds the
// key before the move.
void Hash_Key_After_Move(int side, const Move_List &list, uint8_t index, Board_Position &bitboard,
                         const Undo_Record &undo);

// Makes the move for the side to move, tests the mover's king and takes the move back.
bool Move_Is_Legal(Board_Position &bitboard, const Move_List &list, uint8_t index);
