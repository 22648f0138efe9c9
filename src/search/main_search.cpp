#include "board/hash_keys.h"
#include "hash/transposition.h"
#include "make/make_move.h"
#include "movegen/movegen.h"
#include "search/move_ordering.h"
#include "search/principal_variation.h"
#include "search/search_internal.h"
#include "search/search_make.h"

namespace {

// Static pruning is tried below STATIC_PRUNING_DEPTH plies left, with these margins by remaining
// depth 1 to 4.
constexpr int STATIC_PRUNING_DEPTH = 5;
constexpr int32_t margin[STATIC_PRUNING_DEPTH] = {0, 130, 300, 300, 300};

// The null move is tried from a horizon of NULL_MOVE_MIN_HORIZON on, with at least
// NULL_MOVE_MIN_REMAINING plies left. Its search ends NULL_MOVE_REDUCTION plies nearer, so that
// with the passed ply it costs far less than the node's own search. A fail beyond the bound is
// verified, with NULL_VERIFY_MIN_REMAINING plies left or more, by a search of the node
// NULL_VERIFY_REDUCTION plies shallower.
constexpr int NULL_MOVE_MIN_HORIZON = 5, NULL_MOVE_MIN_REMAINING = 2, NULL_MOVE_REDUCTION = 4;
constexpr int NULL_VERIFY_MIN_REMAINING = 6, NULL_VERIFY_REDUCTION = 5;

// Quiet moves after the captures and LATE_MOVE_OFFSET more are searched a ply shallower first,
// when at least LATE_MOVE_MIN_REMAINING plies are left.
constexpr int LATE_MOVE_OFFSET = 2, LATE_MOVE_MIN_REMAINING = 3;

// The child node: a node of the other side at ply + 1.
template <Side S>
inline int32_t Child(Board_Position &p, int32_t alpha, int32_t beta, uint8_t horizon, uint8_t ply,
                     uint8_t last_move_type, Node_Flags flags) {
    // Most children stand on their horizon, where a full node would at once hand them to the
    // capture search (inside the ply tables, with the search not stopped). Testing that here
    // sends them there without the full node's frame.
    if (ply >= horizon && ply < MAX_PLY && !stop_search)
        return Quiescence_Entry<Opponent(S)>(p, alpha, beta, ply, flags.pv);
    return Search<Opponent(S)>(p, alpha, beta, horizon, ply, last_move_type, flags);
}

// Passes the move and searches shallower: a side that still holds the bound after giving the
// opponent a free move is assumed to hold it with a move. Returns the bound on such a fail,
// otherwise hash_miss.
template <Side S>
int32_t Null_Move(Board_Position &p, int32_t alpha, int32_t beta, uint8_t horizon, uint8_t ply,
                  uint8_t last_move_type, Node_Flags flags) {
    if (flags.in_null || horizon < NULL_MOVE_MIN_HORIZON ||
        horizon - ply < NULL_MOVE_MIN_REMAINING || flags.pv || last_move_type == move_capture ||
        flags.in_check)
        return hash_miss;
    const uint64_t entry_key = p.hash_key;
    // 1. What passing the move changes: the side and en passant, all in the move state.
    const Move_State state = Load_Move_State(p);
    const uint64_t saved_nodes = node_count;
    // 2. Pass the move.
    if (p.taking_passage_yes)
        p.hash_key ^= Passage_Key(p.taking_passage_x, p.taking_passage_y);
    p.hash_key ^= hash_colour_move;
    constexpr Move_State passage_bytes = State_Byte(STATE_PASSAGE_YES_SHIFT) |
                                         State_Byte(STATE_PASSAGE_X_SHIFT) |
                                         State_Byte(STATE_PASSAGE_Y_SHIFT);
    Store_Move_State(p, (state & ~passage_bytes) ^ Move_State{1} << STATE_COLOUR_SHIFT);
    // The child's repetition test must see the position after the null move.
    search_keys[ply + 1] = p.hash_key;
    // 3. The reduced search, after the passed ply, with a null window on the far bound.
    constexpr Node_Flags null_child = Non_Pv_Node(false, true);
    const uint8_t null_horizon = static_cast<uint8_t>(horizon - NULL_MOVE_REDUCTION);
    const int32_t v =
        S == WHITE
            ? Child<S>(p, alpha, alpha + 1, null_horizon, ply + 1, last_move_type, null_child)
            : Child<S>(p, beta - 1, beta, null_horizon, ply + 1, last_move_type, null_child);
    // 4. Take the null move back.
    Store_Move_State(p, state);
    node_count = saved_nodes;
    p.hash_key = entry_key;
    if (stop_search)
        return 0;
    // 5. A fail beyond the bound, verified when enough depth is left.
    const int32_t bound = S == WHITE ? beta : alpha;
    if (!Cuts_Off<S>(v, alpha, beta))
        return hash_miss;
    if (horizon - ply < NULL_VERIFY_MIN_REMAINING)
        return bound;
    const uint8_t verify_horizon = static_cast<uint8_t>(horizon - NULL_VERIFY_REDUCTION);
    const int32_t verified =
        S == WHITE
            ? Search<S>(p, beta - 1, beta, verify_horizon, ply, last_move_type, null_child)
            : Search<S>(p, alpha, alpha + 1, verify_horizon, ply, last_move_type, null_child);
    if (stop_search)
        return 0;
    if (Cuts_Off<S>(verified, alpha, beta))
        return bound;
    // 6. The verification did not hold the bound: the node is searched in full.
    return hash_miss;
}

} // namespace

template <Side S>
int32_t Search(Board_Position &p, int32_t alpha, int32_t beta, uint8_t horizon, uint8_t ply,
               uint8_t last_move_type, Node_Flags flags) {
    const bool pv_node = flags.pv;
    // 1. The worst score for the side to move, until a legal move is found.
    int32_t best = Worst_Score<S>();
    bool legal_found = false, raised = false;
    const uint64_t entry_key = p.hash_key;
    // 2. A stopped search unwinds with a score nobody reads.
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
        return Quiescence_Entry<S>(p, alpha, beta, ply, pv_node);
    }
    // 4. A repeated position is a draw.
    if (Is_Repetition(ply)) {
        if (pv_node)
            Set_PV_From_Line(ply, 0);
        return 0;
    }
    // 5. Table cutoff and static pruning, off the principal variation.
    if (!pv_node) {
        const int32_t probe = Hash_Probe<S>(entry_key, ply, horizon, alpha, beta);
        if (probe != hash_miss)
            return probe;
        const int remaining = horizon - ply;
        if (remaining < STATIC_PRUNING_DEPTH && !flags.in_null && !flags.in_check) {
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
    const int32_t null_result = Null_Move<S>(p, alpha, beta, horizon, ply, last_move_type, flags);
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
    const int late_start = list.capture_count + LATE_MOVE_OFFSET;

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
        // 8.2 The move is legal: count the node and extend the line.
        ++node_count;
        legal_found = true;
        if (pv_node)
            current_line[ply] = m;
        // 8.3 The check extension: a move that gives check is searched a ply deeper.
        const uint8_t gives_check =
            Check_Possible(check_filter, m) && King_Attacked<Opponent(S)>(p) != 0;
        const uint8_t h = static_cast<uint8_t>(horizon + gives_check);
        const uint8_t type = static_cast<uint8_t>(Move_Type_Of(m));
        const uint8_t child_ply = static_cast<uint8_t>(ply + 1);
        // 8.4 The child's key. A child on its horizon goes straight to the capture search, which
        // neither keys its positions nor looks for repetitions, so only a child inside it needs
        // the key; it also reads its bucket soon, so the load starts now.
        if (child_ply < h) {
            Hash_Key_After_Move<S>(list, index, p, undo.record);
            search_keys[child_ply] = p.hash_key;
            Hash_Prefetch(p.hash_key);
        }
        // 8.5 Principal-variation search with a one-ply reduction of late quiet moves.
        const int32_t null_alpha = S == WHITE ? alpha : beta - 1;
        const int32_t null_beta = S == WHITE ? alpha + 1 : beta;
        const int32_t own_bound = Own_Bound<S>(alpha, beta);
        const Node_Flags pv_child = Pv_Node(gives_check, flags.in_null);
        const Node_Flags other_child = Non_Pv_Node(gives_check, flags.in_null);
        int32_t v;
        if (pv_node) {
            if (i == 0) {
                v = Child<S>(p, alpha, beta, h, child_ply, type, pv_child);
            } else {
                v = Child<S>(p, null_alpha, null_beta, h, child_ply, type, other_child);
                if (!stop_search && Better<S>(v, own_bound))
                    v = Child<S>(p, alpha, beta, h, child_ply, type, pv_child);
            }
        } else {
            if (i > late_start && !gives_check && !flags.in_check &&
                h - ply >= LATE_MOVE_MIN_REMAINING) {
                v = Child<S>(p, null_alpha, null_beta, h - 1, child_ply, type,
                             Non_Pv_Node(false, flags.in_null));
            } else {
                // Not reduced: a score just past the own bound (the null window's far end) sends
                // the move to the null-window search below.
                v = S == WHITE ? null_beta : null_alpha;
            }
            if (!stop_search && Better<S>(v, own_bound))
                v = Child<S>(p, null_alpha, null_beta, h, child_ply, type, other_child);
        }
        // 8.6 Take the move back and restore the key.
        Search_Unmake_Move<S>(p, undo, list, index);
        p.hash_key = entry_key;
        // A result cut short by a stop is worth nothing: keep it out of the table and the killers.
        if (stop_search)
            return 0;
        // 8.7 A better move: a cutoff ends the node, a raise narrows the window.
        if (Better<S>(v, best)) {
            if (Better<S>(v, own_bound)) {
                if (Cuts_Off<S>(v, alpha, beta)) {
                    if (type != move_capture)
                        Update_Killers(list, index, ply);
                    Hash_Store(list, index, entry_key, v, BOUND_AT_LEAST, horizon, ply);
                    return v;
                }
                Own_Bound<S>(alpha, beta) = v;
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
        const int32_t score = King_Attacked<S>(p) == 0 ? 0 : Mate_Score<Opponent(S)>(ply);
        if (pv_node)
            Set_PV_From_Line(ply, score);
        return score;
    }
    if (raised) {
        if (pv_node)
            Restore_PV(copy);
        Hash_Store(list, static_cast<uint8_t>(raised_index), entry_key, Own_Bound<S>(alpha, beta),
                   BOUND_EXACT, horizon, ply);
        return best;
    }
    Hash_Store(list, static_cast<uint8_t>(best_index), entry_key, best, BOUND_AT_MOST, horizon,
               ply);
    return best;
}

template int32_t Search<WHITE>(Board_Position &, int32_t, int32_t, uint8_t, uint8_t, uint8_t,
                               Node_Flags);
template int32_t Search<BLACK>(Board_Position &, int32_t, int32_t, uint8_t, uint8_t, uint8_t,
                               Node_Flags);
