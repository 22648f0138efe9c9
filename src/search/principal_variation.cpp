#include "search/principal_variation.h"

bool Is_Repetition(uint8_t ply) {
    const uint64_t key = search_keys[ply];
    // Deep nodes look back along the search path only, shallow ones into the game only.
    if (ply > 3) {
        for (int i = ply - 4; i >= 0; i -= 2)
            if (search_keys[i] == key)
                return true;
    } else {
        for (int k = game_move_count + ply - 4; k >= 0; k -= 2)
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
