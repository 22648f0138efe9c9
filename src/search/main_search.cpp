#include "board/hash_keys.h"
#include "hash/transposition.h"
#include "make/make_move.h"
#include "movegen/movegen.h"
#include "search/search_internal.h"

namespace {

// Static pruning margins by remaining depth 1 to 4.
constexpr int32_t margin[5] = {0, 130, 300, 300, 300};

template <int S> inline bool Better(int32_t a, int32_t b) {
    return S == WHITE ? a > b : a < b;
}

// The child node: a node of the other side at ply + 1.
template <int S>
inline int32_t Child(Board_Position &p, int32_t alpha, int32_t beta, uint8_t horizon, uint8_t ply,
                     uint8_t last_move_type, uint8_t pv_node, uint8_t in_check,
                     uint8_t in_null_search) {
    // Most children stand on their horizon: their steps 2 and 3 are taken here, which sends
    // them straight to the capture search without the full node's frame.
    if (ply >= horizon && ply < MAX_PLY && !stop_search) {
        return S == WHITE ? Quiescence_Entry_Black(p, alpha, beta, ply, pv_node)
                          : Quiescence_Entry_White(p, alpha, beta, ply, pv_node);
    }
    if constexpr (S == WHITE) {
        return Search_Black(p, alpha, beta, horizon, ply, last_move_type, pv_node, in_check,
                            in_null_search);
    } else {
        return Search_White(p, alpha, beta, horizon, ply, last_move_type, pv_node, in_check,
                            in_null_search);
    }
}

template <int S>
int32_t Null_Move(Board_Position &p, int32_t alpha, int32_t beta, uint8_t horizon, uint8_t ply,
                  uint8_t last_move_type, uint8_t pv_node, uint8_t in_check,
                  uint8_t in_null_search) {
    if (in_null_search || horizon < 5 || horizon - ply < 2 || pv_node ||
        last_move_type == move_capture || in_check)
        return hash_miss;
    const uint64_t entry_key = p.hash_key;
    // 1. What passing the move changes: the side and en passant, all in the move state.
    const Move_State state = Load_Move_State(p);
    const uint64_t saved_nodes = node_count;
    // 2. Pass the move.
    if (p.taking_passage_yes)
        p.hash_key ^=
            hash_taking_passage ^ static_cast<uint8_t>(p.taking_passage_x ^ p.taking_passage_y);
    p.hash_key ^= hash_colour_move;
    constexpr Move_State passage_bytes = State_Byte(STATE_PASSAGE_YES_SHIFT) |
                                         State_Byte(STATE_PASSAGE_X_SHIFT) |
                                         State_Byte(STATE_PASSAGE_Y_SHIFT);
    Store_Move_State(p, (state & ~passage_bytes) ^ Move_State{1} << STATE_COLOUR_SHIFT);
    // The child's repetition test must see the position after the null move.
    search_keys[ply + 1] = p.hash_key;
    // 3. A search five plies shallower with a null window on the far bound.
    const int32_t v =
        S == WHITE ? Child<S>(p, alpha, alpha + 1, horizon - 4, ply + 1, last_move_type, 0, 0, 1)
                   : Child<S>(p, beta - 1, beta, horizon - 4, ply + 1, last_move_type, 0, 0, 1);
    // 4. Take the null move back.
    Store_Move_State(p, state);
    node_count = saved_nodes;
    p.hash_key = entry_key;
    if (stop_search)
        return 0;
    // 5. A fail beyond the bound, verified when enough depth is left.
    const int32_t bound = S == WHITE ? beta : alpha;
    if (S == WHITE ? v < beta : v > alpha)
        return hash_miss;
    if (horizon - ply < 6)
        return bound;
    int32_t verified;
    if constexpr (S == WHITE) {
        verified = Search_White(p, beta - 1, beta, horizon - 5, ply, last_move_type, 0, 0, 1);
    } else {
        verified = Search_Black(p, alpha, alpha + 1, horizon - 5, ply, last_move_type, 0, 0, 1);
    }
    if (stop_search)
        return 0;
    if (S == WHITE ? verified >= beta : verified <= alpha)
        return bound;
    // 6.
    return hash_miss;
}

template <int S>
int32_t Search(Board_Position &p, int32_t alpha, int32_t beta, uint8_t horizon, uint8_t ply,
               uint8_t last_move_type, uint8_t pv_node, uint8_t in_check, uint8_t in_null_search) {
    // 1.
    int32_t best = S == WHITE ? -SCORE_INFINITE : SCORE_INFINITE;
    bool legal_found = false, raised = false;
    const uint64_t entry_key = p.hash_key;
    // 2.
    if (stop_search)
        return 0;
    // The ply tables end here: take the static score.
    if (ply >= MAX_PLY) {
        const int32_t score = Static_Score(p);
        if (pv_node)
            Set_PV_From_Line(ply, score);
        return score;
    }
    // 3. The horizon.
    if (ply >= horizon) {
        return S == WHITE ? Quiescence_Entry_White(p, alpha, beta, ply, pv_node)
                          : Quiescence_Entry_Black(p, alpha, beta, ply, pv_node);
    }
    // 4. A repeated position is a draw.
    if (Is_Repetition(ply)) {
        if (pv_node)
            Set_PV_From_Line(ply, 0);
        return 0;
    }
    // 5. Table cutoff and static pruning, off the principal variation.
    if (!pv_node) {
        const int32_t probe = S == WHITE ? Hash_Probe_White(entry_key, ply, horizon, alpha, beta)
                                         : Hash_Probe_Black(entry_key, ply, horizon, alpha, beta);
        if (probe != hash_miss)
            return probe;
        const int remaining = horizon - ply;
        if (remaining < 5 && !in_null_search && !in_check) {
            const int32_t balance = static_cast<int32_t>(p.value_white_material) -
                                    static_cast<int32_t>(p.value_black_material);
            if constexpr (S == WHITE) {
                if (balance - margin[remaining] >= beta) {
                    const int32_t s = Static_Score(p);
                    if (s >= beta + margin[remaining])
                        return s;
                }
            } else {
                if (balance + margin[remaining] <= alpha) {
                    const int32_t s = Static_Score(p);
                    if (s <= alpha - margin[remaining])
                        return s;
                }
            }
        }
    }
    // 6. Null move.
    const int32_t null_result = Null_Move<S>(p, alpha, beta, horizon, ply, last_move_type, pv_node,
                                             in_check, in_null_search);
    if (null_result != hash_miss)
        return null_result;

    // 7. Moves, ordered: table move, best capture, killers, other captures, quiet moves. Most
    // nodes end on one of their first moves, so the moves known to come first are searched before
    // the quiet moves are generated and the rest is ordered. The rest then falls exactly as the
    // whole order would have put it: the table slot and the killers are read here, before any
    // subtree could change them (none writes this ply's killers).
    // Children inside the horizon probe the table: their buckets are loaded a move ahead, and the
    // table move's while the captures are generated.
    const bool children_probe = horizon > ply + 1;
    const Move table_move = Hash_Move(entry_key);
    if (children_probe && table_move != 0)
        Hash_Prefetch(Child_Key_Guess<S>(p, table_move));
    Move_List list;
    Generate_Captures<S>(list, p);
    const Known_Moves known = Find_Known_Moves<S>(list, p, table_move, ply);
    bool rest_pending = known.count > 0;
    if (!rest_pending)
        Order_Moves<S>(list, p, ply, table_move, 0);
    const int late_start = list.capture_count + 2;

    // 8. Search them.
    PV_Line copy;
    Search_Undo undo;
    int best_index = 0, raised_index = 0;
    // Every move is tested until a second one is tried: many nodes end after the first.
    King_Guard guard{~0ULL};
    const Check_Filter check_filter = Check_Filter_Of<S>(p);
    for (int i = 0; i < list.move_count || rest_pending; ++i) {
        if (rest_pending && i == known.count) {
            // None of the known moves cut off: order the whole list, which puts them in front.
            rest_pending = false;
            Order_Moves<S>(list, p, ply, table_move, known.sorted_steps);
            if (i >= list.move_count)
                break;
        }
        if (i == 1)
            guard = King_Guard_Of<S>(p);
        const uint8_t index = static_cast<uint8_t>(rest_pending ? known.at[i] : i);
        const Move m = list.moves[index];
        if (children_probe) {
            const int next = i + 1;
            if (rest_pending ? next < known.count : next < list.move_count)
                Hash_Prefetch(
                    Child_Key_Guess<S>(p, list.moves[rest_pending ? known.at[next] : next]));
        }
        const bool safe = Surely_Safe(guard, m);
        // 8.1 Illegal moves are taken back at once; a move that cannot expose the king skips the
        // test.
        Search_Make_Move<S>(p, list, index, undo);
        if (!safe && King_Attacked<S>(p)) {
            Search_Unmake_Move<S>(p, undo, list, index);
            continue;
        }
        // 8.2-8.3
        ++node_count;
        legal_found = true;
        if (pv_node)
            current_line[ply] = m;
        // 8.3-8.4 The check extension, then the child's key. A child on its horizon goes straight
        // to the capture search, which neither keys its positions nor looks for repetitions, so
        // only a child inside it needs the key; it also reads its bucket soon, so the load starts
        // now.
        const uint8_t gives_check = Check_Possible(check_filter, m) && King_Attacked<1 - S>(p) != 0;
        const uint8_t h = static_cast<uint8_t>(horizon + gives_check);
        const uint8_t type = static_cast<uint8_t>(Move_Type_Of(m));
        const uint8_t child_ply = static_cast<uint8_t>(ply + 1);
        if (child_ply < h) {
            Hash_Key_After_Move(S, list, index, p, undo.record);
            search_keys[child_ply] = p.hash_key;
            Hash_Prefetch(p.hash_key);
        }
        // 8.5 Principal-variation search with a one-ply reduction of late quiet moves.
        const int32_t null_alpha = S == WHITE ? alpha : beta - 1;
        const int32_t null_beta = S == WHITE ? alpha + 1 : beta;
        const int32_t own_bound = S == WHITE ? alpha : beta;
        int32_t v;
        if (pv_node) {
            if (i == 0) {
                v = Child<S>(p, alpha, beta, h, child_ply, type, 1, gives_check, in_null_search);
            } else {
                v = Child<S>(p, null_alpha, null_beta, h, child_ply, type, 0, gives_check,
                             in_null_search);
                if (!stop_search && Better<S>(v, own_bound))
                    v = Child<S>(p, alpha, beta, h, child_ply, type, 1, gives_check,
                                 in_null_search);
            }
        } else {
            if (i > late_start && !gives_check && !in_check && h - ply >= 3) {
                v = Child<S>(p, null_alpha, null_beta, h - 1, child_ply, type, 0, 0,
                             in_null_search);
            } else {
                v = S == WHITE ? alpha + 1 : beta - 1;
            }
            if (!stop_search && Better<S>(v, own_bound))
                v = Child<S>(p, null_alpha, null_beta, h, child_ply, type, 0, gives_check,
                             in_null_search);
        }
        // 8.6
        Search_Unmake_Move<S>(p, undo, list, index);
        p.hash_key = entry_key;
        // A result cut short by a stop is worth nothing: keep it out of the table and the killers.
        if (stop_search)
            return 0;
        // 8.7
        if (Better<S>(v, best)) {
            if (Better<S>(v, own_bound)) {
                if (S == WHITE ? v >= beta : v <= alpha) {
                    if (type != move_capture)
                        Update_Killers(list, index, ply);
                    Hash_Store(list, index, entry_key, v, 2, horizon, ply);
                    return v;
                }
                (S == WHITE ? alpha : beta) = v;
                raised = true;
                raised_index = i;
                if (pv_node)
                    Save_PV(copy);
            }
            best = v;
            best_index = i;
        }
    }
    // 9. Mate, stalemate, or the result stored.
    if (!legal_found) {
        const int32_t score = King_Attacked<S>(p) == 0 ? 0
                              : S == WHITE             ? 1000 * ply - MATE_SCORE
                                                       : MATE_SCORE - 1000 * ply;
        if (pv_node)
            Set_PV_From_Line(ply, score);
        return score;
    }
    if (raised) {
        if (pv_node)
            Restore_PV(copy);
        Hash_Store(list, static_cast<uint8_t>(raised_index), entry_key, S == WHITE ? alpha : beta,
                   1, horizon, ply);
        return best;
    }
    Hash_Store(list, static_cast<uint8_t>(best_index), entry_key, best, 3, horizon, ply);
    return best;
}

} // namespace

int32_t Search_White(Board_Position &bitboard, int32_t alpha, int32_t beta, uint8_t horizon,
                     uint8_t ply, uint8_t last_move_type, uint8_t pv_node, uint8_t in_check,
                     uint8_t in_null_search) {
    return Search<WHITE>(bitboard, alpha, beta, horizon, ply, last_move_type, pv_node, in_check,
                         in_null_search);
}

int32_t Search_Black(Board_Position &bitboard, int32_t alpha, int32_t beta, uint8_t horizon,
                     uint8_t ply, uint8_t last_move_type, uint8_t pv_node, uint8_t in_check,
                     uint8_t in_null_search) {
    return Search<BLACK>(bitboard, alpha, beta, horizon, ply, last_move_type, pv_node, in_check,
                         in_null_search);
}
