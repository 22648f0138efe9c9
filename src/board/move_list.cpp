#include "board/move.h"

void Bring_Forward(Move_List &list, Move m, int p) {
    // No generated move is the word 0, which marks an empty killer slot.
    if (m == 0)
        return;
    // Four entries are compared at a time, then the match is located within them.
    const int count = list.move_count;
    int q = p;
    for (; q + 4 <= count; q += 4)
        if ((list.moves[q] == m) | (list.moves[q + 1] == m) | (list.moves[q + 2] == m) |
            (list.moves[q + 3] == m))
            break;
    while (q < count && list.moves[q] != m)
        ++q;
    if (q >= count)
        return;
    const int32_t value = list.sort_values[q];
    for (int j = q; j > p; --j) {
        list.moves[j] = list.moves[j - 1];
        list.sort_values[j] = list.sort_values[j - 1];
    }
    list.moves[p] = m;
    list.sort_values[p] = value;
}
