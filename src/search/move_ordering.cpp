#include "search/search_internal.h"

void Sort_Move_List(Move_List &list) {
    // An exchange sort: the capture section is short, and ties must fall as these steps leave them.
    // The entry at i is held in registers while the later entries are compared with it and
    // swapped in; it is written back once its place is settled.
    const int count = list.capture_count;
    for (int i = 0; i < count; ++i) {
        Move held_move = list.moves[i];
        int32_t held_value = list.sort_values[i];
        for (int j = i + 1; j < count; ++j) {
            if (held_value < list.sort_values[j]) {
                const Move m = list.moves[j];
                const int32_t v = list.sort_values[j];
                list.moves[j] = held_move;
                list.sort_values[j] = held_value;
                held_move = m;
                held_value = v;
            }
        }
        list.moves[i] = held_move;
        list.sort_values[i] = held_value;
    }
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
