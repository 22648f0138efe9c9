#include "search/search_internal.h"

void Sort_Move_List(Move_List &list) {
    // An exchange sort: the capture section is short, and ties must fall as these steps leave them.
    // The entry at i is held in registers while the later entries are compared with it and
    // swapped in; it is written back once its place is settled. The comparisons follow no
    // pattern, so each step is done with masks rather than a branch the processor would guess
    // wrong.
    const int count = list.capture_count;
    for (int i = 0; i < count; ++i) {
        Move held_move = list.moves[i];
        int32_t held_value = list.sort_values[i];
        for (int j = i + 1; j < count; ++j) {
            Move m = list.moves[j];
            int32_t v = list.sort_values[j];
            // All ones when the later entry is greater: the two pairs trade places.
            const uint32_t swap = 0u - static_cast<uint32_t>(held_value < v);
            const uint32_t move_change = (held_move ^ m) & swap;
            const int32_t value_change = static_cast<int32_t>((held_value ^ v) & swap);
            held_move ^= move_change;
            m ^= move_change;
            held_value ^= value_change;
            v ^= value_change;
            list.moves[j] = m;
            list.sort_values[j] = v;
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
