#include "board/move.h"
#include "movegen/movegen.h"
#include "movegen/side_rules.h"

namespace {

// A capture's sort value: the most valuable victim first, and among equal victims the least
// valuable attacker (kinds count up in value). Worked out on unsigned kinds, so a no-piece
// victim sorts below every capture.
constexpr int32_t Mvv_Lva(unsigned victim, unsigned attacker) {
    return static_cast<int32_t>(10 * victim - attacker);
}
// En passant sorts with a queen's capture of a pawn: behind every other capture of a pawn but the
// king's.
constexpr int32_t PASSAGE_SORT_VALUE = 5;

// Appends a capture on the nearest piece of a ray when it belongs to the targets; a ray without
// a target on it cannot give one, so it is passed over without a scan.
template <typename D>
inline void Ray_Capture(Move_List &list, int &n, unsigned s, uint64_t occ, uint64_t targets,
                        const uint8_t *opp_name, unsigned kind) {
    if ((D::ray[s] & targets) == 0)
        return;
    // The targets are among the occupied squares; naming them again keeps the scan off an empty
    // set.
    const uint64_t blockers = D::ray[s] & (occ | targets);
    const unsigned b = D::forward ? Bit_Scan_Forward(blockers) : Bit_Scan_Reverse(blockers);
    // Whether the nearest piece is a target follows no pattern the processor could learn, so the
    // entry is written either way and counted only when it is one; the list always has room.
    const unsigned c = opp_name[b];
    list.moves[n] = Pack_Move(c, move_capture, s, b, kind);
    list.sort_values[n] = Mvv_Lva(c, kind);
    n += static_cast<int>((targets >> b) & 1);
}

// Appends a capture on every opponent piece of a leaper's target set.
inline void Leaper_Captures(Move_List &list, int &n, uint64_t hits, unsigned s,
                            const uint8_t *opp_name, unsigned kind) {
    for (; hits != 0; hits &= hits - 1) {
        const unsigned t = Bit_Scan_Forward(hits);
        const unsigned c = opp_name[t];
        list.moves[n] = Pack_Move(c, move_capture, s, t, kind);
        list.sort_values[n] = Mvv_Lva(c, kind);
        ++n;
    }
}

// The four promotions of one pawn move: queen, rook, bishop, knight; sort value = move type.
inline void Promotions(Move_List &list, int &n, unsigned c, unsigned first_type, unsigned s,
                       unsigned t) {
    for (unsigned type = first_type; type > first_type - 4; --type) {
        list.moves[n] = Pack_Move(c, type, s, t, PAWN);
        list.sort_values[n] = static_cast<int32_t>(type);
        ++n;
    }
}

} // namespace

template <Side S> void Generate_Captures(Move_List &list, const Board_Position &bitboard) {
    using F = Side_Fields<S>;
    using R = Side_Rules<S>;
    const uint64_t *own = F::own_piece(bitboard);
    const uint8_t *opp_name = F::opp_name(bitboard);
    const uint64_t targets = F::opp_all(bitboard);
    const uint64_t occ = bitboard.all_piece;
    int n = 0;

    // 1. Pawns: promotions or captures, then en passant.
    const uint64_t promotion_rank = 0xFFULL << R::promotion_low;
    if ((own[PAWN] & promotion_rank) == 0 && bitboard.taking_passage_yes != 1) {
        // Without promotions and en passant the captures of all pawns come from two shifted
        // sets, read out pawn by pawn, the lower target first as the table walk gives them.
        const uint64_t pawns = own[PAWN] & 0x00FFFFFFFFFFFF00ULL;
        uint64_t lower, upper, from;
        int lower_step, upper_step;
        if constexpr (S == WHITE) {
            lower = (pawns << 7) & NOT_FILE_H & targets;
            upper = (pawns << 9) & NOT_FILE_A & targets;
            from = (lower >> 7) | (upper >> 9);
            lower_step = 7;
            upper_step = 9;
        } else {
            lower = (pawns >> 9) & NOT_FILE_H & targets;
            upper = (pawns >> 7) & NOT_FILE_A & targets;
            from = (lower << 9) | (upper << 7);
            lower_step = -9;
            upper_step = -7;
        }
        // Pawns here stand off the promotion rank, so both target squares are on the board.
        for (; from != 0; from &= from - 1) {
            const unsigned s = Bit_Scan_Forward(from);
            const unsigned t1 = s + lower_step, t2 = s + upper_step;
            if ((lower & single_bit[t1]) != 0) {
                list.moves[n] = Pack_Move(opp_name[t1], move_capture, s, t1, PAWN);
                list.sort_values[n++] = Mvv_Lva(opp_name[t1], PAWN);
            }
            if ((upper & single_bit[t2]) != 0) {
                list.moves[n] = Pack_Move(opp_name[t2], move_capture, s, t2, PAWN);
                list.sort_values[n++] = Mvv_Lva(opp_name[t2], PAWN);
            }
        }
    } else {
        for (uint64_t set = own[PAWN]; set != 0 && n <= MOVE_LIST_FILL_LIMIT; set &= set - 1) {
            const unsigned s = Bit_Scan_Forward(set);
            if (s >= R::promotion_low && s < R::promotion_low + 8) {
                const unsigned push = s + R::push;
                if ((occ & single_bit[push]) == 0)
                    Promotions(list, n, 0, move_promotion_queen, s, push);
                for (uint64_t hits = R::pawn_attacks[s] & targets; hits != 0; hits &= hits - 1) {
                    const unsigned t = Bit_Scan_Forward(hits);
                    Promotions(list, n, opp_name[t], move_capture_promotion_queen, s, t);
                }
            } else {
                Leaper_Captures(list, n, R::pawn_attacks[s] & targets, s, opp_name, PAWN);
            }
            if (bitboard.taking_passage_yes == 1 && s >= R::passage_low && s < R::passage_low + 8) {
                const unsigned e = bitboard.taking_passage_y * 8u + bitboard.taking_passage_x;
                if (e == s + R::passage_first && s % 8 != R::passage_first_edge) {
                    list.moves[n] =
                        Pack_Move(opp_name[e + R::passage_taken], move_taking_passage, s, e, PAWN);
                    list.sort_values[n++] = PASSAGE_SORT_VALUE;
                }
                if (e == s + R::passage_second && s % 8 != R::passage_second_edge) {
                    list.moves[n] =
                        Pack_Move(opp_name[e + R::passage_taken], move_taking_passage, s, e, PAWN);
                    list.sort_values[n++] = PASSAGE_SORT_VALUE;
                }
            }
        }
    }
    // 2. Knights.
    for (uint64_t set = own[KNIGHT]; set != 0 && n <= MOVE_LIST_FILL_LIMIT; set &= set - 1) {
        const unsigned s = Bit_Scan_Forward(set);
        Leaper_Captures(list, n, knight_attacks[s] & targets, s, opp_name, KNIGHT);
    }
    // 3. Bishops: north-east, north-west, south-west, south-east. A piece with no target on any
    // of its lines has no capture.
    for (uint64_t set = own[BISHOP]; set != 0 && n <= MOVE_LIST_FILL_LIMIT; set &= set - 1) {
        const unsigned s = Bit_Scan_Forward(set);
        if ((bishop_lines[s] & targets) == 0)
            continue;
        Ray_Capture<North_East>(list, n, s, occ, targets, opp_name, BISHOP);
        Ray_Capture<North_West>(list, n, s, occ, targets, opp_name, BISHOP);
        Ray_Capture<South_West>(list, n, s, occ, targets, opp_name, BISHOP);
        Ray_Capture<South_East>(list, n, s, occ, targets, opp_name, BISHOP);
    }
    // 4. Rooks: north, west, south, east.
    for (uint64_t set = own[ROOK]; set != 0 && n <= MOVE_LIST_FILL_LIMIT; set &= set - 1) {
        const unsigned s = Bit_Scan_Forward(set);
        if ((rook_lines[s] & targets) == 0)
            continue;
        Ray_Capture<North>(list, n, s, occ, targets, opp_name, ROOK);
        Ray_Capture<West>(list, n, s, occ, targets, opp_name, ROOK);
        Ray_Capture<South>(list, n, s, occ, targets, opp_name, ROOK);
        Ray_Capture<East>(list, n, s, occ, targets, opp_name, ROOK);
    }
    // 5. Queens: the rook lines, then the diagonals.
    for (uint64_t set = own[QUEEN]; set != 0 && n <= MOVE_LIST_FILL_LIMIT; set &= set - 1) {
        const unsigned s = Bit_Scan_Forward(set);
        if (((rook_lines[s] | bishop_lines[s]) & targets) == 0)
            continue;
        Ray_Capture<North>(list, n, s, occ, targets, opp_name, QUEEN);
        Ray_Capture<West>(list, n, s, occ, targets, opp_name, QUEEN);
        Ray_Capture<South>(list, n, s, occ, targets, opp_name, QUEEN);
        Ray_Capture<East>(list, n, s, occ, targets, opp_name, QUEEN);
        Ray_Capture<North_East>(list, n, s, occ, targets, opp_name, QUEEN);
        Ray_Capture<North_West>(list, n, s, occ, targets, opp_name, QUEEN);
        Ray_Capture<South_West>(list, n, s, occ, targets, opp_name, QUEEN);
        Ray_Capture<South_East>(list, n, s, occ, targets, opp_name, QUEEN);
    }
    // 6. King: only the lowest square of the king set.
    if (own[KING] != 0 && n <= MOVE_LIST_FILL_LIMIT) {
        const unsigned k = Bit_Scan_Forward(own[KING]);
        Leaper_Captures(list, n, king_attacks[k] & targets, k, opp_name, KING);
    }
    // 7. The whole list so far is the capture section.
    list.capture_count = list.move_count = static_cast<uint8_t>(n);
}

template void Generate_Captures<WHITE>(Move_List &, const Board_Position &);
template void Generate_Captures<BLACK>(Move_List &, const Board_Position &);
