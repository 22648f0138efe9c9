// Pseudo-legal move generation, captures first, and the attack tests.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "board/position.h"

// Fill the list from index 0 with captures, en passant and promotions of the side S.
template <Side S> void Generate_Captures(Move_List &list, const Board_Position &bitboard);
// Append the quiet moves and castling of the side S; only right after the capture generator.
template <Side S> void Generate_Quiet(Move_List &list, const Board_Position &bitboard);

// True only when Generate_Quiet of the side S would append exactly this move word, castling
// aside: a simple move of an own piece that it reaches. Castling and positions so crowded that the
// list might fill up answer false, so a caller that needs certainty generates the list instead.
template <Side S> bool Quiet_Move_Generated(const Board_Position &bitboard, Move m);

void Add_Move(Move_List &list, unsigned captured_kind, unsigned move_type, unsigned from_square,
              unsigned to_square, unsigned moving_kind);

// Kind of the first piece of the side S found attacking a castling square, 0 when none: rank 1
// for Black's attacks, rank 8 for White's.
template <Side S> uint8_t Square_Attacked_By(const Board_Position &bitboard, unsigned square);

// Kind of the first attacker found on the king of the side S, 0 when none (or when it has no
// king).
template <Side S> uint8_t King_Attacked(const Board_Position &bitboard);

// The squares a move of the side to move must start from to need the king test afterwards: every
// square while the king is attacked, else the king's own squares and those on its lines that
// hold an enemy slider moving along them (a piece leaving one may uncover it).
struct King_Guard {
    uint64_t test_from;
};
template <Side S> King_Guard King_Guard_Of(const Board_Position &bitboard);

// True when the king test after this move is sure to find nothing; a captured piece only takes
// an enemy away. En passant also empties a second square, so it always needs the test.
inline bool Surely_Safe(const King_Guard &guard, Move m) {
    return ((guard.test_from >> From_Square(m)) & 1) == 0 && Move_Type_Of(m) != move_taking_passage;
}

// What a node of the side S reads to rule out that a move checks the enemy king, without the king
// test. It holds only while the enemy king is not attacked, as at every node inside the search,
// where the enemy's last move was legal: an ordinary move can then attack the king only with the
// moved piece, from its new square, or by opening a line through the square it left.
struct Check_Filter {
    // By moving kind: the squares from which a piece of that kind attacks the enemy king on an
    // empty board.
    uint64_t reach[8];
    // The king's rook lines when an own rook or queen stands on one of them, and its diagonals
    // when an own bishop or queen does: a move leaving any other square opens no line to it.
    uint64_t uncover;
};
template <Side S> Check_Filter Check_Filter_Of(const Board_Position &bitboard);

// False only when the move, made, surely leaves the enemy king unattacked. Castling, en passant
// (which empties a second square) and promotions always go to the king test. A kind field holds
// at most 6; the mask keeps any word's read inside the table.
inline bool Check_Possible(const Check_Filter &filter, Move m) {
    const uint64_t from_reach = filter.reach[Moving_Kind(m) & 7] >> To_Square(m);
    const uint64_t opens_line = filter.uncover >> From_Square(m);
    return ((from_reach | opens_line) & 1) != 0 || Move_Type_Of(m) > move_capture;
}

// Built once, in the generator and attack files.
extern template void Generate_Captures<WHITE>(Move_List &, const Board_Position &);
extern template void Generate_Quiet<WHITE>(Move_List &, const Board_Position &);
extern template uint8_t Square_Attacked_By<WHITE>(const Board_Position &, unsigned);
extern template uint8_t King_Attacked<WHITE>(const Board_Position &);
extern template King_Guard King_Guard_Of<WHITE>(const Board_Position &);
extern template Check_Filter Check_Filter_Of<WHITE>(const Board_Position &);
extern template bool Quiet_Move_Generated<WHITE>(const Board_Position &, Move);
extern template void Generate_Captures<BLACK>(Move_List &, const Board_Position &);
extern template void Generate_Quiet<BLACK>(Move_List &, const Board_Position &);
extern template uint8_t Square_Attacked_By<BLACK>(const Board_Position &, unsigned);
extern template uint8_t King_Attacked<BLACK>(const Board_Position &);
extern template King_Guard King_Guard_Of<BLACK>(const Board_Position &);
extern template Check_Filter Check_Filter_Of<BLACK>(const Board_Position &);
extern template bool Quiet_Move_Generated<BLACK>(const Board_Position &, Move);

// Both generators for the side to move.
void Generate_All_Moves(Move_List &list, const Board_Position &bitboard);
