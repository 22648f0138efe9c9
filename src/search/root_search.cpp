#include "hash/transposition.h"
#include "io/output.h"
#include "make/make_move.h"
#include "make/self_check.h"
#include "movegen/movegen.h"
#include "search/reports.h"
#include "search/search_internal.h"

namespace {

template <int S> int32_t Root_Search(Board_Position &p, Move_List &root_list, uint8_t depth) {
    root_best_found = false;
    // 1.
    if (stop_search)
        return 0;
    // 2. Killers live for one iteration.
    for (int i = 0; i < PLY_TABLE_SIZE; ++i)
        killer_1[i] = killer_2[i] = 0;
    // 3-4. Last iteration's values order the captures; the table's move goes first.
    Sort_Move_List(root_list);
    Hash_Move_First(root_list, p.hash_key);
    // 5. A copy to check that every make was undone exactly.
    Board_Position test_copy;
    Clear_Position(test_copy);
    Copy_Position(p, test_copy);

    const uint64_t entry_key = p.hash_key;
    int32_t alpha = -SCORE_INFINITE, beta = SCORE_INFINITE;
    int32_t best = S == WHITE ? -SCORE_INFINITE : SCORE_INFINITE;
    int best_index = 0;
    bool legal_found = false, raised = false;
    uint8_t move_number = 1;
    PV_Line p_PV_best_point{};
    Search_Undo undo;

    // 6. Every root move.
    for (int i = 0; i < root_list.move_count; ++i) {
        const uint8_t index = static_cast<uint8_t>(i);
        const Move m = root_list.moves[i];
        // 6.1
        Search_Make_Move<S>(p, root_list, index, undo);
        if (King_Attacked<S>(p)) {
            Search_Unmake_Move<S>(p, undo, root_list, index);
            root_list.sort_values[i] = S == WHITE ? -MATE_SCORE : MATE_SCORE;
            continue;
        }
        // 6.2-6.4
        ++root_node_count;
        legal_found = true;
        Print_Currmove(root_list, move_number, index, depth);
        current_line[0] = m;
        Hash_Key_After_Move(S, root_list, index, p, undo.record);
        search_keys[1] = p.hash_key;
        // 6.5
        const uint8_t gives_check = King_Attacked<1 - S>(p) != 0;
        const uint8_t horizon = static_cast<uint8_t>(depth + gives_check);
        const uint8_t type = static_cast<uint8_t>(Move_Type_Of(m));
        // 6.6 The first move with the open window, the others with a null window first.
        int32_t v;
        if constexpr (S == WHITE) {
            if (i == 0) {
                v = Search_Black(p, alpha, SCORE_INFINITE, horizon, 1, type, 1, gives_check, 0);
            } else {
                v = Search_Black(p, alpha, alpha + 1, horizon, 1, type, 0, gives_check, 0);
                if (!stop_search && v > alpha)
                    v = Search_Black(p, alpha, SCORE_INFINITE, horizon, 1, type, 1, gives_check, 0);
            }
        } else {
            if (i == 0) {
                v = Search_White(p, -SCORE_INFINITE, beta, horizon, 1, type, 1, gives_check, 0);
            } else {
                v = Search_White(p, beta - 1, beta, horizon, 1, type, 0, gives_check, 0);
                if (!stop_search && v < beta)
                    v = Search_White(p, -SCORE_INFINITE, beta, horizon, 1, type, 1, gives_check, 0);
            }
        }
        // 6.7
        Search_Unmake_Move<S>(p, undo, root_list, index);
        root_list.sort_values[i] = v;
        p.hash_key = entry_key;
        // A move whose search a stop cut short never becomes best.
        if (stop_search)
            continue;
        // 6.8
        if (S == WHITE ? v > best : v < best) {
            best = v;
            best_index = i;
            best_from = static_cast<uint8_t>(From_Square(m));
            best_to = static_cast<uint8_t>(To_Square(m));
            if (S == WHITE ? v > alpha : v < beta) {
                (S == WHITE ? alpha : beta) = v;
                raised = true;
                Save_PV(p_PV_best_point);
                if (v != principal_variation.score_move) {
                    Out(S == WHITE ? "ERROR white value " : "ERROR black value ");
                    Out("\n");
                }
            }
        }
        // 6.9
        ++move_number;
        Print_Pv_Line(S == WHITE, p_PV_best_point, best, depth);
    }
    // 7.
    Compare_Positions(p, test_copy);
    // 8. No legal move: mate or stalemate.
    if (!legal_found) {
        const bool attacked = King_Attacked<S>(p) != 0;
        const int32_t score = !attacked ? 0 : S == WHITE ? -MATE_SCORE : MATE_SCORE;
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
        Hash_Store_Score(Hash_Bucket(entry_key), Hash_Check(entry_key), best, 3, depth);
    }
    return best;
}

} // namespace

int32_t Root_Search_White(Board_Position &bitboard, Move_List &root_list, uint8_t depth) {
    return Root_Search<WHITE>(bitboard, root_list, depth);
}

int32_t Root_Search_Black(Board_Position &bitboard, Move_List &root_list, uint8_t depth) {
    return Root_Search<BLACK>(bitboard, root_list, depth);
}
