/*
 * Sorts captures and keeps two killers per ply, newest first, for ordering.
 */
#include "search/move_ordering.h"

void Sort_Move_List(Move_List &list) {
    for (int i = 0; i < list.capture_count; ++i)
        Sort_Step(list, i);
}

void Order_Killers(Move_List &list, uint8_t start, uint8_t ply) {
    Bring_Forward(list, killer_1[ply], start);
    Bring_Forward(list, killer_2[ply], start + 1);
}

void Update_Killers(const Move_List &list, uint8_t index, uint8_t ply) {
    const Move m = list.moves[index];
    // Storing a repeat would fill both slots with it, losing the older killer.
    if (m == killer_1[ply])
        return;
    killer_2[ply] = killer_1[ply];
    killer_1[ply] = m;
}
