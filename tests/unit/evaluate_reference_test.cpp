// Evaluate against the rules followed square by square: with the pawn cache cold and warm, on
// every choice of pawn table, and over the positions of random games.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board_test_helpers.h"
#include "eval/evaluate.h"
#include "eval/pawn_cache.h"

using namespace board_test;

namespace {

// The evaluation rules read off the name arrays one square at a time, with no cache and no set
// arithmetic: the score Evaluate must give.
int32_t Reference_Evaluate(const Board_Position &p) {
    const uint8_t *white = p.white_name_from_coord;
    const uint8_t *black = p.black_name_from_coord;
    const int white_material = p.value_white_material;
    const int black_material = p.value_black_material;
    int32_t score = 0;

    // Kings: the lowest square holding one, square 0 for a side without.
    int white_king = -1, black_king = -1;
    for (int s = 63; s >= 0; --s) {
        if (white[s] == KING)
            white_king = s;
        if (black[s] == KING)
            black_king = s;
    }
    auto gap = [](const uint8_t *names, int s) { return s < 0 || s > 63 || names[s] != PAWN; };
    if (white_king >= 0) {
        const int k = white_king;
        if (black_material <= 1800) {
            score += white_king_endgame[k];
        } else {
            if ((white[G1] == ROOK || white[H1] == ROOK) && (k == F1 || k == G1))
                score -= 50;
            if ((white[A1] == ROOK || white[B1] == ROOK) && (k == B1 || k == C1 || k == D1))
                score -= 50;
            int shield = 0;
            if (k != A1 && gap(white, k + 7))
                shield += 20;
            if (gap(white, k + 8))
                shield += 20;
            if (k != H1 && gap(white, k + 9))
                shield += 20;
            score += white_king_middlegame[k] - shield;
        }
    }
    if (black_king >= 0) {
        const int k = black_king;
        if (white_material <= 1800) {
            score -= black_king_endgame[k];
        } else {
            if ((black[G8] == ROOK || black[H8] == ROOK) && (k == F8 || k == G8))
                score += 50;
            if ((black[A8] == ROOK || black[B8] == ROOK) && (k == B8 || k == C8 || k == D8))
                score += 50;
            int shield = 0;
            if (k != H8 && gap(black, k - 7))
                shield += 20;
            if (gap(black, k - 8))
                shield += 20;
            if (k != A8 && gap(black, k - 9))
                shield += 20;
            score += shield - black_king_middlegame[k];
        }
    }

    // Pawns.
    const int wk = white_king < 0 ? 0 : white_king;
    const int bk = black_king < 0 ? 0 : black_king;
    const Square_Values &white_table = black_material <= 1800             ? white_pawn_endgame
                                       : wk == G1 || wk == H1             ? white_pawn_king_side
                                       : wk == A1 || wk == B1 || wk == C1 ? white_pawn_queen_side
                                                                          : white_pawn_middlegame;
    const Square_Values &black_table = white_material <= 1800             ? black_pawn_endgame
                                       : bk == G8 || bk == H8             ? black_pawn_king_side
                                       : bk == A8 || bk == B8 || bk == C8 ? black_pawn_queen_side
                                                                          : black_pawn_middlegame;
    // An enemy pawn on file, on the ranks from first to last.
    auto pawn_on = [](const uint8_t *names, int file, int first, int last) {
        if (file < 0 || file > 7)
            return false;
        for (int rank = first; rank <= last; ++rank)
            if (names[rank * 8 + file] == PAWN)
                return true;
        return false;
    };
    for (int s = 0; s < 64; ++s) {
        const int file = s % 8, rank = s / 8;
        if (white[s] == PAWN) {
            score += white_table[s];
            if (!pawn_on(black, file, rank + 1, 7)) {
                score += 10;
                int free_sides = file == 0 || file == 7 ? 1 : 0;
                for (int side : {file - 1, file + 1}) {
                    if (side >= 0 && side <= 7 && !pawn_on(black, side, rank + 1, 7)) {
                        score += 10;
                        ++free_sides;
                    }
                }
                if (free_sides == 2)
                    score += white_passed_pawn[s];
            }
        }
        if (black[s] == PAWN) {
            score -= black_table[s];
            if (!pawn_on(white, file, 0, rank - 1)) {
                score -= 10;
                int free_sides = file == 0 || file == 7 ? 1 : 0;
                for (int side : {file - 1, file + 1}) {
                    if (side >= 0 && side <= 7 && !pawn_on(white, side, 0, rank - 1)) {
                        score -= 10;
                        ++free_sides;
                    }
                }
                if (free_sides == 2)
                    score -= black_passed_pawn[s];
            }
        }
    }
    for (int file = 0; file < 8; ++file) {
        int white_count = 0, black_count = 0;
        for (int rank = 0; rank < 8; ++rank) {
            white_count += white[rank * 8 + file] == PAWN;
            black_count += black[rank * 8 + file] == PAWN;
        }
        if (white_count >= 2)
            score -= 10;
        if (black_count >= 2)
            score += 10;
    }

    // Pieces: rooks count file squares up to the first piece, taking it if it is an enemy.
    auto file_reach = [](const uint8_t *own, const uint8_t *enemy, int s) {
        int count = 0;
        for (int step : {8, -8}) {
            for (int t = s + step; t >= 0 && t < 64; t += step) {
                if (own[t] != NONE)
                    break;
                ++count;
                if (enemy[t] != NONE)
                    break;
            }
        }
        return count;
    };
    for (int s = 0; s < 64; ++s) {
        if (white[s] == ROOK)
            score += file_reach(white, black, s);
        if (white[s] == BISHOP)
            score += white_bishop_square[s];
        if (white[s] == KNIGHT)
            score += white_knight_square[s];
        if (black[s] == ROOK)
            score -= file_reach(black, white, s);
        if (black[s] == BISHOP)
            score -= black_bishop_square[s];
        if (black[s] == KNIGHT)
            score -= black_knight_square[s];
    }
    return score;
}

TEST(EvaluateReference, AgreesOnTheWorkedPositions) {
    // The hand-worked cases of the evaluation tests, through the reference.
    EXPECT_EQ(
        Reference_Evaluate(From_Fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1")),
        -4);
    EXPECT_EQ(Reference_Evaluate(From_Fen("8/8/8/4k3/8/8/4P3/4K3 w - - 0 1")), 27);
    EXPECT_EQ(Reference_Evaluate(From_Fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1")), 7);
    EXPECT_EQ(Reference_Evaluate(From_Fen("4k3/8/8/8/P7/P7/P7/4K3 w - - 0 1")), 125);
}

// Pawn structures with passed, doubled, blocked and edge pawns; the king squares below are
// kept free of them.
const char *const structures[] = {
    // White a2 b2 c2 f2 g2 h2 d4 e4, Black a7 b7 c7 f7 g7 h7 d5 e5.
    "a2 b2 c2 f2 g2 h2 d4 e4 / a7 b7 c7 f7 g7 h7 d5 e5",
    // Passed and doubled pawns on both sides.
    "a5 c4 c5 e3 h6 / b7 f4 g7 g6 h7",
    // Edge files only, one side without pawns.
    "a2 a3 h4 h7 / ",
};

// The king squares that pick each pawn table: castled short, castled long, elsewhere on the
// first rank, off it, and no king at all.
const char *const white_kings[] = {"g1", "h1", "a1", "b1", "c1", "d1", "f1", "d3", ""};
const char *const black_kings[] = {"g8", "h8", "a8", "b8", "c8", "d8", "f8", "d6", ""};

Board_Position Grid_Position(const std::string &structure, const char *white_king,
                             const char *black_king, int white_material, int black_material) {
    std::string board(64, '.');
    const size_t slash = structure.find('/');
    char piece = 'P';
    for (size_t i = 0; i < structure.size(); i += 1) {
        if (i == slash) {
            piece = 'p';
            continue;
        }
        if (structure[i] >= 'a' && structure[i] <= 'h')
            board[static_cast<size_t>(Square_Index(&structure[i]))] = piece;
    }
    if (*white_king != '\0')
        board[static_cast<size_t>(Square_Index(white_king))] = 'K';
    if (*black_king != '\0')
        board[static_cast<size_t>(Square_Index(black_king))] = 'k';
    Board_Position p = From_Fen(Placement(board) + " w - - 0 1");
    p.value_white_material = static_cast<uint16_t>(white_material);
    p.value_black_material = static_cast<uint16_t>(black_material);
    return p;
}

TEST(EvaluatePawnCache, EveryTableChoiceColdAndWarm) {
    // One pass with the cache emptied before each position, then passes in which each
    // structure comes back under every other table choice in turn: a cache keyed on the pawns
    // alone would give the previous choice's term.
    for (int pass = 0; pass < 3; ++pass) {
        for (const char *structure : structures) {
            for (const char *white_king : white_kings) {
                for (const char *black_king : black_kings) {
                    for (const int white_material : {1800, 1801}) {
                        for (const int black_material : {1800, 1801}) {
                            const Board_Position p = Grid_Position(
                                structure, white_king, black_king, white_material, black_material);
                            if (pass == 0)
                                Clear_Pawn_Cache();
                            EXPECT_EQ(Evaluate(p), Reference_Evaluate(p))
                                << "pass " << pass << " pawns " << structure << " kings "
                                << white_king << " " << black_king << " material " << white_material
                                << " " << black_material;
                        }
                    }
                }
            }
        }
    }
}

// Plays random legal games and scores every position one move away from each game position,
// as a search would, against the reference.
TEST(EvaluateReference, RandomGamesAgreeEverywhere) {
    const char *const starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
        "2kr3r/ppp2ppp/2n1bn2/3qp3/3P4/2N1BN2/PPP1QPPP/R4RK1 w - - 0 10",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    };
    std::mt19937 random(20261215);
    long compared = 0;
    // Each side's king and pawns must have been seen on both sides of the material threshold.
    bool white_phase_seen[2] = {false, false}, black_phase_seen[2] = {false, false};
    for (int game = 0; game < 40; ++game) {
        Board_Position p = From_Fen(starts[game % 5]);
        for (int ply = 0; ply < 300; ++ply) {
            Move_List list = Generate(p);
            int legal[256];
            int legal_count = 0;
            for (int i = 0; i < list.move_count; ++i) {
                Undo_Record undo;
                Make(p, list, i, undo);
                if (!Mover_In_Check(p)) {
                    legal[legal_count++] = i;
                    ASSERT_EQ(Evaluate(p), Reference_Evaluate(p))
                        << "game " << game << " ply " << ply << " move " << Text(list.moves[i]);
                    ++compared;
                    white_phase_seen[p.value_black_material <= 1800] = true;
                    black_phase_seen[p.value_white_material <= 1800] = true;
                }
                Unmake(p, undo, list, i);
            }
            if (legal_count == 0)
                break;
            Undo_Record undo;
            Make(p, list, legal[random() % static_cast<unsigned>(legal_count)], undo);
        }
    }
    EXPECT_GT(compared, 100000);
    EXPECT_TRUE(white_phase_seen[0] && white_phase_seen[1]);
    EXPECT_TRUE(black_phase_seen[0] && black_phase_seen[1]);
}

} // namespace
