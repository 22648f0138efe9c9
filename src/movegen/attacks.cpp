#include <type_traits>

#include "movegen/movegen.h"
#include "movegen/tables.h"

namespace {

// Kind of the nearest piece on a ray when it is an enemy of kind a or b, else 0.
template <typename D>
inline uint8_t Ray_Attacker(unsigned s, uint64_t occ, uint64_t enemy, const uint8_t *enemy_name,
                            uint8_t a, uint8_t b) {
    const uint64_t blockers = D::ray[s] & occ;
    if (blockers == 0)
        return 0;
    const unsigned nearest = D::forward ? Bit_Scan_Forward(blockers) : Bit_Scan_Reverse(blockers);
    if ((enemy & single_bit[nearest]) == 0)
        return 0;
    const uint8_t kind = enemy_name[nearest];
    return (kind == a || kind == b) ? kind : 0;
}

// Kind of the first enemy piece of the given kind on a leaper's target set, else 0.
inline uint8_t Leaper_Attacker(uint64_t hits, const uint8_t *enemy_name, uint8_t kind) {
    for (; hits != 0; hits &= hits - 1)
        if (enemy_name[Bit_Scan_Forward(hits)] == kind)
            return kind;
    return 0;
}

// True when an enemy piece of a kind that could attack s stands on one of its lines or
// leaper squares; when false no walk can find an attacker. Blockers are not looked at.
inline bool Attacker_Possible(const uint64_t *enemy, unsigned s, uint64_t pawn_squares) {
    return ((rook_lines[s] & (enemy[ROOK] | enemy[QUEEN])) |
            (bishop_lines[s] & (enemy[BISHOP] | enemy[QUEEN])) |
            (knight_attacks[s] & enemy[KNIGHT]) | (king_attacks[s] & enemy[KING]) |
            (pawn_squares & enemy[PAWN])) != 0;
}

// Kind of the nearest piece on a ray when it is one of the given enemy sliders, else 0.
template <typename D>
inline uint8_t Slider_On_Ray(unsigned s, uint64_t occ, uint64_t sliders,
                             const uint8_t *enemy_name) {
    if ((D::ray[s] & sliders) == 0)
        return 0;
    // The sliders are among the occupied squares; naming them again keeps the scan off an empty
    // set.
    const uint64_t blockers = D::ray[s] & (occ | sliders);
    const unsigned nearest = D::forward ? Bit_Scan_Forward(blockers) : Bit_Scan_Reverse(blockers);
    return (sliders & single_bit[nearest]) != 0 ? enemy_name[nearest] : 0;
}

// The first attacker of the king of side S on square k, in the walk's order: a line is looked at
// only when an enemy slider of its kind stands on it, since no other line can give an attacker.
// Out of line: most tests end before it.
template <Side S>
[[gnu::noinline]] uint8_t First_King_Attacker(const Board_Position &bitboard, unsigned k) {
    using F = Side_Fields<S>;
    const uint64_t occ = bitboard.all_piece;
    const uint64_t *enemy = F::opp_piece(bitboard);
    const uint8_t *name = F::opp_name(bitboard);
    const uint64_t straight = enemy[ROOK] | enemy[QUEEN];
    const uint64_t diagonal = enemy[BISHOP] | enemy[QUEEN];
    const uint64_t pawn_squares =
        S == WHITE ? pawns_attacking_white_king[k] : pawns_attacking_black_king[k];
    uint8_t a;
    // 1. Rook lines: north, west, south, east.
    if ((rook_lines[k] & straight) != 0) {
        if ((a = Slider_On_Ray<North>(k, occ, straight, name)))
            return a;
        if ((a = Slider_On_Ray<West>(k, occ, straight, name)))
            return a;
        if ((a = Slider_On_Ray<South>(k, occ, straight, name)))
            return a;
        if ((a = Slider_On_Ray<East>(k, occ, straight, name)))
            return a;
    }
    // 2. Diagonals: north-east, north-west, south-west, south-east.
    if ((bishop_lines[k] & diagonal) != 0) {
        if ((a = Slider_On_Ray<North_East>(k, occ, diagonal, name)))
            return a;
        if ((a = Slider_On_Ray<North_West>(k, occ, diagonal, name)))
            return a;
        if ((a = Slider_On_Ray<South_West>(k, occ, diagonal, name)))
            return a;
        if ((a = Slider_On_Ray<South_East>(k, occ, diagonal, name)))
            return a;
    }
    // 3. Knights.
    if ((knight_attacks[k] & enemy[KNIGHT]) != 0)
        return KNIGHT;
    // 4. The enemy king.
    if ((king_attacks[k] & enemy[KING]) != 0)
        return KING;
    // 5. Pawns, on the two squares in front of the king that exist (no wrap across the edge).
    if ((pawn_squares & enemy[PAWN]) != 0)
        return PAWN;
    return 0;
}

} // namespace

// Attacks on the king of side S: kind of the first attacker, 0 when none.
template <Side S> uint8_t King_Attacked(const Board_Position &bitboard) {
    using F = Side_Fields<S>;
    const uint64_t king = F::own_piece(bitboard)[KING];
    // A position without this king has nothing to attack.
    if (king == 0)
        return 0;
    const unsigned k = Bit_Scan_Forward(king);
    const uint64_t pawn_squares =
        S == WHITE ? pawns_attacking_white_king[k] : pawns_attacking_black_king[k];
    // Most kings are safe: nothing of a kind that could attack the king stands where it could.
    if (!Attacker_Possible(F::opp_piece(bitboard), k, pawn_squares))
        return 0;
    return First_King_Attacker<S>(bitboard, k);
}

// The squares from which a move needs the king test: see King_Guard.
template <Side S> King_Guard King_Guard_Of(const Board_Position &bitboard) {
    using F = Side_Fields<S>;
    const uint64_t king = F::own_piece(bitboard)[KING];
    // Nothing to test without a king; everything while it is attacked.
    if (king == 0)
        return {0};
    if (King_Attacked<S>(bitboard) != 0)
        return {~0ULL};
    const unsigned k = Bit_Scan_Forward(king);
    const uint64_t *enemy = F::opp_piece(bitboard);
    const uint64_t straight = enemy[ROOK] | enemy[QUEEN];
    const uint64_t diagonal = enemy[BISHOP] | enemy[QUEEN];
    const Square_Table *const straight_rays[4] = {&ray_north, &ray_west, &ray_south, &ray_east};
    const Square_Table *const diagonal_rays[4] = {&ray_north_east, &ray_north_west, &ray_south_west,
                                                  &ray_south_east};
    uint64_t test_from = king;
    for (int r = 0; r < 4; ++r) {
        const uint64_t line = (*straight_rays[r])[k];
        test_from |= Set_If((line & straight) != 0, line);
        const uint64_t diagonal_line = (*diagonal_rays[r])[k];
        test_from |= Set_If((diagonal_line & diagonal) != 0, diagonal_line);
    }
    return {test_from};
}

// The squares from which each kind could attack the enemy king, and the lines of the king on
// which an own slider stands behind whatever square a move leaves. A side without a king gives
// empty sets, which is right: nothing attacks a king that is not there.
template <Side S> Check_Filter Check_Filter_Of(const Board_Position &bitboard) {
    using F = Side_Fields<S>;
    Check_Filter filter{};
    const uint64_t king = F::opp_piece(bitboard)[KING];
    if (king == 0)
        return filter;
    const unsigned k = Bit_Scan_Forward(king);
    const uint64_t *own = F::own_piece(bitboard);
    // An own pawn attacks the enemy king from where an enemy pawn on the king's square would.
    filter.reach[PAWN] = S == WHITE ? pawns_attacking_black_king[k] : pawns_attacking_white_king[k];
    filter.reach[KNIGHT] = knight_attacks[k];
    filter.reach[BISHOP] = bishop_lines[k];
    filter.reach[ROOK] = rook_lines[k];
    filter.reach[QUEEN] = rook_lines[k] | bishop_lines[k];
    filter.reach[KING] = king_attacks[k];
    filter.uncover = Set_If((rook_lines[k] & (own[ROOK] | own[QUEEN])) != 0, rook_lines[k]) |
                     Set_If((bishop_lines[k] & (own[BISHOP] | own[QUEEN])) != 0, bishop_lines[k]);
    return filter;
}

// The castling squares lie on the defender's first rank: nothing lies behind them, and the
// attackers' pawns stand one rank further in, beside the file (both squares exist for the c- to
// g-files). The lines are looked at in a fixed order for each side.
template <Side A> uint8_t Square_Attacked_By(const Board_Position &bitboard, unsigned s) {
    using F = Side_Fields<A>;
    const uint64_t occ = bitboard.all_piece, attackers = F::own_all(bitboard);
    const uint8_t *name = F::own_name(bitboard);
    constexpr bool up = A == BLACK; // the attackers stand above the square
    const unsigned pawn_near = up ? s + 7 : s - 7, pawn_far = up ? s + 9 : s - 9;
    if (!Attacker_Possible(F::own_piece(bitboard), s, single_bit[pawn_near] | single_bit[pawn_far]))
        return 0;
    uint8_t a;
    if constexpr (up) {
        if ((a = Ray_Attacker<North>(s, occ, attackers, name, ROOK, QUEEN)))
            return a;
        if ((a = Ray_Attacker<West>(s, occ, attackers, name, ROOK, QUEEN)))
            return a;
    } else {
        if ((a = Ray_Attacker<West>(s, occ, attackers, name, ROOK, QUEEN)))
            return a;
        if ((a = Ray_Attacker<South>(s, occ, attackers, name, ROOK, QUEEN)))
            return a;
    }
    if ((a = Ray_Attacker<East>(s, occ, attackers, name, ROOK, QUEEN)))
        return a;
    using First_Diagonal = std::conditional_t<up, North_East, South_West>;
    using Second_Diagonal = std::conditional_t<up, North_West, South_East>;
    if ((a = Ray_Attacker<First_Diagonal>(s, occ, attackers, name, BISHOP, QUEEN)))
        return a;
    if ((a = Ray_Attacker<Second_Diagonal>(s, occ, attackers, name, BISHOP, QUEEN)))
        return a;
    if ((a = Leaper_Attacker(knight_attacks[s] & attackers, name, KNIGHT)))
        return a;
    if ((a = Leaper_Attacker(king_attacks[s] & attackers, name, KING)))
        return a;
    if (name[pawn_near] == PAWN || name[pawn_far] == PAWN)
        return PAWN;
    return 0;
}

template uint8_t Square_Attacked_By<WHITE>(const Board_Position &, unsigned);
template uint8_t Square_Attacked_By<BLACK>(const Board_Position &, unsigned);
template uint8_t King_Attacked<WHITE>(const Board_Position &);
template uint8_t King_Attacked<BLACK>(const Board_Position &);
template King_Guard King_Guard_Of<WHITE>(const Board_Position &);
template King_Guard King_Guard_Of<BLACK>(const Board_Position &);
template Check_Filter Check_Filter_Of<WHITE>(const Board_Position &);
template Check_Filter Check_Filter_Of<BLACK>(const Board_Position &);
