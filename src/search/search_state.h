// The globals the search routines share, and the principal-variation record.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "board/position.h"

// Every table indexed by ply holds plies 0 to MAX_PLY.
constexpr int MAX_PLY = 100;
constexpr int PLY_TABLE_SIZE = MAX_PLY + 1;

constexpr int32_t SCORE_INFINITE = 9999999;

// Scores are from White's side. A mate scores MATE_SCORE less MATE_PLY_COST for each ply from the
// root to the mate, so the sooner mate scores higher; any score beyond MATE_THRESHOLD either way
// is a mate.
constexpr int32_t MATE_SCORE = 1000000;
constexpr int32_t MATE_PLY_COST = 1000;
constexpr int32_t MATE_THRESHOLD = 900000;

// The score of a mate that the side S gives at ply.
template <Side S> constexpr int32_t Mate_Score(int ply) {
    return S == WHITE ? MATE_SCORE - MATE_PLY_COST * ply : MATE_PLY_COST * ply - MATE_SCORE;
}
constexpr bool Is_Mate_Score(int32_t score) {
    return score > MATE_THRESHOLD || score < -MATE_THRESHOLD;
}

struct PV_Line {
    Move pv_move[PLY_TABLE_SIZE];
    int32_t score_move;
    uint8_t pv_length;
};

extern uint8_t stop_search;
extern uint16_t poll_counter;
extern double time_limit;
// Process clock (milliseconds) at which the whole search must end; negative when none. The
// first iteration may have a later one.
extern int64_t search_deadline_clock;
extern uint64_t node_count;
extern uint64_t root_node_count;
// Nodes of every iteration of the latest search together.
extern uint64_t search_total_nodes;
extern int64_t search_start_clock;
extern int64_t clock_now;
extern uint64_t search_keys[PLY_TABLE_SIZE];
extern Move killer_1[PLY_TABLE_SIZE];
extern Move killer_2[PLY_TABLE_SIZE];
extern Move current_line[PLY_TABLE_SIZE];
extern PV_Line principal_variation;
extern uint8_t best_from;
extern uint8_t best_to;
// Set by the root search when a root move's search completed and became best this iteration.
extern bool root_best_found;

// Key of every position of the game line; entry game_move_count is the current position. The
// position command writes it; the search's repetition test reads it.
constexpr int GAME_KEYS_SIZE = 1000;
extern uint64_t game_keys[GAME_KEYS_SIZE];
extern uint16_t game_move_count;

// Milliseconds of wall-clock time since the process started.
int64_t Process_Clock();
// Seconds from search_start_clock to clock_now, at least 0.01.
double Elapsed_Seconds();
