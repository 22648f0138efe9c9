#include "search/principal_variation.h"

// A position can come back at the earliest REPETITION_MIN_PLIES plies later (two moves of each
// side), and only with the same side to move: every SAME_SIDE_STEP plies.
constexpr int REPETITION_MIN_PLIES = 4, SAME_SIDE_STEP = 2;

bool Is_Repetition(uint8_t ply) {
    const uint64_t key = search_keys[ply];
    // Deep nodes look back along the search path only, shallow ones into the game only.
    if (ply >= REPETITION_MIN_PLIES) {
        for (int i = ply - REPETITION_MIN_PLIES; i >= 0; i -= SAME_SIDE_STEP)
            if (search_keys[i] == key)
                return true;
    } else {
        for (int k = game_move_count + ply - REPETITION_MIN_PLIES; k >= 0; k -= SAME_SIDE_STEP)
            if (game_keys[k] == key)
                return true;
    }
    return false;
}

void Save_PV(PV_Line &copy) {
    for (int i = 0; i < principal_variation.pv_length; ++i)
        copy.pv_move[i] = principal_variation.pv_move[i];
    copy.score_move = principal_variation.score_move;
    copy.pv_length = principal_variation.pv_length;
}

void Restore_PV(const PV_Line &copy) {
    for (int i = 0; i < copy.pv_length; ++i)
        principal_variation.pv_move[i] = copy.pv_move[i];
    principal_variation.score_move = copy.score_move;
    principal_variation.pv_length = copy.pv_length;
}

void Set_PV_From_Line(uint8_t ply, int32_t score) {
    for (int i = 0; i < ply; ++i)
        principal_variation.pv_move[i] = current_line[i];
    principal_variation.score_move = score;
    principal_variation.pv_length = ply;
}
