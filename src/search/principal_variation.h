// The principal variation as the nodes build it, and the repetition test along the key path.
#pragma once
#include <cstdint>

#include "search/search_state.h"

// True when the position at ply stood before with the same side to move.
bool Is_Repetition(uint8_t ply);
void Save_PV(PV_Line &copy);
void Restore_PV(const PV_Line &copy);
// The line from the root to ply, as current_line holds it, becomes the principal variation.
void Set_PV_From_Line(uint8_t ply, int32_t score);
