// Routines the search files call in each other; not used outside src/search.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "board/position.h"
#include "search/search_state.h"

// Principal variation and repetitions.
bool Is_Repetition(uint8_t ply);
void Save_PV(PV_Line &copy);
void Restore_PV(const PV_Line &copy);
void Set_PV_From_Line(uint8_t ply, int32_t score);

// Move ordering.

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

// Evaluate plus the material balance.
int32_t Static_Score(const Board_Position &bitboard);

int32_t Quiescence_Entry_White(Board_Position &bitboard, int32_t alpha, int32_t beta, uint8_t ply,
                               uint8_t pv_node);
int32_t Quiescence_Entry_Black(Board_Position &bitboard, int32_t alpha, int32_t beta, uint8_t ply,
                               uint8_t pv_node);
int32_t Quiescence_White(Board_Position &bitboard, int32_t alpha, int32_t beta, uint8_t ply,
                         uint8_t pv_node);
int32_t Quiescence_Black(Board_Position &bitboard, int32_t alpha, int32_t beta, uint8_t ply,
                         uint8_t pv_node);
void Delta_Prune_White(Board_Position &bitboard, int32_t &stand, int32_t alpha);
void Delta_Prune_Black(Board_Position &bitboard, int32_t &stand, int32_t beta);

int32_t Search_White(Board_Position &bitboard, int32_t alpha, int32_t beta, uint8_t horizon,
                     uint8_t ply, uint8_t last_move_type, uint8_t pv_node, uint8_t in_check,
                     uint8_t in_null_search);
int32_t Search_Black(Board_Position &bitboard, int32_t alpha, int32_t beta, uint8_t horizon,
                     uint8_t ply, uint8_t last_move_type, uint8_t pv_node, uint8_t in_check,
                     uint8_t in_null_search);

int32_t Root_Search_White(Board_Position &bitboard, Move_List &root_list, uint8_t depth);
int32_t Root_Search_Black(Board_Position &bitboard, Move_List &root_list, uint8_t depth);
