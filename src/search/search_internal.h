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
