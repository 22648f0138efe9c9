// Playing a move on the record in place, taking it back exactly, and the key update.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>

#include "board/move.h"
#include "board/position.h"
#include "movegen/side_rules.h"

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
                kept[lost] &= ~State_Byte(shifts[right]);
    }
    return kept;
}
inline constexpr std::array<Move_State, 16> rights_kept = Rights_Kept();

inline uint16_t Add16(uint16_t a, int b) {
    return static_cast<uint16_t>(a + b);
}

// Castling, en passant and promotions, made and taken back out of line so that the common moves,
// inlined where they are played, need few registers; false for a type no generator makes.
template <Side S> bool Make_Rare_Move(Board_Position &p, unsigned f, unsigned t, unsigned T);
template <Side S>
bool Unmake_Rare_Move(Board_Position &p, unsigned f, unsigned t, unsigned T, unsigned c);
extern template bool Make_Rare_Move<WHITE>(Board_Position &, unsigned, unsigned, unsigned);
extern template bool Make_Rare_Move<BLACK>(Board_Position &, unsigned, unsigned, unsigned);
extern template bool Unmake_Rare_Move<WHITE>(Board_Position &, unsigned, unsigned, unsigned,
                                             unsigned);
extern template bool Unmake_Rare_Move<BLACK>(Board_Position &, unsigned, unsigned, unsigned,
                                             unsigned);

// Make and unmake for the side S that moves; one body serves both sides. They run at every node,
// so their bodies are here for the callers to inline.
template <Side S>
[[gnu::always_inline]] inline void Make_Move(Board_Position &p, const Move_List &list,
                                             uint8_t index, Undo_Record &undo) {
    using F = Side_Fields<S>;
    using R = Side_Rules<S>;
    const Move m = list.moves[index];
    const unsigned f = From_Square(m), t = To_Square(m), T = Move_Type_Of(m);
    uint8_t *own_name = F::own_name(p);
    uint8_t *opp_name = F::opp_name(p);

    // 1. Save what unmake cannot work out.
    const Move_State before = Load_Move_State(p);
    std::memcpy(&undo, &before, sizeof undo);
    // 2. The side changes; en passant lasts one move. The state is written once, at the end.
    Move_State state =
        (before & ~(State_Byte(STATE_PASSAGE_YES_SHIFT) | State_Byte(STATE_COLOUR_SHIFT))) |
        Move_State{S == WHITE ? 0u : 1u} << STATE_COLOUR_SHIFT;

    // 3. The move itself. The generators wrote the moving and captured kinds into the word from
    // the board, so they are taken from there rather than read from the names again.
    if (T == move_simple) {
        // Names first, then both squares toggled in one go.
        const unsigned kind = Moving_Kind(m);
        const uint64_t both = single_bit[f] ^ single_bit[t];
        own_name[t] = static_cast<uint8_t>(kind);
        own_name[f] = 0;
        if (kind == PAWN && static_cast<int>(t) - static_cast<int>(f) == 2 * R::push) {
            const unsigned passed = f + R::push;
            const Move_State passage = Move_State{1} << STATE_PASSAGE_YES_SHIFT |
                                       Move_State{passed % 8} << STATE_PASSAGE_X_SHIFT |
                                       Move_State{passed / 8} << STATE_PASSAGE_Y_SHIFT;
            state =
                (state & ~(State_Byte(STATE_PASSAGE_X_SHIFT) | State_Byte(STATE_PASSAGE_Y_SHIFT))) |
                passage;
        }
        F::own_all(p) ^= both;
        F::own_piece(p)[kind] ^= both;
        p.all_piece ^= both;
    } else if (T == move_capture) {
        const unsigned kind = Moving_Kind(m);
        const unsigned victim = Captured_Kind(m);
        const uint64_t both = single_bit[f] ^ single_bit[t];
        opp_name[t] = 0;
        own_name[t] = static_cast<uint8_t>(kind);
        own_name[f] = 0;
        F::opp_material(p) = Add16(F::opp_material(p), -material_value[victim]);
        F::own_all(p) ^= both;
        F::own_piece(p)[kind] ^= both;
        F::opp_all(p) ^= single_bit[t];
        F::opp_piece(p)[victim] ^= single_bit[t];
        // The capturer leaves f; t stays occupied.
        p.all_piece ^= single_bit[f];
    } else if (Make_Rare_Move<S>(p, f, t, T)) {
        p.all_piece = p.all_white_piece | p.all_black_piece;
    } else {
        // A type no generator makes changes only the side and en passant.
        Store_Move_State(p, state);
        return;
    }
    // 4. Rights given up by moving or taking a king or rook from home.
    Store_Move_State(p, state & rights_kept[Rights_Lost(f, t)]);
}

template <Side S>
[[gnu::always_inline]] inline void Unmake_Move(Board_Position &p, const Undo_Record &undo,
                                               const Move_List &list, uint8_t index) {
    using F = Side_Fields<S>;
    const Move m = list.moves[index];
    const unsigned f = From_Square(m), t = To_Square(m), T = Move_Type_Of(m), c = Captured_Kind(m);
    uint8_t *own_name = F::own_name(p);
    uint8_t *opp_name = F::opp_name(p);

    // 1. Side, en passant and rights as they were, in one store.
    Move_State before;
    std::memcpy(&before, &undo, sizeof before);
    Store_Move_State(p, before);

    // 2. The move taken back.
    if (T == move_simple) {
        const unsigned kind = Moving_Kind(m);
        const uint64_t both = single_bit[f] ^ single_bit[t];
        own_name[f] = static_cast<uint8_t>(kind);
        own_name[t] = 0;
        F::own_all(p) ^= both;
        F::own_piece(p)[kind] ^= both;
        p.all_piece ^= both;
    } else if (T == move_capture) {
        const unsigned kind = Moving_Kind(m);
        const uint64_t both = single_bit[f] ^ single_bit[t];
        own_name[f] = static_cast<uint8_t>(kind);
        opp_name[t] = static_cast<uint8_t>(c);
        own_name[t] = 0;
        F::opp_material(p) = Add16(F::opp_material(p), material_value[c]);
        F::own_all(p) ^= both;
        F::opp_all(p) ^= single_bit[t];
        F::own_piece(p)[kind] ^= both;
        F::opp_piece(p)[c] ^= single_bit[t];
        p.all_piece ^= single_bit[f];
    } else if (Unmake_Rare_Move<S>(p, f, t, T, c)) {
        p.all_piece = p.all_white_piece | p.all_black_piece;
    }
}

// The key after a move of the side S, made on the record; bitboard.hash_key still holds the key
// before the move.
template <Side S>
void Hash_Key_After_Move(const Move_List &list, uint8_t index, Board_Position &bitboard,
                         const Undo_Record &undo);
extern template void Hash_Key_After_Move<WHITE>(const Move_List &, uint8_t, Board_Position &,
                                                const Undo_Record &);
extern template void Hash_Key_After_Move<BLACK>(const Move_List &, uint8_t, Board_Position &,
                                                const Undo_Record &);

// Makes the move for the side to move, tests the mover's king and takes the move back.
bool Move_Is_Legal(Board_Position &bitboard, const Move_List &list, uint8_t index);
