// The order in which a node tries its moves: the table move, the best capture, the killers, the
// other captures by value, then the quiet moves.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "board/move.h"
#include "board/position.h"
#include "movegen/movegen.h"
#include "search/search_state.h"

// Step i of the capture section's exchange sort: the greatest entry from i on comes to i. The
// steps run in order, and each reads only the entries from its own on, so a node may take them
// one at a time as it reaches each entry and end up with the very order of the whole sort.
inline void Sort_Step(Move_List &list, int i) {
    // Ties must fall as these steps leave them. The entry at i is held in registers while the
    // later entries are compared with it and swapped in; it is written back once its place is
    // settled. The comparisons follow no pattern, so each step is done with masks rather than a
    // branch the processor would guess wrong.
    const int count = list.capture_count;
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
// The whole capture section sorted, greatest first.
void Sort_Move_List(Move_List &list);
void Order_Killers(Move_List &list, uint8_t start, uint8_t ply);
void Update_Killers(const Move_List &list, uint8_t index, uint8_t ply);
// Where the killers go: behind the best capture when it sorts ahead of them, else in front.
inline uint8_t Killer_Start(const Move_List &list) {
    return list.capture_count > 0 && list.sort_values[0] >= 0 ? 1 : 0;
}

// Completes the move order of a node whose captures are generated and sorted up to first_step:
// quiet moves, the rest of the capture sort, killers, then the table move to the front.
template <Side S>
inline void Order_Moves(Move_List &list, const Board_Position &p, uint8_t ply, Move table_move,
                        int first_step) {
    Generate_Quiet<S>(list, p);
    for (int step = first_step; step < list.capture_count; ++step)
        Sort_Step(list, step);
    Order_Killers(list, Killer_Start(list), ply);
    Bring_Forward(list, table_move, 0);
}

// The moves that open a node's order, known before its quiet moves are generated: where they
// wait in the list, and how many steps of the capture sort finding them took.
struct Known_Moves {
    uint8_t at[3];
    int count;
    int sorted_steps;
};

// Finds the moves the whole order would put first, in a list holding only the captures: the
// table move when the captures hold it or it is a quiet move the generator surely makes; else the
// best capture, then the killers while the quiet generator surely makes them. Quiet moves borrow
// the free entries the quiet generator starts at. Order_Moves from sorted_steps then gives the
// whole order, with these moves in front.
template <Side S>
inline Known_Moves Find_Known_Moves(Move_List &list, const Board_Position &p, Move table_move,
                                    uint8_t ply) {
    Known_Moves known{};
    int quiet_slot = list.capture_count;
    if (table_move == 0) {
        if (list.capture_count > 0) {
            Sort_Step(list, 0);
            known.sorted_steps = 1;
            known.at[known.count++] = 0;
        }
        // The killers come next when they go right behind what is known so far, and while they
        // are quiet moves sure to be generated (an empty killer slot, the word 0, is not).
        if (Killer_Start(list) != known.count)
            return known;
        for (const Move killer : {killer_1[ply], killer_2[ply]}) {
            if (!Quiet_Move_Generated<S>(p, killer))
                break;
            list.moves[quiet_slot] = killer;
            known.at[known.count++] = static_cast<uint8_t>(quiet_slot++);
        }
    } else if (Move_Type_Of(table_move) != move_simple) {
        for (int j = 0; j < list.capture_count; ++j) {
            if (list.moves[j] == table_move) {
                known.at[known.count++] = static_cast<uint8_t>(j);
                break;
            }
        }
    } else if (Quiet_Move_Generated<S>(p, table_move)) {
        list.moves[quiet_slot] = table_move;
        known.at[known.count++] = static_cast<uint8_t>(quiet_slot);
    }
    return known;
}
