// The one position record of the engine and the conventions every part shares.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The side that does not move now.
constexpr Side Opponent(Side s) {
    return s == WHITE ? BLACK : WHITE;
}

// Squares are rank * 8 + file, a1 = 0 ... h8 = 63; files and ranks count 0 to 7.
constexpr int BOARD_FILES = 8;
constexpr int Square_At(int file, int rank) {
    return rank * BOARD_FILES + file;
}
constexpr int File_Of(int square) {
    return square % BOARD_FILES;
}
constexpr int Rank_Of(int square) {
    return square / BOARD_FILES;
}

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

// Each side's sets lie together and apart from the other side's and from all_piece: a move
// changes the same squares in several of them at once, and the compiler would otherwise merge two
// neighbouring updates into one wide one, which must wait for the two narrow writes before it.
struct Board_Position {
    uint64_t all_white_piece;
    uint64_t white_piece[7];
    uint64_t all_black_piece;
    uint64_t black_piece[7];
    uint64_t all_piece;
    uint8_t white_name_from_coord[64];
    uint8_t black_name_from_coord[64];
    // The eight bytes from taking_passage_yes to colour_move are also read and written as one
    // word: see Move_State below.
    uint8_t taking_passage_yes;
    uint8_t taking_passage_x;
    uint8_t taking_passage_y;
    uint8_t castling_Q;
    uint8_t castling_K;
    uint8_t castling_q;
    uint8_t castling_k;
    uint8_t colour_move;
    uint64_t hash_key;
    uint16_t value_white_material;
    uint16_t value_black_material;
    // White's bishop and knight square values less Black's: the search keeps it move by move for
    // the evaluation, and sets it afresh when it starts.
    int32_t minor_square_balance;
    uint64_t saved_opponent_piece;
};

void Clear_Position(Board_Position &bitboard);

// En passant, the castling rights and the side to move, in their record order from the lowest
// byte: make saves them with one load and unmake puts them back with one store. Writing them
// byte by byte and then reading them as one word makes the processor wait until the bytes are
// written out, which cost make a third of its time.
using Move_State = uint64_t;
constexpr size_t MOVE_STATE_OFFSET = offsetof(Board_Position, taking_passage_yes);
static_assert(offsetof(Board_Position, colour_move) == MOVE_STATE_OFFSET + 7 &&
                  MOVE_STATE_OFFSET % sizeof(Move_State) == 0,
              "the move state must be eight bytes in a row, aligned as one word");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the move state's bytes are numbered "
                                                         "from the lowest");
// Where each field lies in the word.
constexpr unsigned STATE_PASSAGE_YES_SHIFT = 0;
constexpr unsigned STATE_PASSAGE_X_SHIFT = 8;
constexpr unsigned STATE_PASSAGE_Y_SHIFT = 16;
constexpr unsigned STATE_CASTLING_Q_SHIFT = 24;
constexpr unsigned STATE_CASTLING_K_SHIFT = 32;
constexpr unsigned STATE_CASTLING_q_SHIFT = 40;
constexpr unsigned STATE_CASTLING_k_SHIFT = 48;
constexpr unsigned STATE_COLOUR_SHIFT = 56;
// The mask of one field's byte in the move state.
constexpr Move_State State_Byte(unsigned shift) {
    return Move_State{0xFF} << shift;
}
constexpr bool State_Field_At(size_t field_offset, unsigned shift) {
    return field_offset == MOVE_STATE_OFFSET + shift / 8;
}
static_assert(
    State_Field_At(offsetof(Board_Position, taking_passage_yes), STATE_PASSAGE_YES_SHIFT) &&
        State_Field_At(offsetof(Board_Position, taking_passage_x), STATE_PASSAGE_X_SHIFT) &&
        State_Field_At(offsetof(Board_Position, taking_passage_y), STATE_PASSAGE_Y_SHIFT) &&
        State_Field_At(offsetof(Board_Position, castling_Q), STATE_CASTLING_Q_SHIFT) &&
        State_Field_At(offsetof(Board_Position, castling_K), STATE_CASTLING_K_SHIFT) &&
        State_Field_At(offsetof(Board_Position, castling_q), STATE_CASTLING_q_SHIFT) &&
        State_Field_At(offsetof(Board_Position, castling_k), STATE_CASTLING_k_SHIFT) &&
        State_Field_At(offsetof(Board_Position, colour_move), STATE_COLOUR_SHIFT),
    "a move state shift does not name its field's byte");

inline Move_State Load_Move_State(const Board_Position &p) {
    Move_State state;
    std::memcpy(&state, reinterpret_cast<const unsigned char *>(&p) + MOVE_STATE_OFFSET,
                sizeof state);
    return state;
}
inline void Store_Move_State(Board_Position &p, Move_State state) {
    std::memcpy(reinterpret_cast<unsigned char *>(&p) + MOVE_STATE_OFFSET, &state, sizeof state);
}

// Field access by side, so that one templated body serves both twins.
// Own = the side S, Opp = the other side.
template <Side S> struct Side_Fields {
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
