#include "hash/transposition.h"
#include "io/output.h"
#include "make/make_move.h"
#include "make/self_check.h"
#include "movegen/movegen.h"
#include "search/move_ordering.h"
#include "search/principal_variation.h"
#include "search/reports.h"
#include "search/search_internal.h"
#include "search/search_make.h"

template <Side S> int32_t Root_Search(Board_Position &p, Move_List &root_list, uint8_t depth) {
    root_best_found = false;
    // 1. A stopped search starts no iteration.
    if (stop_search)
        return 0;
    // 2. Killers live for one iteration.
    for (int i = 0; i < PLY_TABLE_SIZE; ++i)
        killer_1[i] = killer_2[i] = 0;
    // 3. Last iteration's values order the captures.
    Sort_Move_List(root_list);
    // 4. The table's move goes first.
    Hash_Move_First(root_list, p.hash_key);
    // 5. A copy to check that every make was undone exactly.
    Board_Position test_copy;
    Clear_Position(test_copy);
    Copy_Position(p, test_copy);

    const uint64_t entry_key = p.hash_key;
    int32_t alpha = -SCORE_INFINITE, beta = SCORE_INFINITE;
    int32_t best = Worst_Score<S>();
    int best_index = 0;
    bool legal_found = false, raised = false;
    uint8_t move_number = 1;
    PV_Line p_PV_best_point{};
    Search_Undo undo;

    // 6. Every root move.
    for (int i = 0; i < root_list.move_count; ++i) {
        const uint8_t index = static_cast<uint8_t>(i);
        const Move m = root_list.moves[i];
        // 6.1 An illegal move is taken back and sorts last next iteration.
        Search_Make_Move<S>(p, root_list, index, undo);
        if (King_Attacked<S>(p)) {
            Search_Unmake_Move<S>(p, undo, root_list, index);
            root_list.sort_values[i] = Mate_Score<Opponent(S)>(0);
            continue;
        }
        // 6.2 Count the move.
        ++root_node_count;
        legal_found = true;
        // 6.3 Tell the GUI about it.
        Print_Currmove(root_list, move_number, index, depth);
        current_line[0] = m;
        // 6.4 Key the child.
        Hash_Key_After_Move<S>(root_list, index, p, undo.record);
        search_keys[1] = p.hash_key;
        // 6.5 A move that gives check is searched a ply deeper.
        const uint8_t gives_check = King_Attacked<Opponent(S)>(p) != 0;
        const uint8_t horizon = static_cast<uint8_t>(depth + gives_check);
        const uint8_t type = static_cast<uint8_t>(Move_Type_Of(m));
        // 6.6 The first move with the open window, the others with a null window first.
        const Node_Flags pv_child = Pv_Node(gives_check, false);
        const Node_Flags other_child = Non_Pv_Node(gives_check, false);
        constexpr Side O = Opponent(S);
        int32_t v;
        if constexpr (S == WHITE) {
            if (i == 0) {
                v = Search<O>(p, alpha, SCORE_INFINITE, horizon, 1, type, pv_child);
            } else {
                v = Search<O>(p, alpha, alpha + 1, horizon, 1, type, other_child);
                if (!stop_search && v > alpha)
                    v = Search<O>(p, alpha, SCORE_INFINITE, horizon, 1, type, pv_child);
            }
        } else {
            if (i == 0) {
                v = Search<O>(p, -SCORE_INFINITE, beta, horizon, 1, type, pv_child);
            } else {
                v = Search<O>(p, beta - 1, beta, horizon, 1, type, other_child);
                if (!stop_search && v < beta)
                    v = Search<O>(p, -SCORE_INFINITE, beta, horizon, 1, type, pv_child);
            }
        }
        // 6.7 Take the move back; its score orders the next iteration.
        Search_Unmake_Move<S>(p, undo, root_list, index);
        root_list.sort_values[i] = v;
        p.hash_key = entry_key;
        // A move whose search a stop cut short never becomes best.
        if (stop_search)
            continue;
        // 6.8 A better move becomes the best, and a raise the principal variation.
        if (Better<S>(v, best)) {
            best = v;
            best_index = i;
            best_from = static_cast<uint8_t>(From_Square(m));
            best_to = static_cast<uint8_t>(To_Square(m));
            if (Better<S>(v, Own_Bound<S>(alpha, beta))) {
                Own_Bound<S>(alpha, beta) = v;
                raised = true;
                Save_PV(p_PV_best_point);
                if (v != principal_variation.score_move) {
                    Out(S == WHITE ? "ERROR white value " : "ERROR black value ");
                    Out("\n");
                }
            }
        }
        // 6.9 The best line so far, as a report.
        ++move_number;
        Print_Pv_Line(S == WHITE, p_PV_best_point, best, depth);
    }
    // 7. Every make was undone exactly.
    Compare_Positions(p, test_copy);
    // 8. No legal move: mate or stalemate.
    if (!legal_found) {
        const bool attacked = King_Attacked<S>(p) != 0;
        const int32_t score = !attacked ? 0 : Mate_Score<Opponent(S)>(0);
        principal_variation.score_move = score;
        principal_variation.pv_length = 0;
        return score;
    }
    // 9. The best line, and the result stored unless a stop cut the iteration short.
    if (raised) {
        Restore_PV(p_PV_best_point);
        root_best_found = true;
    }
    if (!stop_search) {
        Hash_Store_Move(Hash_Bucket(entry_key), Hash_Check(entry_key), root_list.moves[best_index],
                        depth);
        Hash_Store_Score(Hash_Bucket(entry_key), Hash_Check(entry_key), best, BOUND_AT_MOST, depth);
    }
    return best;
}

template int32_t Root_Search<WHITE>(Board_Position &, Move_List &, uint8_t);
template int32_t Root_Search<BLACK>(Board_Position &, Move_List &, uint8_t);
