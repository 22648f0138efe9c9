// The squares and offsets in which White's and Black's pawn and castling rules differ.
// Private to move generation and make/unmake.
#pragma once
#include <cstdint>

#include "board/position.h"
#include "movegen/tables.h"

template <Side S> struct Side_Rules;

template <> struct Side_Rules<WHITE> {
    static constexpr int push = 8;                    // single pawn push
    static constexpr unsigned promotion_low = 48;     // rank 7: pushes and captures promote
    static constexpr unsigned double_low = 8;         // rank 2: double push allowed
    static constexpr unsigned passage_low = 32;       // rank 5: en passant captures start here
    static constexpr int passage_first = 9;           // first en passant target offset ...
    static constexpr unsigned passage_first_edge = 7; // ... not from this file
    static constexpr int passage_second = 7;
    static constexpr unsigned passage_second_edge = 0;
    static constexpr int passage_taken = -8; // the pawn taken, from the target square
    static constexpr const Square_Table &pawn_attacks = white_pawn_attacks;
    static constexpr unsigned king_home = E1, rook_long = A1, rook_short = H1;
    static constexpr unsigned long_b = B1, long_c = C1, long_d = D1, short_f = F1, short_g = G1;
};

template <> struct Side_Rules<BLACK> {
    static constexpr int push = -8;
    static constexpr unsigned promotion_low = 8; // rank 2
    static constexpr unsigned double_low = 48;   // rank 7
    static constexpr unsigned passage_low = 24;  // rank 4
    static constexpr int passage_first = -9;
    static constexpr unsigned passage_first_edge = 0;
    static constexpr int passage_second = -7;
    static constexpr unsigned passage_second_edge = 7;
    static constexpr int passage_taken = 8;
    static constexpr const Square_Table &pawn_attacks = black_pawn_attacks;
    static constexpr unsigned king_home = E8, rook_long = A8, rook_short = H8;
    static constexpr unsigned long_b = B8, long_c = C8, long_d = D8, short_f = F8, short_g = G8;
};
