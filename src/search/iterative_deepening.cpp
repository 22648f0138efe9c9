#include "board/bits.h"
#include "board/hash_keys.h"
#include "eval/evaluate.h"
#include "io/output.h"
#include "make/make_move.h"
#include "make/self_check.h"
#include "movegen/movegen.h"
#include "search/reports.h"
#include "search/search.h"
#include "search/search_internal.h"
#include "search/time_budget.h"

namespace {

// The first legal move of the list in generation order, or 0 when there is none.
Move First_Legal_Move(Board_Position &p, const Move_List &list) {
    for (int i = 0; i < list.move_count; ++i)
        if (Move_Is_Legal(p, list, static_cast<uint8_t>(i)))
            return list.moves[i];
    return 0;
}

void Test_Deepening(const Board_Position &p, uint64_t start_key) {
    if (p.hash_key == start_key)
        return;
    Out("\n");
    Out("ERROR HESH Test_Deepening(in Iterative_Deepening) ");
    Out("\n");
}

} // namespace

bool Position_Is_Searchable(const Board_Position &p) {
    // The search's shortcuts (the king guard, the check filter, the king tests' walks) take
    // exactly one king per side.
    if (Pop_Count(p.white_piece[KING]) != 1 || Pop_Count(p.black_piece[KING]) != 1)
        return false;
    return (p.colour_move == WHITE ? King_Attacked<BLACK>(p) : King_Attacked<WHITE>(p)) == 0;
}

void Iterative_Deepening(Board_Position &bitboard, const Search_Limits &limits) {
    const int64_t go_clock = Process_Clock();
    search_total_nodes = 0;
    if (!Position_Is_Searchable(bitboard)) {
        Print_Bestmove(0);
        return;
    }
    const uint8_t white = bitboard.colour_move == WHITE ? 1 : 0;

    // Limits: an iteration limit, a budget for starting iterations, a hard limit for one and a
    // cap on the whole search, with a grace for the first iteration.
    const Time_Budget budget = Plan_Time_Budget(limits, white, go_clock);
    time_limit = budget.time_limit;
    search_deadline_clock = budget.first_iteration_deadline;

    // Preparation: exact material, minor-piece squares and key, the key path, the root moves.
    bitboard.value_white_material = static_cast<uint16_t>(White_Material_From_Scratch(bitboard));
    bitboard.value_black_material = static_cast<uint16_t>(Black_Material_From_Scratch(bitboard));
    bitboard.minor_square_balance = Minor_Square_Balance(bitboard);
    const int test_eval = bitboard.value_white_material - bitboard.value_black_material;
    Hash_Key_From_Scratch(bitboard);
    const uint64_t start_key = bitboard.hash_key;
    for (int i = 0; i < PLY_TABLE_SIZE; ++i)
        search_keys[i] = static_cast<uint64_t>(i);
    search_keys[0] = bitboard.hash_key;
    poll_counter = 0;
    stop_search = 0;
    Move_List root_list;
    Generate_All_Moves(root_list, bitboard);

    // Iterations, each one deeper, keeping the line of the last one that completed.
    PV_Line completed_line{};
    int32_t completed_score = 0;
    bool have_move = false;
    bool mate_found = false;
    for (uint8_t d = 1; budget.max_depth != 0;) {
        // 1. A mate found, the deepest iteration passed, a stop or the cap ends the search.
        if (mate_found || d > DEEPEST_ITERATION || stop_search)
            break;
        if (d == 2)
            search_deadline_clock = budget.deadline;
        if (search_deadline_clock >= 0 && Process_Clock() >= search_deadline_clock)
            break;
        // 2. A fresh count and clock.
        node_count = root_node_count = 0;
        search_start_clock = Process_Clock();
        // 3. One iteration.
        int32_t score = white ? Root_Search<WHITE>(bitboard, root_list, d)
                              : Root_Search<BLACK>(bitboard, root_list, d);
        // 4. The iteration's time and nodes.
        clock_now = Process_Clock();
        const double elapsed = Elapsed_Seconds();
        search_total_nodes += node_count + root_node_count;
        // 5. Self-checks.
        if (bitboard.value_white_material - bitboard.value_black_material != test_eval) {
            Out("ERROR test_eval != bitboard->eval(in Iterative_Deepening)");
            Out("\n");
        }
        Test_Deepening(bitboard, start_key);
        // An iteration cut short before any move completed keeps the last complete answer.
        if (stop_search && !root_best_found) {
            principal_variation = completed_line;
            score = completed_score;
        } else {
            have_move = have_move || principal_variation.pv_length > 0;
            completed_line = principal_variation;
            completed_score = score;
        }
        // 6. The iteration's report.
        Print_Iteration_Line(white, d, score, node_count + root_node_count, elapsed);
        // 7. A mate either way needs no deeper look.
        mate_found = Is_Mate_Score(score);
        // 8. No new iteration once the budget for starting one is spent.
        if (budget.iteration_budget != NO_ITERATION_BUDGET && budget.iteration_budget < elapsed &&
            d >= BUDGET_CHECK_MIN_DEPTH)
            break;
        // 9. Deeper, up to the iteration limit.
        ++d;
        if (d > budget.max_depth)
            break;
    }

    // End: the key once more, then the move.
    Test_Deepening(bitboard, start_key);
    if (!have_move) {
        Print_Bestmove(First_Legal_Move(bitboard, root_list));
        return;
    }
    const Move best = principal_variation.pv_move[0];
    Print_Bestmove(best);
    if (best_from != From_Square(best)) {
        Out("ERROR from(in Iterative_Deepening)");
        Out("\n");
    }
    if (best_to != To_Square(best)) {
        Out("ERROR to(in Iterative_Deepening)");
        Out("\n");
    }
}
