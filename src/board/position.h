// The one position record of the engine and the conventions every part shares.
#pragma once
#include <cstdint>

// Piece kinds; a kind carries no colour.
enum Piece_Kind : uint8_t {
    NONE = 0,
    PAWN = 1,
    KNIGHT = 2,
    BISHOP = 3,
    ROOK = 4,
    QUEEN = 5,
    KING = 6
};

// Side to move as stored in colour_move.
enum Side : int { BLACK = 0, WHITE = 1 };

// Squares are rank * 8 + file, a1 = 0 ... h8 = 63.
enum Square_Name : uint8_t {
    A1 = 0,
    B1 = 1,
    C1 = 2,
    D1 = 3,
    E1 = 4,
    F1 = 5,
    G1 = 6,
    H1 = 7,
    A8 = 56,
    B8 = 57,
    C8 = 58,
    D8 = 59,
    E8 = 60,
    F8 = 61,
    G8 = 62,
    H8 = 63
};

struct Board_Position {
    uint64_t all_piece;
    uint64_t all_white_piece;
    uint64_t all_black_piece;
    uint64_t white_piece[7];
    uint64_t black_piece[7];
    uint8_t white_name_from_coord[64];
    uint8_t black_name_from_coord[64];
    uint8_t colour_move;
    uint8_t taking_passage_yes;
    uint8_t taking_passage_x;
    uint8_t taking_passage_y;
    uint8_t castling_Q;
    uint8_t castling_K;
    uint8_t castling_q;
    uint8_t castling_k;
    uint64_t hash_key;
    uint16_t value_white_material;
    uint16_t value_black_material;
    uint64_t saved_opponent_piece;
};

void Clear_Position(Board_Position &bitboard);

// Field access by side, so that one templated body serves both twins.
// Own = the side S, Opp = the other side.
template <int S> struct Side_Fields {
    static uint64_t &own_all(Board_Position &p) {
        if constexpr (S == WHITE)
            return p.all_white_piece;
        else
            return p.all_black_piece;
    }
    static uint64_t &opp_all(Board_Position &p) {
        if constexpr (S == WHITE)
            return p.all_black_piece;
        else
            return p.all_white_piece;
    }
    static uint64_t *own_piece(Board_Position &p) {
        if constexpr (S == WHITE)
            return p.white_piece;
        else
            return p.black_piece;
    }
    static uint64_t *opp_piece(Board_Position &p) {
        if constexpr (S == WHITE)
            return p.black_piece;
        else
            return p.white_piece;
    }
    static uint8_t *own_name(Board_Position &p) {
        if constexpr (S == WHITE)
            return p.white_name_from_coord;
        else
            return p.black_name_from_coord;
    }
    static uint8_t *opp_name(Board_Position &p) {
        if constexpr (S == WHITE)
            return p.black_name_from_coord;
        else
            return p.white_name_from_coord;
    }
    static uint16_t &own_material(Board_Position &p) {
        if constexpr (S == WHITE)
            return p.value_white_material;
        else
            return p.value_black_material;
    }
    static uint16_t &opp_material(Board_Position &p) {
        if constexpr (S == WHITE)
            return p.value_black_material;
        else
            return p.value_white_material;
    }
    static uint8_t &own_castling_long(Board_Position &p) {
        if constexpr (S == WHITE)
            return p.castling_Q;
        else
            return p.castling_q;
    }
    static uint8_t &own_castling_short(Board_Position &p) {
        if constexpr (S == WHITE)
            return p.castling_K;
        else
            return p.castling_k;
    }
    static uint8_t &opp_castling_long(Board_Position &p) {
        if constexpr (S == WHITE)
            return p.castling_q;
        else
            return p.castling_Q;
    }
    static uint8_t &opp_castling_short(Board_Position &p) {
        if constexpr (S == WHITE)
            return p.castling_k;
        else
            return p.castling_K;
    }
    // Const views for readers.
    static uint64_t own_all(const Board_Position &p) {
        return own_all(const_cast<Board_Position &>(p));
    }
    static uint64_t opp_all(const Board_Position &p) {
        return opp_all(const_cast<Board_Position &>(p));
    }
    static const uint64_t *own_piece(const Board_Position &p) {
        return own_piece(const_cast<Board_Position &>(p));
    }
    static const uint64_t *opp_piece(const Board_Position &p) {
        return opp_piece(const_cast<Board_Position &>(p));
    }
    static const uint8_t *own_name(const Board_Position &p) {
        return own_name(const_cast<Board_Position &>(p));
    }
    static const uint8_t *opp_name(const Board_Position &p) {
        return opp_name(const_cast<Board_Position &>(p));
    }
};
