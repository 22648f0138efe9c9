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

namespace {

constexpr int DEEPEST_ITERATION = 50;

// A clock is shared among the moves still to play: MOVES_LEFT_AT_START less one for every two
// plies of the game, and never fewer than MOVES_LEFT_AT_LEAST.
constexpr int MOVES_LEFT_AT_START = 80, MOVES_LEFT_AT_LEAST = 20;
// A move's time divided by ITERATION_SHARE is the budget for starting iterations: none starts
// once it is spent, from iteration BUDGET_CHECK_MIN_DEPTH on. One iteration may run
// ITERATION_HARD_FACTOR times that budget before the poll stops it.
constexpr int ITERATION_SHARE = 3, BUDGET_CHECK_MIN_DEPTH = 4, ITERATION_HARD_FACTOR = 30;

// How long after "go" the first iteration may run, whatever the cap (milliseconds).
constexpr int64_t FIRST_ITERATION_GRACE_MS = 100;

// The process clock at which the search as a whole must have ended, for a limit in seconds:
// a little before it, so that the answer arrives in time.
int64_t Deadline_From(int64_t start, double seconds) {
    const double ms = seconds * 1000.0;
    double margin = ms / 10.0;
    if (margin > 50.0)
        margin = 50.0;
    return start + static_cast<int64_t>(ms - margin);
}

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
    const uint8_t white = bitboard.colour_move == 1 ? 1 : 0;

    // Limits: an iteration limit, a budget for starting iterations and a hard limit for one.
    const double clock_time = white ? limits.wtime : limits.btime;
    const double increment = white ? limits.winc : limits.binc;
    int moves_left = MOVES_LEFT_AT_START - game_move_count / 2;
    if (moves_left < MOVES_LEFT_AT_LEAST)
        moves_left = MOVES_LEFT_AT_LEAST;
    uint8_t max_depth = 0;
    bool has_base = false;
    double base = 0;
    if (limits.depth != 255) {
        max_depth = limits.depth;
    } else if (limits.infinite) {
        max_depth = DEEPEST_ITERATION;
    } else if (limits.movetime != -1.0) {
        max_depth = DEEPEST_ITERATION;
        base = limits.movetime;
        has_base = true;
    } else if (limits.movestogo != 255 || limits.wtime != -1.0 || limits.btime != -1.0) {
        max_depth = DEEPEST_ITERATION;
        base = clock_time / moves_left + increment;
        has_base = true;
    }
    const double iteration_budget = has_base ? base / ITERATION_SHARE : -1;
    time_limit = ITERATION_HARD_FACTOR * iteration_budget;

    // The whole search never outlasts a fixed move time, nor half of the remaining clock. The
    // first iteration may run past that cap for a short grace: it normally costs well under a
    // millisecond, and without it the answer would be the first generated move, which may hang
    // a piece; the grace still cuts a capture tree that explodes in a crowded position.
    int64_t deadline = -1;
    if (!limits.infinite) {
        if (limits.movetime >= 0)
            deadline = Deadline_From(go_clock, limits.movetime);
        if (clock_time >= 0) {
            const int64_t half_clock = Deadline_From(go_clock, clock_time / 2);
            if (deadline < 0 || half_clock < deadline)
                deadline = half_clock;
        }
    }
    search_deadline_clock = deadline;
    if (deadline >= 0 && deadline < go_clock + FIRST_ITERATION_GRACE_MS)
        search_deadline_clock = go_clock + FIRST_ITERATION_GRACE_MS;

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
    for (uint8_t d = 1; max_depth != 0;) {
        // 1. A mate found, the deepest iteration passed, a stop or the cap ends the search.
        if (mate_found || d > DEEPEST_ITERATION || stop_search)
            break;
        if (d == 2)
            search_deadline_clock = deadline;
        if (search_deadline_clock >= 0 && Process_Clock() >= search_deadline_clock)
            break;
        // 2-3. One iteration from a fresh count and clock.
        node_count = root_node_count = 0;
        search_start_clock = Process_Clock();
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
        if (iteration_budget != -1 && iteration_budget < elapsed && d >= BUDGET_CHECK_MIN_DEPTH)
            break;
        // 9. Deeper, up to the iteration limit.
        ++d;
        if (d > max_depth)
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
