#include "eval/evaluate.h"

#include <initializer_list>

#include "eval/pawn_cache.h"
#include "movegen/tables.h"

namespace {

// The tables below are written as the board looks from White's side, rank 8 in the top row;
// this puts a1 at index 0.
template <typename Table> constexpr Table From_Top_Rank(const Table &rows) {
    Table board{};
    for (int s = 0; s < 64; ++s)
        board[s] = rows[s ^ 56];
    return board;
}

// Opponent material at or below this puts a side's king and pawns on their endgame tables.
constexpr uint16_t ENDGAME_MATERIAL = 1800;

// The weights of the terms outside the square tables.
constexpr int32_t SHIELD_PAWN = 20;   // each own pawn on a square in front of the king
constexpr int32_t TRAPPED_ROOK = 50;  // a rook shut in beside its uncastled king
constexpr int32_t FREE_FILE = 10;     // each free file ahead of or beside a pawn
constexpr int32_t DOUBLED_PAWNS = 10; // each file holding two or more own pawns

} // namespace

// Every Black table but the bishop one is its White table seen from the other side, written
// out in full so that the pair can be checked against each other. The bishop tables are not
// such a pair: White's gives 10 on h5, h6 and h7, Black's leaves h4, h3 and h2 at 0.

// clang-format off
extern constexpr Square_Values white_king_middlegame = From_Top_Rank<Square_Values>({
    -20, -20, -20, -20, -20, -20, -20, -20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -15, -15, -15, -10, -10, -10, -15, -15,
     30,  30,  30,   0,   0,   0,  30,  30,
});

extern constexpr Square_Values black_king_middlegame = From_Top_Rank<Square_Values>({
     30,  30,  30,   0,   0,   0,  30,  30,
    -15, -15, -15, -10, -10, -10, -15, -15,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -20, -20, -20, -20, -20, -20, -20, -20,
});

extern constexpr Square_Values white_king_endgame = From_Top_Rank<Square_Values>({
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 1, 1, 1, 1, 1, 0,
    0, 1, 2, 2, 2, 2, 1, 0,
    0, 1, 2, 3, 3, 2, 1, 0,
    0, 1, 2, 3, 3, 2, 1, 0,
    0, 1, 2, 2, 2, 2, 1, 0,
    0, 1, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
});

extern constexpr Square_Values black_king_endgame = From_Top_Rank<Square_Values>({
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 1, 1, 1, 1, 1, 0,
    0, 1, 2, 2, 2, 2, 1, 0,
    0, 1, 2, 3, 3, 2, 1, 0,
    0, 1, 2, 3, 3, 2, 1, 0,
    0, 1, 2, 2, 2, 2, 1, 0,
    0, 1, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
});

extern constexpr Square_Values white_pawn_middlegame = From_Top_Rank<Square_Values>({
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0, 16, 16,  0,  0,  0,
     0,  0,  0, 15, 15,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
});

extern constexpr Square_Values black_pawn_middlegame = From_Top_Rank<Square_Values>({
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0, 15, 15,  0,  0,  0,
     0,  0,  0, 16, 16,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
});

extern constexpr Square_Values white_pawn_king_side = From_Top_Rank<Square_Values>({
     0,  0,  0,  0,  0,  0,  0,  0,
     5,  5,  5, 19, 19,  0,  0,  0,
     4,  4,  4, 18, 18,  0,  0,  0,
     3,  3,  3, 17, 17,  0,  0,  0,
     2,  2,  2, 16, 16,  0,  0,  0,
     1,  1,  1, 15, 15,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
});

extern constexpr Square_Values black_pawn_king_side = From_Top_Rank<Square_Values>({
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     1,  1,  1, 15, 15,  0,  0,  0,
     2,  2,  2, 16, 16,  0,  0,  0,
     3,  3,  3, 17, 17,  0,  0,  0,
     4,  4,  4, 18, 18,  0,  0,  0,
     5,  5,  5, 19, 19,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
});

extern constexpr Square_Values white_pawn_queen_side = From_Top_Rank<Square_Values>({
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0, 19, 19,  5,  5,  5,
     0,  0,  0, 18, 18,  4,  4,  4,
     0,  0,  0, 17, 17,  3,  3,  3,
     0,  0,  0, 16, 16,  2,  2,  2,
     0,  0,  0, 15, 15,  1,  1,  1,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
});

extern constexpr Square_Values black_pawn_queen_side = From_Top_Rank<Square_Values>({
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0, 15, 15,  1,  1,  1,
     0,  0,  0, 16, 16,  2,  2,  2,
     0,  0,  0, 17, 17,  3,  3,  3,
     0,  0,  0, 18, 18,  4,  4,  4,
     0,  0,  0, 19, 19,  5,  5,  5,
     0,  0,  0,  0,  0,  0,  0,  0,
});

extern constexpr Square_Values white_pawn_endgame = From_Top_Rank<Square_Values>({
     0,  0,  0,  0,  0,  0,  0,  0,
    50, 50, 50, 50, 50, 50, 50, 50,
    25, 25, 25, 25, 25, 25, 25, 25,
    20, 20, 20, 20, 20, 20, 20, 20,
    15, 15, 15, 15, 15, 15, 15, 15,
    10, 10, 10, 10, 10, 10, 10, 10,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
});

extern constexpr Square_Values black_pawn_endgame = From_Top_Rank<Square_Values>({
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
    10, 10, 10, 10, 10, 10, 10, 10,
    15, 15, 15, 15, 15, 15, 15, 15,
    20, 20, 20, 20, 20, 20, 20, 20,
    25, 25, 25, 25, 25, 25, 25, 25,
    50, 50, 50, 50, 50, 50, 50, 50,
     0,  0,  0,  0,  0,  0,  0,  0,
});

extern constexpr Passed_Pawn_Table white_passed_pawn = From_Top_Rank<Passed_Pawn_Table>({
      0,   0,   0,   0,   0,   0,   0,   0,
    100, 100, 100, 100, 100, 100, 100, 100,
     50,  50,  50,  50,  50,  50,  50,  50,
     40,  40,  40,  40,  40,  40,  40,  40,
     30,  30,  30,  30,  30,  30,  30,  30,
     20,  20,  20,  20,  20,  20,  20,  20,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
});

extern constexpr Passed_Pawn_Table black_passed_pawn = From_Top_Rank<Passed_Pawn_Table>({
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
     20,  20,  20,  20,  20,  20,  20,  20,
     30,  30,  30,  30,  30,  30,  30,  30,
     40,  40,  40,  40,  40,  40,  40,  40,
     50,  50,  50,  50,  50,  50,  50,  50,
    100, 100, 100, 100, 100, 100, 100, 100,
      0,   0,   0,   0,   0,   0,   0,   0,
});

extern constexpr Square_Values white_bishop_square = From_Top_Rank<Square_Values>({
    11,  0,  0,  0,  0,  0,  0, 11,
     0, 13, 11, 11, 11, 11, 13, 10,
     0, 11, 12, 12, 12, 12, 11, 10,
     0, 12, 13, 14, 14, 13, 12, 10,
     0, 12, 13, 14, 14, 13, 12,  0,
     0, 11, 12, 12, 12, 12, 11,  0,
     0, 13, 11, 11, 11, 11, 13,  0,
    11,  0,  0,  0,  0,  0,  0, 11,
});

extern constexpr Square_Values black_bishop_square = From_Top_Rank<Square_Values>({
    11,  0,  0,  0,  0,  0,  0, 11,
     0, 13, 11, 11, 11, 11, 13,  0,
     0, 11, 12, 12, 12, 12, 11,  0,
     0, 12, 13, 14, 14, 13, 12,  0,
     0, 12, 13, 14, 14, 13, 12,  0,
     0, 11, 12, 12, 12, 12, 11,  0,
     0, 13, 11, 11, 11, 11, 13,  0,
    11,  0,  0,  0,  0,  0,  0, 11,
});

extern constexpr Square_Values white_knight_square = From_Top_Rank<Square_Values>({
    11, 11, 11, 11, 11, 11, 11, 11,
    11, 12, 12, 12, 12, 12, 12, 11,
    11, 12, 13, 13, 13, 13, 12, 11,
    11, 12, 13, 14, 14, 13, 12, 11,
     0, 11, 12, 13, 13, 12, 11,  0,
     0, 11, 12, 12, 12, 12, 11,  0,
     0, 11, 11, 11, 11, 11, 11,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
});

extern constexpr Square_Values black_knight_square = From_Top_Rank<Square_Values>({
     0,  0,  0,  0,  0,  0,  0,  0,
     0, 11, 11, 11, 11, 11, 11,  0,
     0, 11, 12, 12, 12, 12, 11,  0,
     0, 11, 12, 13, 13, 12, 11,  0,
    11, 12, 13, 14, 14, 13, 12, 11,
    11, 12, 13, 13, 13, 13, 12, 11,
    11, 12, 12, 12, 12, 12, 12, 11,
    11, 11, 11, 11, 11, 11, 11, 11,
});

// clang-format on

namespace {

constexpr Minor_Square_Table Minor_Square_Values() {
    Minor_Square_Table values{};
    values[WHITE][BISHOP] = white_bishop_square;
    values[WHITE][KNIGHT] = white_knight_square;
    values[BLACK][BISHOP] = black_bishop_square;
    values[BLACK][KNIGHT] = black_knight_square;
    return values;
}

constexpr Promotion_Table Promoted_Kinds() {
    Promotion_Table kinds{};
    for (unsigned type = 0; type < kinds.size(); ++type)
        kinds[type] = static_cast<uint8_t>(Promoted_Kind(type));
    return kinds;
}

} // namespace

extern constexpr Minor_Square_Table minor_square_value = Minor_Square_Values();
extern constexpr Promotion_Table promoted_kind = Promoted_Kinds();

namespace {

// Squares in front of a king by index: for White k + 7, k + 8 and k + 9 (k + 7 not from a1,
// k + 9 not from h1), wrapping round on the a- and h-files; those past the board edge are left
// out, as they never hold a pawn.
constexpr Square_Table Shield_Squares(int forward) {
    Square_Table t{};
    for (int k = 0; k < 64; ++k) {
        const int exempt_left = forward > 0 ? A1 : H8;  // no k + 7 (k - 7 for Black) from here
        const int exempt_right = forward > 0 ? H1 : A8; // no k + 9 (k - 9) from here
        const int steps[3] = {7, 8, 9};
        for (const int step : steps) {
            if ((step == 7 && k == exempt_left) || (step == 9 && k == exempt_right))
                continue;
            const int square = k + forward * step;
            if (square >= 0 && square < 64)
                t[k] |= 1ULL << square;
        }
    }
    return t;
}
constexpr Square_Table white_shield_squares = Shield_Squares(1);
constexpr Square_Table black_shield_squares = Shield_Squares(-1);

using King_Values = std::array<int16_t, 64>;

// The middlegame king value with all of its shield squares empty, SHIELD_PAWN less for each
// looked at; each own pawn on a shield square then gives its SHIELD_PAWN back.
constexpr King_Values Unsheltered(const Square_Values &middlegame, int exempt_left,
                                  int exempt_right) {
    King_Values v{};
    for (int k = 0; k < 64; ++k) {
        const int looked_at = 3 - (k == exempt_left ? 1 : 0) - (k == exempt_right ? 1 : 0);
        v[k] = static_cast<int16_t>(middlegame[k] - SHIELD_PAWN * looked_at);
    }
    return v;
}
constexpr King_Values white_king_unsheltered = Unsheltered(white_king_middlegame, A1, H1);
constexpr King_Values black_king_unsheltered = Unsheltered(black_king_middlegame, H8, A8);

// The corner squares where a rook is shut in by its king on each square: g1, h1 for a king on
// f1 or g1, a1, b1 for a king on b1, c1 or d1.
constexpr Square_Table Rook_Traps(int first_rank) {
    Square_Table t{};
    const int base = first_rank * 8;
    t[base + 5] = t[base + 6] = 1ULL << (base + 6) | 1ULL << (base + 7);
    t[base + 1] = t[base + 2] = t[base + 3] = 1ULL << base | 1ULL << (base + 1);
    return t;
}
constexpr Square_Table white_rook_traps = Rook_Traps(0);
constexpr Square_Table black_rook_traps = Rook_Traps(7);

// King placement, trapped rooks and pawn shield; reports the king squares (0 for a side without
// a king) for the pawn term. Shield squares are read from the pawn set, which holds a pawn
// exactly where the name array does.
inline void Evaluate_Kings(const Board_Position &bitboard, uint16_t white_material,
                           uint16_t black_material, int32_t &score, uint8_t &white_king,
                           uint8_t &black_king) {
    white_king = 0;
    black_king = 0;
    if (bitboard.white_piece[KING] != 0) {
        const unsigned k = Bit_Scan_Forward(bitboard.white_piece[KING]);
        white_king = static_cast<uint8_t>(k);
        if (black_material <= ENDGAME_MATERIAL) {
            score += white_king_endgame[k];
        } else {
            score += white_king_unsheltered[k] +
                     SHIELD_PAWN * Pop_Count(bitboard.white_piece[PAWN] & white_shield_squares[k]);
            // A rook shut in beside its king cannot join the game.
            if ((bitboard.white_piece[ROOK] & white_rook_traps[k]) != 0)
                score -= TRAPPED_ROOK;
        }
    }
    if (bitboard.black_piece[KING] != 0) {
        const unsigned k = Bit_Scan_Forward(bitboard.black_piece[KING]);
        black_king = static_cast<uint8_t>(k);
        if (white_material <= ENDGAME_MATERIAL) {
            score -= black_king_endgame[k];
        } else {
            score -= black_king_unsheltered[k] +
                     SHIELD_PAWN * Pop_Count(bitboard.black_piece[PAWN] & black_shield_squares[k]);
            if ((bitboard.black_piece[ROOK] & black_rook_traps[k]) != 0)
                score += TRAPPED_ROOK;
        }
    }
}

// The square tables a side's pawns may read, numbered for the pawn cache's key.
constexpr uint8_t PAWNS_MIDDLEGAME = 0;
constexpr uint8_t PAWNS_KING_SIDE = 1;
constexpr uint8_t PAWNS_QUEEN_SIDE = 2;
constexpr uint8_t PAWNS_ENDGAME = 3;
const Square_Values *const white_pawn_tables[4] = {&white_pawn_middlegame, &white_pawn_king_side,
                                                   &white_pawn_queen_side, &white_pawn_endgame};
const Square_Values *const black_pawn_tables[4] = {&black_pawn_middlegame, &black_pawn_king_side,
                                                   &black_pawn_queen_side, &black_pawn_endgame};

// The middlegame pawn table by the own king's square: a castled king wants the pawns of the
// other wing to advance.
constexpr std::array<uint8_t, 64> Pawn_Choice(int first_rank) {
    std::array<uint8_t, 64> choice{};
    for (uint8_t &c : choice)
        c = PAWNS_MIDDLEGAME;
    const int base = first_rank * 8;
    choice[base + 6] = choice[base + 7] = PAWNS_KING_SIDE;
    choice[base] = choice[base + 1] = choice[base + 2] = PAWNS_QUEEN_SIDE;
    return choice;
}
constexpr std::array<uint8_t, 64> white_pawn_choice = Pawn_Choice(0);
constexpr std::array<uint8_t, 64> black_pawn_choice = Pawn_Choice(7);

// Every square with a piece of set further up its file.
inline uint64_t Below(uint64_t set) {
    uint64_t fill = set >> 8;
    fill |= fill >> 8;
    fill |= fill >> 16;
    return fill | fill >> 32;
}
// Every square with a piece of set further down its file.
inline uint64_t Above(uint64_t set) {
    uint64_t fill = set << 8;
    fill |= fill << 8;
    fill |= fill << 16;
    return fill | fill << 32;
}

// Number of files on which set has two or more squares.
inline int32_t Crowded_Files(uint64_t set) {
    uint64_t files = set & Below(set); // a square with another one above it
    files |= files >> 32;
    files |= files >> 16;
    files |= files >> 8;
    return Pop_Count(files & 0xFF);
}

// The pawn term from the two pawn sets, for a cache miss. Free files are found for all pawns at
// once: a White pawn's file ahead is free when its square is not below a Black pawn, and its
// neighbour file to the right (left) when the square to its right (left) is not.
[[gnu::noinline]] int32_t Pawn_Structure_Score(uint64_t white_pawns, uint64_t black_pawns,
                                               const Square_Values &white_table,
                                               const Square_Values &black_table) {
    int32_t score = 0;
    for (uint64_t set = white_pawns; set != 0; set &= set - 1)
        score += white_table[Bit_Scan_Forward(set)];
    for (uint64_t set = black_pawns; set != 0; set &= set - 1)
        score -= black_table[Bit_Scan_Forward(set)];

    // The board edge counts as a free neighbouring file for the passed-pawn bonus.
    const uint64_t white_blocked = Below(black_pawns);
    const uint64_t white_free = white_pawns & ~white_blocked;
    const uint64_t white_right = white_free & ~FILE_H & ~(white_blocked >> 1);
    const uint64_t white_left = white_free & ~FILE_A & ~(white_blocked << 1);
    score += FREE_FILE * (Pop_Count(white_free) + Pop_Count(white_right) + Pop_Count(white_left));
    for (uint64_t set = (white_right & FILE_A) | (white_left & FILE_H) | (white_right & white_left);
         set != 0; set &= set - 1)
        score += white_passed_pawn[Bit_Scan_Forward(set)];

    const uint64_t black_blocked = Above(white_pawns);
    const uint64_t black_free = black_pawns & ~black_blocked;
    const uint64_t black_right = black_free & ~FILE_H & ~(black_blocked >> 1);
    const uint64_t black_left = black_free & ~FILE_A & ~(black_blocked << 1);
    score -= FREE_FILE * (Pop_Count(black_free) + Pop_Count(black_right) + Pop_Count(black_left));
    for (uint64_t set = (black_right & FILE_A) | (black_left & FILE_H) | (black_right & black_left);
         set != 0; set &= set - 1)
        score -= black_passed_pawn[Bit_Scan_Forward(set)];

    // Once per file, however many pawns stand on it.
    score -= DOUBLED_PAWNS * Crowded_Files(white_pawns);
    score += DOUBLED_PAWNS * Crowded_Files(black_pawns);
    return score;
}

// Pawn squares, free files, passed pawns and doubled pawns; a pawn structure seen shortly before
// is read from the pawn cache.
inline void Evaluate_Pawns(const Board_Position &bitboard, uint8_t white_king, uint8_t black_king,
                           uint16_t white_material, uint16_t black_material, int32_t &score) {
    const uint64_t white_pawns = bitboard.white_piece[PAWN];
    const uint64_t black_pawns = bitboard.black_piece[PAWN];

    const uint32_t white_table =
        black_material <= ENDGAME_MATERIAL ? PAWNS_ENDGAME : white_pawn_choice[white_king];
    const uint32_t black_table =
        white_material <= ENDGAME_MATERIAL ? PAWNS_ENDGAME : black_pawn_choice[black_king];
    const uint32_t tables = white_table | black_table << 2;
    Pawn_Cache_Entry &entry = Pawn_Cache_Slot(white_pawns, black_pawns, tables);
    if (entry.white_pawns != white_pawns || entry.black_pawns != black_pawns ||
        entry.tables != tables) {
        entry.white_pawns = white_pawns;
        entry.black_pawns = black_pawns;
        entry.tables = tables;
        entry.score =
            Pawn_Structure_Score(white_pawns, black_pawns, *white_pawn_tables[white_table],
                                 *black_pawn_tables[black_table]);
    }
    score += entry.score;
}

// White's and Black's square sets as the two lanes of one vector.
typedef uint64_t Side_Pair __attribute__((vector_size(16)));

// Replaces each side's rooks by the squares they reach going up their files through empty
// squares, the first piece met included. Two rooks on one file never share a square going the
// same way, as the lower one stops at the upper one at the latest, so this union counts every
// rook's squares once. The vectors pass by reference: a 32-bit build without SSE would otherwise
// pass them in a different way from other builds.
inline void Up_Reach(Side_Pair &rooks, const Side_Pair &empty_squares) {
    Side_Pair empty = empty_squares;
    rooks |= empty & (rooks << 8);
    empty &= empty << 8;
    rooks |= empty & (rooks << 16);
    empty &= empty << 16;
    rooks |= empty & (rooks << 32);
    rooks <<= 8;
}
// The same going down.
inline void Down_Reach(Side_Pair &rooks, const Side_Pair &empty_squares) {
    Side_Pair empty = empty_squares;
    rooks |= empty & (rooks >> 8);
    empty &= empty >> 8;
    rooks |= empty & (rooks >> 16);
    empty &= empty >> 16;
    rooks |= empty & (rooks >> 32);
    rooks >>= 8;
}

} // namespace

// The rook terms are counted for all rooks of a side at once, each direction on its own: two
// rooks facing each other on a file both count the squares between them. Both sides' fills run
// side by side, as the two lanes of one vector.
int32_t Rook_File_Balance(const Board_Position &bitboard) {
    const Side_Pair own = {bitboard.all_white_piece, bitboard.all_black_piece};
    const Side_Pair empty = {~bitboard.all_piece, ~bitboard.all_piece};
    Side_Pair up = {bitboard.white_piece[ROOK], bitboard.black_piece[ROOK]};
    Side_Pair down = up;
    Up_Reach(up, empty);
    Down_Reach(down, empty);
    up &= ~own;
    down &= ~own;
    return Pop_Count(up[0]) + Pop_Count(down[0]) - Pop_Count(up[1]) - Pop_Count(down[1]);
}

int32_t Minor_Square_Balance(const Board_Position &bitboard) {
    int32_t balance = 0;
    for (const int kind : {KNIGHT, BISHOP}) {
        for (uint64_t set = bitboard.white_piece[kind]; set != 0; set &= set - 1)
            balance += minor_square_value[WHITE][kind][Bit_Scan_Forward(set)];
        for (uint64_t set = bitboard.black_piece[kind]; set != 0; set &= set - 1)
            balance -= minor_square_value[BLACK][kind][Bit_Scan_Forward(set)];
    }
    return balance;
}

namespace {

// Kings, pawns, rook files, and the bishop and knight squares as given.
inline int32_t Evaluate_With(const Board_Position &bitboard, int32_t minor_balance) {
    int32_t score = 0;
    uint8_t white_king = 0;
    uint8_t black_king = 0;
    const uint16_t white_material = bitboard.value_white_material;
    const uint16_t black_material = bitboard.value_black_material;
    Evaluate_Kings(bitboard, white_material, black_material, score, white_king, black_king);
    Evaluate_Pawns(bitboard, white_king, black_king, white_material, black_material, score);
    return score + Rook_File_Balance(bitboard) + minor_balance;
}

} // namespace

int32_t Evaluate(const Board_Position &bitboard) {
    return Evaluate_With(bitboard, Minor_Square_Balance(bitboard));
}

int32_t Evaluate_Kept(const Board_Position &bitboard) {
    return Evaluate_With(bitboard, bitboard.minor_square_balance);
}
