// The search's nodes as its files call each other; not used outside src/search.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "board/position.h"
#include "search/search_state.h"

// What a node knows of itself besides its window and depth: whether it lies on the principal
// variation, whether its side to move is in check, and whether it lies inside a null-move search.
// Passed by value: the three bytes travel in one register.
struct Node_Flags {
    bool pv;
    bool in_check;
    bool in_null;
};
constexpr Node_Flags Pv_Node(bool in_check, bool in_null) {
    return Node_Flags{true, in_check, in_null};
}
constexpr Node_Flags Non_Pv_Node(bool in_check, bool in_null) {
    return Node_Flags{false, in_check, in_null};
}

// True when a is a better score than b for the side S.
template <Side S> constexpr bool Better(int32_t a, int32_t b) {
    return S == WHITE ? a > b : a < b;
}
// The score the side S starts a node from, worse than any it can get.
template <Side S> constexpr int32_t Worst_Score() {
    return S == WHITE ? -SCORE_INFINITE : SCORE_INFINITE;
}
// The window's bound that the side S raises as it finds better moves: alpha for White, beta for
// Black.
template <Side S> constexpr int32_t &Own_Bound(int32_t &alpha, int32_t &beta) {
    if constexpr (S == WHITE)
        return alpha;
    else
        return beta;
}
// True when v reaches the window's far bound for the side S: the opponent, who has a better line
// elsewhere, will not allow this one.
template <Side S> constexpr bool Cuts_Off(int32_t v, int32_t alpha, int32_t beta) {
    return S == WHITE ? v >= beta : v <= alpha;
}

// Evaluate plus the material balance.
int32_t Static_Score(const Board_Position &bitboard);

// A node of the side S inside the horizon: the full search with the table, null move and
// principal-variation search. last_move_type is the type of the move that led here.
template <Side S>
int32_t Search(Board_Position &bitboard, int32_t alpha, int32_t beta, uint8_t horizon, uint8_t ply,
               uint8_t last_move_type, Node_Flags flags);
// The capture search of the side S, as a node on its horizon enters it (with a look outside every
// so many entries) and as it goes on from one capture to the next.
template <Side S>
int32_t Quiescence_Entry(Board_Position &bitboard, int32_t alpha, int32_t beta, uint8_t ply,
                         bool pv_node);
template <Side S>
int32_t Quiescence(Board_Position &bitboard, int32_t alpha, int32_t beta, uint8_t ply,
                   bool pv_node);
// One iteration's search of the root moves of the side S, to depth.
template <Side S>
int32_t Root_Search(Board_Position &bitboard, Move_List &root_list, uint8_t depth);

extern template int32_t Search<WHITE>(Board_Position &, int32_t, int32_t, uint8_t, uint8_t, uint8_t,
                                      Node_Flags);
extern template int32_t Search<BLACK>(Board_Position &, int32_t, int32_t, uint8_t, uint8_t, uint8_t,
                                      Node_Flags);
extern template int32_t Quiescence_Entry<WHITE>(Board_Position &, int32_t, int32_t, uint8_t, bool);
extern template int32_t Quiescence_Entry<BLACK>(Board_Position &, int32_t, int32_t, uint8_t, bool);
extern template int32_t Quiescence<WHITE>(Board_Position &, int32_t, int32_t, uint8_t, bool);
extern template int32_t Quiescence<BLACK>(Board_Position &, int32_t, int32_t, uint8_t, bool);
extern template int32_t Root_Search<WHITE>(Board_Position &, Move_List &, uint8_t);
extern template int32_t Root_Search<BLACK>(Board_Position &, Move_List &, uint8_t);
