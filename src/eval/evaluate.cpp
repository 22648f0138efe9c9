#include "eval/evaluate.h"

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

constexpr uint64_t file_a = 0x0101010101010101ULL;

constexpr uint64_t Bit(int square) {
    return 1ULL << square;
}

// Opponent material at or below this puts a side's king and pawns on their endgame tables.
constexpr uint16_t endgame_material = 1800;

// Penalty for a shield square without an own pawn. A square past the board edge holds no
// pawn either.
inline int32_t Shield_Gap(const uint8_t *names, int square) {
    return square >= 0 && square < 64 && names[square] == PAWN ? 0 : 20;
}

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

void Evaluate_Kings(const Board_Position &bitboard, uint16_t white_material,
                    uint16_t black_material, int32_t &score, uint8_t &white_king,
                    uint8_t &black_king) {
    white_king = 0;
    black_king = 0;
    if (bitboard.white_piece[KING] != 0) {
        const int k = static_cast<int>(Bit_Scan_Forward(bitboard.white_piece[KING]));
        white_king = static_cast<uint8_t>(k);
        if (black_material <= endgame_material) {
            score += white_king_endgame[k];
        } else {
            // A rook shut in beside its king cannot join the game.
            const uint64_t rooks = bitboard.white_piece[ROOK];
            if ((rooks & (Bit(G1) | Bit(H1))) != 0 && (k == F1 || k == G1))
                score -= 50;
            if ((rooks & (Bit(A1) | Bit(B1))) != 0 && (k == B1 || k == C1 || k == D1))
                score -= 50;
            // Squares in front of the king by index; on the a- and h-files they wrap round.
            const uint8_t *names = bitboard.white_name_from_coord;
            int32_t shield = 0;
            if (k != A1)
                shield += Shield_Gap(names, k + 7);
            shield += Shield_Gap(names, k + 8);
            if (k != H1)
                shield += Shield_Gap(names, k + 9);
            score += white_king_middlegame[k] - shield;
        }
    }
    if (bitboard.black_piece[KING] != 0) {
        const int k = static_cast<int>(Bit_Scan_Forward(bitboard.black_piece[KING]));
        black_king = static_cast<uint8_t>(k);
        if (white_material <= endgame_material) {
            score -= black_king_endgame[k];
        } else {
            const uint64_t rooks = bitboard.black_piece[ROOK];
            if ((rooks & (Bit(G8) | Bit(H8))) != 0 && (k == F8 || k == G8))
                score += 50;
            if ((rooks & (Bit(A8) | Bit(B8))) != 0 && (k == B8 || k == C8 || k == D8))
                score += 50;
            const uint8_t *names = bitboard.black_name_from_coord;
            int32_t shield = 0;
            if (k != H8)
                shield += Shield_Gap(names, k - 7);
            shield += Shield_Gap(names, k - 8);
            if (k != A8)
                shield += Shield_Gap(names, k - 9);
            score += shield - black_king_middlegame[k];
        }
    }
}

namespace {

// The square tables a side's pawns may read, numbered for the pawn cache's key.
enum Pawn_Table_Choice : uint32_t {
    PAWNS_MIDDLEGAME = 0,
    PAWNS_KING_SIDE = 1,
    PAWNS_QUEEN_SIDE = 2,
    PAWNS_ENDGAME = 3
};
const Square_Values *const white_pawn_tables[4] = {&white_pawn_middlegame, &white_pawn_king_side,
                                                   &white_pawn_queen_side, &white_pawn_endgame};
const Square_Values *const black_pawn_tables[4] = {&black_pawn_middlegame, &black_pawn_king_side,
                                                   &black_pawn_queen_side, &black_pawn_endgame};

// The pawn term walked pawn by pawn.
int32_t Pawn_Structure_Score(uint64_t white_pawns, uint64_t black_pawns,
                             const Square_Values &white_table, const Square_Values &black_table) {
    int32_t score = 0;
    for (uint64_t set = white_pawns; set != 0; set &= set - 1) {
        const unsigned s = Bit_Scan_Forward(set);
        score += white_table[s];
        if ((ray_north[s] & black_pawns) != 0)
            continue;
        score += 10;
        const unsigned file = s & 7;
        // The board edge counts as a free neighbouring file.
        int free_sides = file == 0 || file == 7 ? 1 : 0;
        if (file != 7 && (ray_north[s + 1] & black_pawns) == 0) {
            score += 10;
            ++free_sides;
        }
        if (file != 0 && (ray_north[s - 1] & black_pawns) == 0) {
            score += 10;
            ++free_sides;
        }
        if (free_sides == 2)
            score += white_passed_pawn[s];
    }

    for (uint64_t set = black_pawns; set != 0; set &= set - 1) {
        const unsigned s = Bit_Scan_Forward(set);
        score -= black_table[s];
        if ((ray_south[s] & white_pawns) != 0)
            continue;
        score -= 10;
        const unsigned file = s & 7;
        int free_sides = file == 0 || file == 7 ? 1 : 0;
        if (file != 7 && (ray_south[s + 1] & white_pawns) == 0) {
            score -= 10;
            ++free_sides;
        }
        if (file != 0 && (ray_south[s - 1] & white_pawns) == 0) {
            score -= 10;
            ++free_sides;
        }
        if (free_sides == 2)
            score -= black_passed_pawn[s];
    }

    // Once per file, however many pawns stand on it.
    for (int file = 0; file < 8; ++file) {
        const uint64_t white_on_file = white_pawns & (file_a << file);
        const uint64_t black_on_file = black_pawns & (file_a << file);
        if ((white_on_file & (white_on_file - 1)) != 0)
            score -= 10;
        if ((black_on_file & (black_on_file - 1)) != 0)
            score += 10;
    }
    return score;
}

} // namespace

void Evaluate_Pawns(const Board_Position &bitboard, uint8_t white_king, uint8_t black_king,
                    uint16_t white_material, uint16_t black_material, int32_t &score) {
    const uint64_t white_pawns = bitboard.white_piece[PAWN];
    const uint64_t black_pawns = bitboard.black_piece[PAWN];

    // In the middlegame a castled king wants the pawns of the other wing to advance.
    uint32_t white_table = PAWNS_MIDDLEGAME;
    if (black_material <= endgame_material)
        white_table = PAWNS_ENDGAME;
    else if (white_king == G1 || white_king == H1)
        white_table = PAWNS_KING_SIDE;
    else if (white_king <= C1)
        white_table = PAWNS_QUEEN_SIDE;

    uint32_t black_table = PAWNS_MIDDLEGAME;
    if (white_material <= endgame_material)
        black_table = PAWNS_ENDGAME;
    else if (black_king == G8 || black_king == H8)
        black_table = PAWNS_KING_SIDE;
    else if (black_king == A8 || black_king == B8 || black_king == C8)
        black_table = PAWNS_QUEEN_SIDE;

    const uint32_t tables = white_table | black_table << 2;
    Pawn_Cache_Entry &entry = Pawn_Cache_Slot(white_pawns, black_pawns);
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

void Evaluate_Pieces(const Board_Position &bitboard, int32_t &score) {
    for (uint64_t set = bitboard.white_piece[ROOK]; set != 0; set &= set - 1)
        score += Rook_File_Mobility(bitboard.all_piece, bitboard.all_white_piece,
                                    static_cast<uint8_t>(Bit_Scan_Forward(set)));
    for (uint64_t set = bitboard.white_piece[BISHOP]; set != 0; set &= set - 1)
        score += white_bishop_square[Bit_Scan_Forward(set)];
    for (uint64_t set = bitboard.white_piece[KNIGHT]; set != 0; set &= set - 1)
        score += white_knight_square[Bit_Scan_Forward(set)];
    for (uint64_t set = bitboard.black_piece[ROOK]; set != 0; set &= set - 1)
        score -= Rook_File_Mobility(bitboard.all_piece, bitboard.all_black_piece,
                                    static_cast<uint8_t>(Bit_Scan_Forward(set)));
    for (uint64_t set = bitboard.black_piece[BISHOP]; set != 0; set &= set - 1)
        score -= black_bishop_square[Bit_Scan_Forward(set)];
    for (uint64_t set = bitboard.black_piece[KNIGHT]; set != 0; set &= set - 1)
        score -= black_knight_square[Bit_Scan_Forward(set)];
}

uint8_t Rook_File_Mobility(uint64_t occupied, uint64_t own, uint8_t square) {
    // Up to and including the nearest piece above, then the same below.
    uint64_t up = ray_north[square];
    if ((up & occupied) != 0)
        up ^= ray_north[Bit_Scan_Forward(up & occupied)];
    uint64_t down = ray_south[square];
    if ((down & occupied) != 0)
        down ^= ray_south[Bit_Scan_Reverse(down & occupied)];
    return static_cast<uint8_t>(__builtin_popcountll((up | down) & ~own));
}

int32_t Evaluate(const Board_Position &bitboard) {
    int32_t score = 0;
    uint8_t white_king = 0;
    uint8_t black_king = 0;
    const uint16_t white_material = bitboard.value_white_material;
    const uint16_t black_material = bitboard.value_black_material;
    Evaluate_Kings(bitboard, white_material, black_material, score, white_king, black_king);
    Evaluate_Pawns(bitboard, white_king, black_king, white_material, black_material, score);
    Evaluate_Pieces(bitboard, score);
    return score;
}
