#include "board/move.h"

void Bring_Forward(Move_List &list, Move m, int p) {
    for (int q = p; q < list.move_count; ++q) {
        if (list.moves[q] != m)
            continue;
        const int32_t value = list.sort_values[q];
        for (int j = q; j > p; --j) {
            list.moves[j] = list.moves[j - 1];
            list.sort_values[j] = list.sort_values[j - 1];
        }
        list.moves[p] = m;
        list.sort_values[p] = value;
        return;
    }
}
