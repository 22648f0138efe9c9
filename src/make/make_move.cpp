#include "make/make_move.h"

#include <cstring>

#include "board/hash_keys.h"
#include "movegen/side_rules.h"

namespace {

// The piece sets of side S: lifting a piece from s and landing it on s are the same toggle.
template <int S> inline void Toggle_Own(Board_Position &p, unsigned s) {
    using F = Side_Fields<S>;
    F::own_all(p) ^= single_bit[s];
    F::own_piece(p)[F::own_name(p)[s]] ^= single_bit[s];
}
template <int S> inline void Toggle_Opp(Board_Position &p, unsigned s) {
    using F = Side_Fields<S>;
    F::opp_all(p) ^= single_bit[s];
    F::opp_piece(p)[F::opp_name(p)[s]] ^= single_bit[s];
}

inline uint16_t Add16(uint16_t a, int b) {
    return static_cast<uint16_t>(a + b);
}

// Castling, en passant and promotions, kept out of line so that the common moves need few
// registers; false for a type no generator makes.
template <int S>
[[gnu::noinline]] bool Make_Rare_Move(Board_Position &p, unsigned f, unsigned t, unsigned T) {
    using F = Side_Fields<S>;
    using R = Side_Rules<S>;
    uint8_t *own_name = F::own_name(p);
    uint8_t *opp_name = F::opp_name(p);
    switch (T) {
    case move_castling_queen:
    case move_castling_king: {
        const unsigned rook_from = T == move_castling_queen ? R::rook_long : R::rook_short;
        const unsigned rook_to = T == move_castling_queen ? R::long_d : R::short_f;
        Toggle_Own<S>(p, f);
        own_name[t] = own_name[f];
        own_name[f] = 0;
        Toggle_Own<S>(p, rook_from);
        own_name[rook_to] = own_name[rook_from];
        own_name[rook_from] = 0;
        Toggle_Own<S>(p, t);
        Toggle_Own<S>(p, rook_to);
        break;
    }
    case move_taking_passage: {
        const unsigned taken = t + R::passage_taken;
        Toggle_Own<S>(p, f);
        own_name[t] = own_name[f];
        own_name[f] = 0;
        Toggle_Opp<S>(p, taken);
        F::opp_material(p) = Add16(F::opp_material(p), -100);
        opp_name[taken] = 0;
        Toggle_Own<S>(p, t);
        break;
    }
    case move_promotion_knight:
    case move_promotion_bishop:
    case move_promotion_rook:
    case move_promotion_queen:
        Toggle_Own<S>(p, f);
        own_name[t] = static_cast<uint8_t>(T - 10);
        own_name[f] = 0;
        F::own_material(p) = Add16(F::own_material(p), material_value[T - 10] - 100);
        Toggle_Own<S>(p, t);
        break;
    case move_capture_promotion_knight:
    case move_capture_promotion_bishop:
    case move_capture_promotion_rook:
    case move_capture_promotion_queen:
        Toggle_Own<S>(p, f);
        Toggle_Opp<S>(p, t);
        F::own_material(p) = Add16(F::own_material(p), material_value[T - 20] - 100);
        F::opp_material(p) = Add16(F::opp_material(p), -material_value[opp_name[t]]);
        own_name[t] = static_cast<uint8_t>(T - 20);
        opp_name[t] = 0;
        own_name[f] = 0;
        Toggle_Own<S>(p, t);
        break;
    default:
        return false;
    }
    return true;
}

} // namespace

template <int S>
void Make_Move(Board_Position &p, const Move_List &list, uint8_t index, Undo_Record &undo) {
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
    constexpr Move_State byte = 0xFF;
    Move_State state = (before & ~(byte << STATE_PASSAGE_YES_SHIFT | byte << STATE_COLOUR_SHIFT)) |
                       Move_State{S == WHITE ? 0u : 1u} << STATE_COLOUR_SHIFT;

    // 3. The move itself.
    if (T == move_simple) {
        // The kind is read once; names first, then both squares toggled in one go.
        const uint8_t kind = own_name[f];
        const uint64_t both = single_bit[f] ^ single_bit[t];
        own_name[t] = kind;
        own_name[f] = 0;
        if (kind == PAWN && static_cast<int>(t) - static_cast<int>(f) == 2 * R::push) {
            const unsigned passed = f + R::push;
            const Move_State passage = Move_State{1} << STATE_PASSAGE_YES_SHIFT |
                                       Move_State{passed % 8} << STATE_PASSAGE_X_SHIFT |
                                       Move_State{passed / 8} << STATE_PASSAGE_Y_SHIFT;
            state = (state & ~(byte << STATE_PASSAGE_X_SHIFT | byte << STATE_PASSAGE_Y_SHIFT)) |
                    passage;
        }
        F::own_all(p) ^= both;
        F::own_piece(p)[kind] ^= both;
        p.all_piece ^= both;
    } else if (T == move_capture) {
        const uint8_t kind = own_name[f];
        const uint8_t victim = opp_name[t];
        const uint64_t both = single_bit[f] ^ single_bit[t];
        opp_name[t] = 0;
        own_name[t] = kind;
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

namespace {

// Castling, en passant and promotions taken back, out of line as in make; false for a type no
// generator makes.
template <int S>
[[gnu::noinline]] bool Unmake_Rare_Move(Board_Position &p, unsigned f, unsigned t, unsigned T,
                                        unsigned c) {
    using F = Side_Fields<S>;
    using R = Side_Rules<S>;
    uint8_t *own_name = F::own_name(p);
    uint8_t *opp_name = F::opp_name(p);
    switch (T) {
    case move_castling_queen:
    case move_castling_king: {
        const unsigned rook_home = T == move_castling_queen ? R::rook_long : R::rook_short;
        const unsigned rook_now = T == move_castling_queen ? R::long_d : R::short_f;
        Toggle_Own<S>(p, t);
        own_name[f] = own_name[t];
        own_name[t] = 0;
        Toggle_Own<S>(p, rook_now);
        own_name[rook_home] = own_name[rook_now];
        own_name[rook_now] = 0;
        Toggle_Own<S>(p, f);
        Toggle_Own<S>(p, rook_home);
        break;
    }
    case move_taking_passage: {
        const unsigned taken = t + R::passage_taken;
        Toggle_Own<S>(p, t);
        own_name[f] = own_name[t];
        opp_name[taken] = static_cast<uint8_t>(c);
        own_name[t] = 0;
        F::opp_material(p) = Add16(F::opp_material(p), 100);
        F::own_all(p) ^= single_bit[f];
        F::opp_all(p) ^= single_bit[taken];
        F::own_piece(p)[own_name[f]] ^= single_bit[f];
        F::opp_piece(p)[c] ^= single_bit[taken];
        break;
    }
    case move_promotion_knight:
    case move_promotion_bishop:
    case move_promotion_rook:
    case move_promotion_queen:
        Toggle_Own<S>(p, t);
        F::own_material(p) = Add16(F::own_material(p), 100 - material_value[own_name[t]]);
        own_name[f] = PAWN;
        own_name[t] = 0;
        Toggle_Own<S>(p, f);
        break;
    case move_capture_promotion_knight:
    case move_capture_promotion_bishop:
    case move_capture_promotion_rook:
    case move_capture_promotion_queen:
        Toggle_Own<S>(p, t);
        F::own_material(p) = Add16(F::own_material(p), 100 - material_value[own_name[t]]);
        F::opp_material(p) = Add16(F::opp_material(p), material_value[c]);
        own_name[f] = PAWN;
        opp_name[t] = static_cast<uint8_t>(c);
        own_name[t] = 0;
        F::own_all(p) ^= single_bit[f];
        F::opp_all(p) ^= single_bit[t];
        F::own_piece(p)[PAWN] ^= single_bit[f];
        F::opp_piece(p)[c] ^= single_bit[t];
        break;
    default:
        return false;
    }
    return true;
}

} // namespace

template <int S>
void Unmake_Move(Board_Position &p, const Undo_Record &undo, const Move_List &list, uint8_t index) {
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
        const uint8_t kind = own_name[t];
        const uint64_t both = single_bit[f] ^ single_bit[t];
        own_name[f] = kind;
        own_name[t] = 0;
        F::own_all(p) ^= both;
        F::own_piece(p)[kind] ^= both;
        p.all_piece ^= both;
    } else if (T == move_capture) {
        const uint8_t kind = own_name[t];
        const uint64_t both = single_bit[f] ^ single_bit[t];
        own_name[f] = kind;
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

template void Make_Move<WHITE>(Board_Position &, const Move_List &, uint8_t, Undo_Record &);
template void Make_Move<BLACK>(Board_Position &, const Move_List &, uint8_t, Undo_Record &);
template void Unmake_Move<WHITE>(Board_Position &, const Undo_Record &, const Move_List &, uint8_t);
template void Unmake_Move<BLACK>(Board_Position &, const Undo_Record &, const Move_List &, uint8_t);
