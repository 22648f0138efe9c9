#include "search/search_internal.h"

static void Swap_Entries(Move_List &list, int i, int j) {
    const Move m = list.moves[i];
    list.moves[i] = list.moves[j];
    list.moves[j] = m;
    const int32_t v = list.sort_values[i];
    list.sort_values[i] = list.sort_values[j];
    list.sort_values[j] = v;
}

void Sort_Move_List(Move_List &list) {
    // An exchange sort: the capture section is short, and ties must fall as these steps leave them.
    for (int i = 0; i < list.capture_count; ++i)
        for (int j = i + 1; j < list.capture_count; ++j)
            if (list.sort_values[i] < list.sort_values[j])
                Swap_Entries(list, i, j);
}

void Order_Killers(Move_List &list, uint8_t start, uint8_t ply) {
    Bring_Forward(list, killer_1[ply], start);
    Bring_Forward(list, killer_2[ply], start + 1);
}

void Update_Killers(const Move_List &list, uint8_t index, uint8_t ply) {
    const Move m = list.moves[index];
    if (m == killer_1[ply])
        return;
    killer_2[ply] = killer_1[ply];
    killer_1[ply] = m;
}
