// The 32-bit move word and the move list every generator fills.
#pragma once
#include <cstdint>

using Move = uint32_t;

enum Move_Type : uint8_t {
    move_simple = 1,
    move_capture = 2,
    move_castling_queen = 3,
    move_castling_king = 4,
    move_taking_passage = 5,
    move_promotion_knight = 12,
    move_promotion_bishop = 13,
    move_promotion_rook = 14,
    move_promotion_queen = 15,
    move_capture_promotion_knight = 22,
    move_capture_promotion_bishop = 23,
    move_capture_promotion_rook = 24,
    move_capture_promotion_queen = 25,
};

// Six bits for each field, from the lowest: captured kind, move type, from, to, moving kind.
constexpr unsigned MOVE_TYPE_SHIFT = 6;
constexpr unsigned FROM_SQUARE_SHIFT = 12;
constexpr unsigned TO_SQUARE_SHIFT = 18;
constexpr unsigned MOVING_KIND_SHIFT = 24;

constexpr Move Pack_Move(unsigned captured_kind, unsigned move_type, unsigned from_square,
                         unsigned to_square, unsigned moving_kind) {
    return captured_kind | (move_type << MOVE_TYPE_SHIFT) | (from_square << FROM_SQUARE_SHIFT) |
           (to_square << TO_SQUARE_SHIFT) | (moving_kind << MOVING_KIND_SHIFT);
}
constexpr unsigned Captured_Kind(Move m) {
    return m & 63;
}
constexpr unsigned Move_Type_Of(Move m) {
    return (m >> MOVE_TYPE_SHIFT) & 63;
}
constexpr unsigned From_Square(Move m) {
    return (m >> FROM_SQUARE_SHIFT) & 63;
}
constexpr unsigned To_Square(Move m) {
    return (m >> TO_SQUARE_SHIFT) & 63;
}
constexpr unsigned Moving_Kind(Move m) {
    return (m >> MOVING_KIND_SHIFT) & 63;
}
constexpr bool Is_Promotion(Move m) {
    return Move_Type_Of(m) > 5;
}

// The kind a promotion makes, by move type (any six-bit type); 0 for a type that promotes nothing.
constexpr unsigned Promoted_Kind(unsigned move_type) {
    if (move_type >= move_capture_promotion_knight && move_type <= move_capture_promotion_queen)
        return move_type - 20;
    if (move_type >= move_promotion_knight && move_type <= move_promotion_queen)
        return move_type - 10;
    return 0;
}

// A list holds at most 255 moves; the generators stop before a piece whose moves might not fit.
constexpr int MOVE_LIST_SIZE = 256;
// Most entries a single piece can add (a queen's 27 targets).
constexpr int MOVE_LIST_PIECE_ROOM = 27;
constexpr int MOVE_LIST_FILL_LIMIT = 255 - MOVE_LIST_PIECE_ROOM;

struct Move_List {
    Move moves[MOVE_LIST_SIZE];
    int32_t sort_values[MOVE_LIST_SIZE];
    uint8_t capture_count;
    uint8_t move_count;
};

// Moves the first entry equal to m at position p or later to position p, with its sort value;
// the entries in between shift up by one. Nothing changes when m is not there.
void Bring_Forward(Move_List &list, Move m, int p);
