/*
 * Carries out castling, en passant and promotions for Make_Move and Unmake_Move, which come here
 * for types other than a simple move or plain capture. Each case edits the names, the piece sets
 * and the material; the callers store the move state and, after a true return, rebuild all_piece
 * from the two side sets. The toggles find the piece set through the name on the square, so a
 * piece is lifted before its name is cleared and landed after its new name is written.
 */
#include "make/make_move.h"

#include <cstring>

#include "board/hash_keys.h"
#include "movegen/side_rules.h"

namespace {

// The piece sets of side S: lifting a piece from s and landing it on s are the same toggle.
template <Side S> inline void Toggle_Own(Board_Position &p, unsigned s) {
    using F = Side_Fields<S>;
    F::own_all(p) ^= single_bit[s];
    // The name on s picks the set, so it must be the piece's kind at the moment of the call; with
    // the name already cleared the bit would flip in set 0.
    F::own_piece(p)[F::own_name(p)[s]] ^= single_bit[s];
}
template <Side S> inline void Toggle_Opp(Board_Position &p, unsigned s) {
    using F = Side_Fields<S>;
    F::opp_all(p) ^= single_bit[s];
    F::opp_piece(p)[F::opp_name(p)[s]] ^= single_bit[s];
}

} // namespace

// Leaves all_piece stale on return. The key is not touched here either; Hash_Key_After_Move works
// it out from the move word and the undo record.
template <Side S> bool Make_Rare_Move(Board_Position &p, unsigned f, unsigned t, unsigned T) {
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
        // The rook takes its own lift, naming and landing: in White's long castling it goes from
        // A1 to D1.
        Toggle_Own<S>(p, rook_from);
        own_name[rook_to] = own_name[rook_from];
        own_name[rook_from] = 0;
        Toggle_Own<S>(p, t);
        Toggle_Own<S>(p, rook_to);
        break;
    }
    case move_taking_passage: {
        // The captured pawn stands beside the start square, not on t: White landing on 43 takes
        // the pawn on 35.
        const unsigned taken = t + R::passage_taken;
        Toggle_Own<S>(p, f);
        own_name[t] = own_name[f];
        own_name[f] = 0;
        // Must precede the clearing of the name below, which tells the toggle which enemy set to
        // change.
        Toggle_Opp<S>(p, taken);
        F::opp_material(p) = Add16(F::opp_material(p), -material_value[PAWN]);
        opp_name[taken] = 0;
        Toggle_Own<S>(p, t);
        break;
    }
    case move_promotion_knight:
    case move_promotion_bishop:
    case move_promotion_rook:
    case move_promotion_queen:
        // Lifted while f still says pawn; the landing below then reads the promoted kind from t,
        // so the bit moves from one set to the other.
        Toggle_Own<S>(p, f);
        own_name[t] = static_cast<uint8_t>(Promoted_Kind(T));
        own_name[f] = 0;
        // The pawn's worth goes and the new piece's comes: a queen adds 1200 - 100 = 1100.
        F::own_material(p) =
            Add16(F::own_material(p), material_value[Promoted_Kind(T)] - material_value[PAWN]);
        Toggle_Own<S>(p, t);
        break;
    case move_capture_promotion_knight:
    case move_capture_promotion_bishop:
    case move_capture_promotion_rook:
    case move_capture_promotion_queen:
        Toggle_Own<S>(p, f);
        // Both the toggle and the material line below read the victim's name on t, so it is
        // cleared only after them.
        Toggle_Opp<S>(p, t);
        F::own_material(p) =
            Add16(F::own_material(p), material_value[Promoted_Kind(T)] - material_value[PAWN]);
        F::opp_material(p) = Add16(F::opp_material(p), -material_value[opp_name[t]]);
        own_name[t] = static_cast<uint8_t>(Promoted_Kind(T));
        opp_name[t] = 0;
        own_name[f] = 0;
        Toggle_Own<S>(p, t);
        break;
    default:
        // Nothing has been changed at this point, so the caller has no piece work to undo.
        return false;
    }
    return true;
}

// Here c is the captured kind from the move word, needed because making the move cleared the
// victim's name. It must be the kind that stood there, or the bit returns to a different set from
// the one it left.
template <Side S>
bool Unmake_Rare_Move(Board_Position &p, unsigned f, unsigned t, unsigned T, unsigned c) {
    using F = Side_Fields<S>;
    using R = Side_Rules<S>;
    uint8_t *own_name = F::own_name(p);
    uint8_t *opp_name = F::opp_name(p);
    switch (T) {
    case move_castling_queen:
    case move_castling_king: {
        const unsigned rook_home = T == move_castling_queen ? R::rook_long : R::rook_short;
        const unsigned rook_now = T == move_castling_queen ? R::long_d : R::short_f;
        // Same order as in making, with the squares swapped: lift under the current name, rename,
        // then land.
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
        F::opp_material(p) = Add16(F::opp_material(p), material_value[PAWN]);
        // Names are back in place, so the four sets are toggled directly; f and the taken square
        // differ, and the order among these lines does not matter.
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
        // Reads the promoted kind from t before that name is cleared: a queen taken back gives 100
        // - 1200 = -1100, which Add16 applies modulo 65536.
        F::own_material(p) =
            Add16(F::own_material(p), material_value[PAWN] - material_value[own_name[t]]);
        own_name[f] = PAWN;
        own_name[t] = 0;
        Toggle_Own<S>(p, f);
        break;
    case move_capture_promotion_knight:
    case move_capture_promotion_bishop:
    case move_capture_promotion_rook:
    case move_capture_promotion_queen:
        Toggle_Own<S>(p, t);
        F::own_material(p) =
            Add16(F::own_material(p), material_value[PAWN] - material_value[own_name[t]]);
        F::opp_material(p) = Add16(F::opp_material(p), material_value[c]);
        // The piece on t carries its promoted name, so the pawn is written by kind instead of
        // being copied back.
        own_name[f] = PAWN;
        opp_name[t] = static_cast<uint8_t>(c);
        own_name[t] = 0;
        F::own_all(p) ^= single_bit[f];
        F::opp_all(p) ^= single_bit[t];
        F::own_piece(p)[PAWN] ^= single_bit[f];
        F::opp_piece(p)[c] ^= single_bit[t];
        break;
    default:
        // Matches the make side: such a type moved no piece, and Unmake_Move has already restored
        // the state.
        return false;
    }
    return true;
}

// The header declares these extern, so both sides must be instantiated here for callers to link.
template bool Make_Rare_Move<WHITE>(Board_Position &, unsigned, unsigned, unsigned);
template bool Make_Rare_Move<BLACK>(Board_Position &, unsigned, unsigned, unsigned);
template bool Unmake_Rare_Move<WHITE>(Board_Position &, unsigned, unsigned, unsigned, unsigned);
template bool Unmake_Rare_Move<BLACK>(Board_Position &, unsigned, unsigned, unsigned, unsigned);
