#include "board/move.h"
#include "movegen/movegen.h"
#include "movegen/side_rules.h"

void Add_Move(Move_List &list, unsigned captured_kind, unsigned move_type, unsigned from_square,
              unsigned to_square, unsigned moving_kind) {
    list.moves[list.move_count] =
        Pack_Move(captured_kind, move_type, from_square, to_square, moving_kind);
    list.sort_values[list.move_count] = static_cast<int32_t>(move_type);
    ++list.move_count;
}

namespace {

// A pawn of the side S on s pushes as a quiet move: it stands off its promotion rank.
template <Side S> inline bool Pawn_May_Push(unsigned s) {
    using R = Side_Rules<S>;
    return S == WHITE ? s < R::promotion_low : s >= R::promotion_low + 8;
}
// A pawn of the side S on s stands on its home rank, from which it may push two squares.
template <Side S> inline bool On_Double_Rank(unsigned s) {
    using R = Side_Rules<S>;
    return s >= R::double_low && s < R::double_low + 8;
}

// Appends a quiet move to every square of the set, lowest first.
inline void Quiet_Targets(Move_List &list, int &n, uint64_t targets, unsigned s, unsigned kind) {
    for (; targets != 0; targets &= targets - 1) {
        list.moves[n] = Pack_Move(0, move_simple, s, Bit_Scan_Forward(targets), kind);
        list.sort_values[n] = 0;
        ++n;
    }
}

// The empty squares of a ray up to its nearest piece. Going forwards they are the ray's squares
// below the lowest blocker; going backwards those above the highest, all of them when the ray is
// empty.
template <typename D> inline uint64_t Ray_Empty(unsigned s, uint64_t occ) {
    const uint64_t blockers = D::ray[s] & occ;
    if constexpr (D::forward) {
        return D::ray[s] & ((blockers & (0 - blockers)) - 1);
    } else {
        // Bit 0 keeps the scan off an empty set; an empty ray then keeps all of its squares.
        const unsigned highest = Bit_Scan_Reverse(blockers | 1);
        const uint64_t up_to_highest = Set_If(blockers != 0, (2ULL << highest) - 1);
        return D::ray[s] & ~up_to_highest;
    }
}

// Eight entries written at once.
typedef uint32_t Eight_Words __attribute__((vector_size(32)));

// Appends a quiet move to every empty square of a ray, lowest first. The squares lie a step
// apart and a ray holds at most seven, so one store of eight entries, each the move word with
// its own target square, writes them all; the count then moves on by as many as there are: how
// many there are follows no pattern a processor could learn in a loop. Entries written past the
// count are unused list space; within eight entries of the list's end the moves go one by one.
template <typename D>
inline void Ray_Quiets(Move_List &list, int &n, unsigned s, uint64_t occ, unsigned kind) {
    const uint64_t targets = Ray_Empty<D>(s, occ);
    if (n + 8 > MOVE_LIST_SIZE) {
        Quiet_Targets(list, n, targets, s, kind);
        return;
    }
    const unsigned count = static_cast<unsigned>(Pop_Count(targets));
    constexpr unsigned stride = D::forward ? D::step : -D::step;
    // Going backwards the lowest target is the farthest one.
    const unsigned first = D::forward ? s + stride : s - count * stride;
    const Eight_Words lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Eight_Words to = first + lane * stride;
    const Eight_Words words = Pack_Move(0, move_simple, s, 0, kind) | (to << TO_SQUARE_SHIFT);
    const Eight_Words zero = {};
    __builtin_memcpy(&list.moves[n], &words, sizeof words);
    __builtin_memcpy(&list.sort_values[n], &zero, sizeof zero);
    n += static_cast<int>(count);
}

} // namespace

template <Side S> void Generate_Quiet(Move_List &list, const Board_Position &bitboard) {
    using F = Side_Fields<S>;
    using R = Side_Rules<S>;
    const uint64_t *own = F::own_piece(bitboard);
    const uint64_t occ = bitboard.all_piece;
    const uint64_t empty = ~occ;
    const uint8_t castle_long = S == WHITE ? bitboard.castling_Q : bitboard.castling_q;
    const uint8_t castle_short = S == WHITE ? bitboard.castling_K : bitboard.castling_k;
    int n = list.move_count;

    if (own[KING] != 0 && n <= MOVE_LIST_FILL_LIMIT) {
        // 1. King steps.
        const unsigned k = Bit_Scan_Forward(own[KING]);
        Quiet_Targets(list, n, king_attacks[k] & empty, k, KING);
        list.move_count = static_cast<uint8_t>(n);
        // 2. Castling on the queen side.
        if (castle_long != 0 &&
            (occ & (single_bit[R::long_b] | single_bit[R::long_c] | single_bit[R::long_d])) == 0 &&
            Square_Attacked_By<Opponent(S)>(bitboard, R::long_c) == 0 &&
            Square_Attacked_By<Opponent(S)>(bitboard, R::long_d) == 0 &&
            Square_Attacked_By<Opponent(S)>(bitboard, R::king_home) == 0) {
            Add_Move(list, 0, move_castling_queen, k, R::long_c, KING);
        }
        // 3. Castling on the king side.
        if (castle_short != 0 && (occ & (single_bit[R::short_f] | single_bit[R::short_g])) == 0 &&
            Square_Attacked_By<Opponent(S)>(bitboard, R::king_home) == 0 &&
            Square_Attacked_By<Opponent(S)>(bitboard, R::short_f) == 0 &&
            Square_Attacked_By<Opponent(S)>(bitboard, R::short_g) == 0) {
            Add_Move(list, 0, move_castling_king, k, R::short_g, KING);
        }
        n = list.move_count;
    }
    // 4. Queens: north, west, south, east, north-east, north-west, south-west, south-east.
    for (uint64_t set = own[QUEEN]; set != 0 && n <= MOVE_LIST_FILL_LIMIT; set &= set - 1) {
        const unsigned s = Bit_Scan_Forward(set);
        Ray_Quiets<North>(list, n, s, occ, QUEEN);
        Ray_Quiets<West>(list, n, s, occ, QUEEN);
        Ray_Quiets<South>(list, n, s, occ, QUEEN);
        Ray_Quiets<East>(list, n, s, occ, QUEEN);
        Ray_Quiets<North_East>(list, n, s, occ, QUEEN);
        Ray_Quiets<North_West>(list, n, s, occ, QUEEN);
        Ray_Quiets<South_West>(list, n, s, occ, QUEEN);
        Ray_Quiets<South_East>(list, n, s, occ, QUEEN);
    }
    // 5. Rooks: north, west, south, east.
    for (uint64_t set = own[ROOK]; set != 0 && n <= MOVE_LIST_FILL_LIMIT; set &= set - 1) {
        const unsigned s = Bit_Scan_Forward(set);
        Ray_Quiets<North>(list, n, s, occ, ROOK);
        Ray_Quiets<West>(list, n, s, occ, ROOK);
        Ray_Quiets<South>(list, n, s, occ, ROOK);
        Ray_Quiets<East>(list, n, s, occ, ROOK);
    }
    // 6. Bishops: north-east, north-west, south-west, south-east.
    for (uint64_t set = own[BISHOP]; set != 0 && n <= MOVE_LIST_FILL_LIMIT; set &= set - 1) {
        const unsigned s = Bit_Scan_Forward(set);
        Ray_Quiets<North_East>(list, n, s, occ, BISHOP);
        Ray_Quiets<North_West>(list, n, s, occ, BISHOP);
        Ray_Quiets<South_West>(list, n, s, occ, BISHOP);
        Ray_Quiets<South_East>(list, n, s, occ, BISHOP);
    }
    // 7. Knights.
    for (uint64_t set = own[KNIGHT]; set != 0 && n <= MOVE_LIST_FILL_LIMIT; set &= set - 1) {
        const unsigned s = Bit_Scan_Forward(set);
        Quiet_Targets(list, n, knight_attacks[s] & empty, s, KNIGHT);
    }
    // 8. Pawns off the promotion rank: White single push then double push, Black the reverse.
    for (uint64_t set = own[PAWN]; set != 0 && n <= MOVE_LIST_FILL_LIMIT; set &= set - 1) {
        const unsigned s = Bit_Scan_Forward(set);
        if (!Pawn_May_Push<S>(s))
            continue;
        const unsigned single = s + R::push;
        if ((occ & single_bit[single]) != 0)
            continue;
        const bool may_double = On_Double_Rank<S>(s) && (occ & single_bit[single + R::push]) == 0;
        if constexpr (S == WHITE) {
            Quiet_Targets(list, n, single_bit[single], s, PAWN);
            if (may_double)
                Quiet_Targets(list, n, single_bit[single + R::push], s, PAWN);
        } else {
            if (may_double)
                Quiet_Targets(list, n, single_bit[single + R::push], s, PAWN);
            Quiet_Targets(list, n, single_bit[single], s, PAWN);
        }
    }
    // 9. The list ends after the last move written.
    list.move_count = static_cast<uint8_t>(n);
}

namespace {

// Most moves the generators can write for the side S: a pawn at most 12 (three promotion
// squares), a knight 8, a bishop 13, a rook 14, a queen 27, the king 8 and two castlings. While
// this stays within the fill limit no generator stops early.
template <Side S> inline bool Moves_Surely_Fit(const Board_Position &bitboard) {
    using F = Side_Fields<S>;
    const uint64_t *own = F::own_piece(bitboard);
    const int most = 12 * Pop_Count(own[PAWN]) + 8 * Pop_Count(own[KNIGHT]) +
                     13 * Pop_Count(own[BISHOP]) + 14 * Pop_Count(own[ROOK]) +
                     27 * Pop_Count(own[QUEEN]) + 10;
    return most <= MOVE_LIST_FILL_LIMIT;
}

// The empty squares a slider on s reaches along its lines, as the generator finds them.
inline uint64_t Rook_Quiet_Targets(unsigned s, uint64_t occ) {
    return Ray_Empty<North>(s, occ) | Ray_Empty<West>(s, occ) | Ray_Empty<South>(s, occ) |
           Ray_Empty<East>(s, occ);
}
inline uint64_t Bishop_Quiet_Targets(unsigned s, uint64_t occ) {
    return Ray_Empty<North_East>(s, occ) | Ray_Empty<North_West>(s, occ) |
           Ray_Empty<South_West>(s, occ) | Ray_Empty<South_East>(s, occ);
}

} // namespace

template <Side S> bool Quiet_Move_Generated(const Board_Position &bitboard, Move m) {
    using F = Side_Fields<S>;
    using R = Side_Rules<S>;
    if (Move_Type_Of(m) != move_simple || Captured_Kind(m) != 0 || !Moves_Surely_Fit<S>(bitboard))
        return false;
    const uint64_t *own = F::own_piece(bitboard);
    const uint64_t occ = bitboard.all_piece;
    const unsigned f = From_Square(m), t = To_Square(m), kind = Moving_Kind(m);
    if (kind < PAWN || kind > KING || (own[kind] & single_bit[f]) == 0 ||
        (occ & single_bit[t]) != 0)
        return false;
    switch (kind) {
    case PAWN: {
        // Off the promotion rank, one step to an empty square, or two from the home rank
        // through an empty one.
        const unsigned single = f + R::push;
        if (!Pawn_May_Push<S>(f) || (occ & single_bit[single]) != 0)
            return false;
        return t == single || (t == single + R::push && On_Double_Rank<S>(f));
    }
    case KNIGHT:
        return (knight_attacks[f] & single_bit[t]) != 0;
    case BISHOP:
        return (Bishop_Quiet_Targets(f, occ) & single_bit[t]) != 0;
    case ROOK:
        return (Rook_Quiet_Targets(f, occ) & single_bit[t]) != 0;
    case QUEEN:
        return ((Rook_Quiet_Targets(f, occ) | Bishop_Quiet_Targets(f, occ)) & single_bit[t]) != 0;
    default:
        // Only the lowest king of the set moves.
        return f == Bit_Scan_Forward(own[KING]) && (king_attacks[f] & single_bit[t]) != 0;
    }
}

template bool Quiet_Move_Generated<WHITE>(const Board_Position &, Move);
template bool Quiet_Move_Generated<BLACK>(const Board_Position &, Move);

template void Generate_Quiet<WHITE>(Move_List &, const Board_Position &);
template void Generate_Quiet<BLACK>(Move_List &, const Board_Position &);

void Generate_All_Moves(Move_List &list, const Board_Position &bitboard) {
    if (bitboard.colour_move == WHITE) {
        Generate_Captures<WHITE>(list, bitboard);
        Generate_Quiet<WHITE>(list, bitboard);
    } else {
        Generate_Captures<BLACK>(list, bitboard);
        Generate_Quiet<BLACK>(list, bitboard);
    }
}
