// Chess text on the engine's board: SAN read in the forms programs write and refused when it
// names no move or several, SAN written by the rules, the strict FEN check and the game's end.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../../tools/annotate/chess_text.h"

namespace {

constexpr const char *start = STANDARD_START_FEN;
// Knights on b1 and f3 both reach d2.
constexpr const char *two_knights =
    "rnbqkbnr/ppp1pppp/8/3p4/3P4/5N2/PPP1PPPP/RNBQKB1R w KQkq - 0 3";
// Nothing stands between the kings and their rooks, so both sides can castle either way.
constexpr const char *corners = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
// The rook on f2 covers f1: White may castle long only.
constexpr const char *f1_covered = "r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1";
// The king on g7 is a knight's move from e8, so promoting to a knight gives check and promoting to
// a queen does not.
constexpr const char *promotion = "8/4P1k1/8/8/8/8/8/4K3 w - - 0 1";
// The pawn can take on d8 as well as step to e8; a queen or rook on d8 checks the king on g8 along
// the rank.
constexpr const char *capture_promotion = "3r2k1/4P3/8/8/8/8/8/4K3 w - - 0 1";
constexpr const char *en_passant = "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3";
// The knight on e2 stands between its king on e1 and the rook on e7, so none of its moves is
// legal.
constexpr const char *pinned_knight = "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1";
constexpr const char *kiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char *before_fools_mate =
    "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2";

// Sets up a position the test relies on. It uses EXPECT because gtest's ASSERT macros return
// without a value and so cannot stand in a function that returns one; after a failure the test
// goes on with whatever p holds.
Board_Position At(const std::string &fen) {
    Board_Position p;
    std::string why;
    EXPECT_TRUE(Set_Game_Position(p, fen, why)) << fen << ": " << why;
    return p;
}

// Used in both directions: the reading test goes from san to uci, the writing test from uci to
// san.
struct San_Case {
    const char *fen;
    const char *san;
    const char *uci;
};

TEST(Chess_Text, Reads_The_Forms_Programs_Write) {
    // A square may be named in part or in full: with knights on b1 and f3, Nbd2 picks by file and
    // N1d2 by rank. Capture signs, check signs and the = of a promotion may be missing, and
    // castling may be written with zeros.
    const San_Case cases[] = {
        {start, "e4", "e2e4"},
        {start, "e4!?", "e2e4"},
        {start, "Nf3+", "g1f3"}, // a wrong check sign does not make the move another
        {start, "Ngf3", "g1f3"}, // named by more of its square than needed
        {start, "Ng1f3", "g1f3"},
        {start, "Ng1-f3", "g1f3"},
        {start, "e2-e4", "e2e4"},
        {two_knights, "Nbd2", "b1d2"},
        {two_knights, "Nfd2", "f3d2"},
        {two_knights, "N1d2", "b1d2"},
        {corners, "O-O", "e1g1"},
        {corners, "0-0", "e1g1"},
        {corners, "O-O-O", "e1c1"},
        {corners, "0-0-0", "e1c1"},
        {f1_covered, "O-O-O", "e1c1"},
        {promotion, "e8=Q", "e7e8q"},
        {promotion, "e8Q", "e7e8q"},
        {promotion, "e8=q", "e7e8q"},
        {promotion, "e8=N+", "e7e8n"},
        {capture_promotion, "exd8=R+", "e7d8r"},
        {en_passant, "exd6", "e5d6"},
        {en_passant, "exd6e.p.", "e5d6"},
        {en_passant, "ed6", "e5d6"},
        {before_fools_mate, "Qh4#", "d8h4"},
        {before_fools_mate, "Qh4", "d8h4"},
    };
    for (const San_Case &c : cases) {
        Move m = 0;
        std::string why;
        // Stops the test on a refusal, since m would then still be 0 and the comparison below
        // would say nothing. The result is compared as coordinates, so a fault in writing SAN
        // cannot hide one in reading it.
        ASSERT_TRUE(Move_From_San(At(c.fen), c.san, m, why)) << c.san << ": " << why;
        EXPECT_EQ(Uci_Of(m), c.uci) << c.san;
    }
}

// The text in why is compared whole, so the wording of a refusal is part of what is tested.
struct Refusal_Case {
    const char *fen;
    const char *san;
    const char *why;
};

TEST(Chess_Text, Refuses_What_Names_No_Move_Or_Several) {
    // The answers fall into three kinds: ambiguous when several legal moves fit, illegal when the
    // text has the shape of a move but no legal move fits, and not a move when it lacks that
    // shape. A bare e8 is ambiguous because the promotions to queen, rook, bishop and knight all
    // fit it.
    const Refusal_Case cases[] = {
        {two_knights, "Nd2", "ambiguous move Nd2"},
        {promotion, "e8", "ambiguous move e8 (no promotion piece)"},
        {start, "Ke2", "illegal move Ke2"},   // blocked
        {start, "Nxf3", "illegal move Nxf3"}, // nothing to take
        {start, "e5", "illegal move e5"},     // too far
        {start, "exd3", "illegal move exd3"}, // no pawn to take
        {start, "Nhf3", "illegal move Nhf3"}, // no knight there
        {start, "Nf9", "illegal move Nf9"},   // no such square
        {start, "e4e5", "illegal move e4e5"}, // from a square the pawn is not on
        {pinned_knight, "Nc3", "illegal move Nc3"},
        {f1_covered, "O-O", "illegal move O-O"}, // through an attacked square
        {corners, "Kg1", "illegal move Kg1"},    // castling is written as castling
        {promotion, "e7e8=K", "illegal move e7e8=K"},
        {start, "hello", "not a move: hello"},
        {start, "", "not a move: "},
        {start, "--", "not a move: --"},
    };
    for (const Refusal_Case &c : cases) {
        Move m = 0;
        std::string why;
        EXPECT_FALSE(Move_From_San(At(c.fen), c.san, m, why)) << c.san;
        EXPECT_EQ(why, c.why) << c.san;
    }
}

TEST(Chess_Text, Writes_San_By_The_Rules) {
    // Queens on a1, a3 and c1 all reach b2: the one from a1 needs its file and rank.
    const char *three_queens = "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1";
    // Both rooks stand on the a-file and reach a4, so the file cannot tell them apart and the rank
    // has to: R8a4 and R1a4.
    const char *two_rooks = "R7/8/8/8/8/8/8/R3K2k w - - 0 1";
    // A file is enough when no rival shares it, as for the queen on c1 (Qcb2). The queen on a3
    // shares its file with a1 but has rank 3 to itself (Q3b2). Bb5+ carries its sign because c6
    // and d7 are empty between the bishop and the king on e8.
    const San_Case cases[] = {
        {start, "e4", "e2e4"},
        {start, "Nf3", "g1f3"},
        {two_knights, "Nbd2", "b1d2"},
        {two_knights, "Nfd2", "f3d2"},
        {two_rooks, "R8a4", "a8a4"},
        {two_rooks, "R1a4", "a1a4"},
        {three_queens, "Qa1b2", "a1b2"},
        {three_queens, "Qcb2", "c1b2"},
        {three_queens, "Q3b2", "a3b2"},
        {en_passant, "exd6", "e5d6"},
        {corners, "O-O", "e1g1"},
        {corners, "O-O-O", "e1c1"},
        {promotion, "e8=Q", "e7e8q"},
        {promotion, "e8=N+", "e7e8n"},
        {capture_promotion, "exd8=Q+", "e7d8q"},
        {before_fools_mate, "Qh4#", "d8h4"},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "Bb5+", "f1b5"},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "exd5", "e4d5"},
    };
    for (const San_Case &c : cases) {
        const Board_Position p = At(c.fen);
        Move m = 0;
        // The move is looked up by its coordinates, so the SAN reader has no part in this test.
        ASSERT_TRUE(Move_From_Uci(p, c.uci, m)) << c.uci;
        EXPECT_EQ(San_Of(p, m), c.san) << c.fen << " " << c.uci;
    }
}

// Every legal move's SAN is its own and reads back as that move; the counts are perft's first
// ply.
TEST(Chess_Text, Every_Legal_Move_Has_A_San_That_Reads_Back) {
    // The positions bring castling, pins, promotions and en passant together. The one with 6 moves
    // has White in check from the bishop on b6, so SAN is also written for a side that must answer
    // a check.
    const struct {
        const char *fen;
        int moves;
    } cases[] = {
        {start, 20},
        {kiwipete, 48},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 14},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 6},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 44},
        {en_passant, 31},
    };
    for (const auto &c : cases) {
        const Board_Position p = At(c.fen);
        Move moves[MOVE_LIST_SIZE];
        const int n = Legal_Moves(p, moves);
        EXPECT_EQ(n, c.moves) << c.fen;
        std::set<std::string> seen;
        for (int i = 0; i < n; ++i) {
            const std::string san = San_Of(p, moves[i]);
            // insert reports false in second when the text is already in the set, which means that
            // two different moves of this position got the same SAN.
            EXPECT_TRUE(seen.insert(san).second) << c.fen << ": two moves written " << san;
            Move back = 0;
            std::string why;
            ASSERT_TRUE(Move_From_San(p, san, back, why)) << c.fen << " " << san << ": " << why;
            // Whole move words are compared, so a promotion read back with another piece fails
            // even though its squares agree.
            EXPECT_EQ(back, moves[i]) << c.fen << " " << san;
        }
    }
}

// An empty why means that the position must be taken; otherwise it is the exact reason for the
// refusal.
struct Fen_Case {
    const char *fen;
    const char *why; // empty: taken
};

TEST(Chess_Text, Takes_Only_Positions_A_Game_Can_Reach) {
    // The two counters may be left out together, so 4 fields are taken like 6, but 5 are refused.
    // The ten white queens fail by counting: nine of them would have to be promoted pawns, and a
    // side has eight. The white rook on e1 attacks the king on e8 with White to move, which would
    // mean that Black left its king in check.
    const Fen_Case cases[] = {
        {start, ""},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", ""},
        {"7K/8/k1P5/7p/8/8/8/8 w - - 0 1", ""},
        {en_passant, ""},
        {kiwipete, ""},
        {"8/8/8/8/8/8/8/k7 w - - 0 1", "White has no king"},
        {"K6K/8/8/8/8/8/8/k7 w - - 0 1", "White has more than one king"},
        {"4K3/8/8/8/8/8/8/8 b - - 0 1", "Black has no king"},
        {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "the side not to move (Black) is in check"},
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "a pawn on the first or last rank"},
        {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", "Black has more than 8 pawns"},
        {"QQQQQQQQ/QQ6/8/8/8/8/8/k1K5 w - - 0 1", "White has more pieces than promotions can give"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1",
         "castling field 'HAha' is not made of K, Q, k and q"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KK - 0 1", "castling field 'KK' names a right twice"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1",
         "en passant field 'e9' is not a square"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
         "side to move 'x' is neither w nor b"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0",
         "a FEN has 6 fields, this one 5"},
        {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "rank 7 does not hold 8 squares"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1", "more than 8 ranks"},
        {"rnbqkbnr/pppppppp/44/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "two digits in a row in the board"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1",
         "unexpected character 'X' in the board"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -1 1",
         "halfmove clock '-1' is not a number"},
        {"", "a FEN has 6 fields, this one 0"},
    };
    for (const Fen_Case &c : cases) {
        Board_Position p;
        std::string why;
        EXPECT_EQ(Set_Game_Position(p, c.fen, why), c.why[0] == '\0') << c.fen << ": " << why;
        // The reason is compared for refusals alone; what a taken position leaves in why is not
        // laid down.
        if (c.why[0] != '\0') {
            EXPECT_EQ(why, c.why) << c.fen;
        }
    }
}

// What pgn-extract and python-chess take from real files, and the position it sets up.
TEST(Chess_Text, Takes_What_Other_Readers_Take) {
    // as_set is the position written back with the default counters 0 1, so a clock of 3 comes
    // back as 0. The move number is read from the text instead, as 20 in the second case, where
    // White keeps only K for want of a rook on a1 and Black only q for want of one on h8.
    const struct {
        const char *fen, *as_set;
        int move_number;
    } cases[] = {
        // A right whose king or rook has left home is dropped.
        {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1},
        {"r3k3/8/8/8/8/8/8/4K2R b KQkq - 3 20", "r3k3/8/8/8/8/8/8/4K2R b Kq - 0 1", 20},
        // So is an en passant square that no double step made.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1", start, 1},
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 1", 2},
        // Move number 0 (pychess's puzzles) is move 1.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0", start, 1},
    };
    for (const auto &c : cases) {
        Board_Position p;
        std::string why;
        ASSERT_TRUE(Set_Game_Position(p, c.fen, why)) << c.fen << ": " << why;
        EXPECT_EQ(Fen_Of(p), c.as_set) << c.fen;
        EXPECT_EQ(Fen_Move_Number(c.fen), c.move_number) << c.fen;
    }
}

TEST(Chess_Text, Fen_Of_Writes_The_Position_Back) {
    for (const char *fen :
         {start, kiwipete, "7K/8/k1P5/7p/8/8/8/8 w - - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1"})
        EXPECT_EQ(Fen_Of(At(fen)), fen);
    // The extra arguments are the halfmove clock and the move number; without them Fen_Of writes 0
    // 1, and this text ends in 0 3.
    EXPECT_EQ(Fen_Of(At(en_passant), 0, 3), en_passant);
    Board_Position p = At(start);
    Move m = 0;
    ASSERT_TRUE(Move_From_Uci(p, "e2e4", m));
    Play(p, m);
    // The square behind the double step is written although no black pawn stands ready to take
    // there.
    EXPECT_EQ(Fen_Of(p, 0, 1), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    // Surplus blanks go and the missing counters are filled in as 0 1.
    EXPECT_EQ(Normal_Fen(" 8/8/8/8/8/8/8/K6k  w - - "), "8/8/8/8/8/8/8/K6k w - - 0 1");
    EXPECT_EQ(Fen_Move_Number("7K/8/k1P5/7p/8/8/8/8 b - - 3 41"), 41);
    EXPECT_EQ(Fen_Move_Number("7K/8/k1P5/7p/8/8/8/8 b - -"), 1);
}

TEST(Chess_Text, Tells_Checkmate_And_Stalemate) {
    EXPECT_EQ(State_Of(At(start)), GAME_GOES_ON);
    EXPECT_EQ(State_Of(At("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3")),
              GAME_CHECKMATE);
    // The king on h8 is not attacked, but the queen on f7 covers g8, g7 and h7. Having no move
    // without being in check is what parts this from the mate above.
    EXPECT_EQ(State_Of(At("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1")), GAME_STALEMATE);
    // In check with a way out.
    EXPECT_EQ(State_Of(At("4k3/8/8/8/8/8/8/4R1K1 b - - 0 1")), GAME_GOES_ON);
}

TEST(Chess_Text, A_Line_Stops_At_Its_First_Illegal_Move) {
    // The king cannot go from e1 to e8, so the line ends after three moves. The b8c6 behind it
    // would be legal for Black at that point, and its absence shows that the bad move is not just
    // skipped.
    const std::vector<std::string> line =
        San_Line(At(start), {"e2e4", "e7e5", "g1f3", "e1e8", "b8c6"});
    EXPECT_EQ(line, (std::vector<std::string>{"e4", "e5", "Nf3"}));
    // It is White's turn, so a black move in first place leaves the line empty.
    EXPECT_TRUE(San_Line(At(start), {"e7e5"}).empty());
}

TEST(Chess_Text, Play_Leaves_The_Position_For_A_Move_That_Is_Not_Legal) {
    Board_Position p = At(pinned_knight);
    const std::string before = Fen_Of(p);
    // The pinned knight's move word, as the generator makes it in the position without the
    // pinning rook.
    const Board_Position free = At("4k3/8/8/8/8/8/4N3/4K3 w - - 0 1");
    Move knight = 0;
    // The word has to be made here: the squares are the same in both positions, but only without
    // the rook on e7 is the move legal.
    ASSERT_TRUE(Move_From_Uci(free, "e2c3", knight));
    Play(p, knight);
    EXPECT_EQ(Fen_Of(p), before);
    // A word with every bit set, which did not come from the move generator, must be turned away
    // in the same way.
    Play(p, 0xFFFFFFFFu);
    EXPECT_EQ(Fen_Of(p), before);
}

} // namespace
