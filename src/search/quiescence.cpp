#include <cstring>

#include "eval/evaluate.h"
#include "io/input.h"
#include "make/make_move.h"
#include "movegen/movegen.h"
#include "search/anytime_commands.h"
#include "search/move_ordering.h"
#include "search/principal_variation.h"
#include "search/search_internal.h"
#include "search/search_make.h"

static char poll_buffer[LINE_BUFFER_SIZE];

int32_t Static_Score(const Board_Position &bitboard) {
    return Evaluate_Kept(bitboard) + static_cast<int32_t>(bitboard.value_white_material) -
           static_cast<int32_t>(bitboard.value_black_material);
}

// The search looks outside every POLL_INTERVAL horizon entries, and within one entry's capture
// tree every POLL_INTERVAL capture nodes. Between two looks it checks its overall cap every
// DEADLINE_CHECK_MASK + 1 entries.
constexpr uint16_t POLL_INTERVAL = 50000;
constexpr uint16_t DEADLINE_CHECK_MASK = 1023;

// Looks at the outside world: one waiting line, the iteration's hard limit and the search's cap.
static void Poll() {
    if (Input_Available()) {
        const Line_Status status = Read_Line(poll_buffer);
        if (status == LINE_END_OF_INPUT) {
            // Nobody is left to read the answer: finish now.
            stop_search = 1;
        } else if (status == LINE_READ && std::strcmp(poll_buffer, "quit") == 0) {
            Quit_Engine();
        } else if (status == LINE_READ && std::strcmp(poll_buffer, "stop") == 0) {
            stop_search = 1;
        } else if (status == LINE_READ && std::strcmp(poll_buffer, "isready") == 0) {
            // The protocol lets a GUI ask at any time; the search goes on.
            Answer_Isready();
        }
    }
    clock_now = Process_Clock();
    const double elapsed = Elapsed_Seconds();
    if (time_limit > 0 && time_limit < elapsed)
        stop_search = 1;
    if (search_deadline_clock >= 0 && clock_now >= search_deadline_clock)
        stop_search = 1;
    poll_counter = 0;
}

namespace {

// Delta pruning: when the stand-pat score lies this far on the wrong side of the bound, taking a
// pawn (a knight or bishop, a rook) cannot bring it back, so those victims are not generated.
constexpr int32_t PAWN_DELTA = 160;
constexpr int32_t MINOR_DELTA = 500;
constexpr int32_t ROOK_DELTA = 700;

// Capture-search nodes since the last horizon entry.
uint32_t nodes_since_entry = 0;

} // namespace

// Leaves out of the capture generation the victims that cannot bring the stand-pat score back
// to the bound, and counts the least such gain, a pawn, into it.
template <Side S> void Delta_Prune(Board_Position &bitboard, int32_t &stand, int32_t bound) {
    using F = Side_Fields<S>;
    const uint64_t *victims = F::opp_piece(bitboard);
    uint64_t removed = victims[PAWN];
    if constexpr (S == WHITE) {
        if (stand < bound - MINOR_DELTA)
            removed |= victims[KNIGHT] | victims[BISHOP];
        if (stand < bound - ROOK_DELTA)
            removed |= victims[ROOK];
        F::opp_all(bitboard) &= ~removed;
        stand += PAWN_DELTA;
    } else {
        if (stand > bound + MINOR_DELTA)
            removed |= victims[KNIGHT] | victims[BISHOP];
        if (stand > bound + ROOK_DELTA)
            removed |= victims[ROOK];
        F::opp_all(bitboard) &= ~removed;
        stand -= PAWN_DELTA;
    }
}

template <Side S>
int32_t Quiescence(Board_Position &bitboard, int32_t alpha, int32_t beta, uint8_t ply,
                   bool pv_node) {
    using F = Side_Fields<S>;
    // The ply tables end here: take the static score.
    if (ply >= MAX_PLY) {
        const int32_t score = Static_Score(bitboard);
        if (pv_node)
            Set_PV_From_Line(ply, score);
        return score;
    }
    // One horizon entry can open a vast capture tree in a crowded position: look outside
    // from inside it as well, so that the clock and "stop" still end the search.
    if (++nodes_since_entry > POLL_INTERVAL) {
        nodes_since_entry = 0;
        Poll();
    }
    if (stop_search)
        return 0;
    // 1. The static score.
    int32_t stand = Static_Score(bitboard);
    bool raised = false;
    // 2. Stand pat: it may cut off or raise the own bound.
    if constexpr (S == WHITE) {
        if (stand > alpha) {
            if (stand >= beta)
                return stand;
            alpha = stand;
            raised = true;
        }
    } else {
        if (stand < beta) {
            if (stand <= alpha)
                return stand;
            beta = stand;
            raised = true;
        }
    }
    // 3. Keep the opponent's occupancy.
    bitboard.saved_opponent_piece = F::opp_all(bitboard);
    Move_List list;
    // 4. Hopeless victims are masked out of it.
    if constexpr (S == WHITE) {
        if (stand < alpha - PAWN_DELTA)
            Delta_Prune<S>(bitboard, stand, alpha);
    } else {
        if (stand > beta + PAWN_DELTA)
            Delta_Prune<S>(bitboard, stand, beta);
    }
    // 5. The captures worth trying, while the mask holds; then the occupancy comes back.
    Generate_Captures<S>(list, bitboard);
    F::opp_all(bitboard) = bitboard.saved_opponent_piece;

    // 6. Standing pat is the score to beat.
    int32_t best = stand;
    PV_Line copy;
    Search_Undo undo;
    // 7. Search the captures.
    for (int i = 0; i < list.capture_count; ++i) {
        // The sort goes a step at a time, as most nodes end after their first capture or two.
        Sort_Step(list, i);
        const uint8_t index = static_cast<uint8_t>(i);
        const Move m = list.moves[i];
        Search_Make_Move<S>(bitboard, list, index, undo);
        if (pv_node)
            current_line[ply] = m;
        int32_t v;
        if (Captured_Kind(m) == KING) {
            // Taking the king: the capturing side mates.
            v = Mate_Score<S>(ply);
        } else {
            v = Quiescence<Opponent(S)>(bitboard, alpha, beta, ply + 1, pv_node);
        }
        Search_Unmake_Move<S>(bitboard, undo, list, index);
        if (Captured_Kind(m) == KING) {
            if (pv_node)
                Set_PV_From_Line(ply, v);
            return v;
        }
        if (Better<S>(v, best)) {
            if (Better<S>(v, Own_Bound<S>(alpha, beta))) {
                if (Cuts_Off<S>(v, alpha, beta))
                    return v;
                Own_Bound<S>(alpha, beta) = v;
                if (pv_node)
                    Save_PV(copy);
                raised = true;
            }
            best = v;
        }
    }
    // 8. The line ends here when standing pat was best.
    if (!raised)
        return best;
    if (best == stand) {
        if (pv_node)
            Set_PV_From_Line(ply, stand);
        return best;
    }
    if (pv_node)
        Restore_PV(copy);
    return best;
}

template <Side S>
int32_t Quiescence_Entry(Board_Position &bitboard, int32_t alpha, int32_t beta, uint8_t ply,
                         bool pv_node) {
    // 1. A look outside every so many horizon entries.
    if (poll_counter > POLL_INTERVAL) {
        Poll();
    } else if (search_deadline_clock >= 0 && (poll_counter & DEADLINE_CHECK_MASK) == 0 &&
               Process_Clock() >= search_deadline_clock) {
        // The search's overall cap is watched more closely than the input: a slow build
        // would otherwise overrun a short move time between two polls.
        stop_search = 1;
    }
    // 2. Count the entry.
    ++poll_counter;
    nodes_since_entry = 0;
    // 3. The capture search from this node.
    return Quiescence<S>(bitboard, alpha, beta, ply, pv_node);
}

template void Delta_Prune<WHITE>(Board_Position &, int32_t &, int32_t);
template void Delta_Prune<BLACK>(Board_Position &, int32_t &, int32_t);
template int32_t Quiescence<WHITE>(Board_Position &, int32_t, int32_t, uint8_t, bool);
template int32_t Quiescence<BLACK>(Board_Position &, int32_t, int32_t, uint8_t, bool);
template int32_t Quiescence_Entry<WHITE>(Board_Position &, int32_t, int32_t, uint8_t, bool);
template int32_t Quiescence_Entry<BLACK>(Board_Position &, int32_t, int32_t, uint8_t, bool);
