// Bad input on every command, through the launcher's engine: malformed FENs, move texts that
// match no move, setoption and go lines out of form, blanks, control bytes and mixed line ends.
// Each case pins the bytes and the exit status, and ends with an "isready" that must still be
// answered: no input leaves the engine unable to go on, except the fatal table errors, which end
// it before it reads the "isready". A bare "go" (no limit) answers the first legal move without a
// search, or 0000, so it shows which position a FEN gave.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "expected_output.h"
#include "protocol/launcher.h"
#include "search_session.h"

namespace {

using namespace expected;

struct Bad_Input_Case {
    const char *name;
    std::string input;
    std::string reply;   // before the final "isready"'s, as written with "\n" line ends
    int exit_status = 0; // 1: a fatal error, after which the "isready" gets no answer
};

void PrintTo(const Bad_Input_Case &c, std::ostream *os) {
    *os << c.name;
}

class Bad_Input : public ::testing::TestWithParam<Bad_Input_Case> {};

TEST_P(Bad_Input, ExactRepliesAndStatus) {
    const Bad_Input_Case &c = GetParam();
    const Engine_Run run = Run_Program(Current_Launcher().engine, c.input + "isready\n", Scaled(30),
                                       Current_Launcher().status_variable);
    ASSERT_FALSE(run.timed_out) << "no end within " << Scaled(30) << " s; output:\n" << run.output;
    const std::string answer = c.exit_status == 0 ? ready : "";
    EXPECT_EQ(search_test::Without_Speed(run.output), As_Written(c.reply + answer));
    EXPECT_EQ(run.exit_status, c.exit_status);
}

std::string Name_Of(const ::testing::TestParamInfo<Bad_Input_Case> &info) {
    return info.param.name;
}

const std::string rook_ending = "4k3/8/8/8/8/8/8/4K2R";
const std::string passage = "4k3/8/8/3pP3/8/8/8/4K3 w - ";

// A FEN is read as far as it goes, without a message; squares off the board are dropped.
INSTANTIATE_TEST_SUITE_P(
    Fen, Bad_Input,
    ::testing::Values(
        Bad_Input_Case{"PlacementOnlyKeepsTheSide",
                       "position fen " + rook_ending + " b - - 0 1\nposition fen " + rook_ending +
                           "\ngo\n",
                       "bestmove e8d7\n"},
        Bad_Input_Case{"UnknownSideKeepsTheSide",
                       "position fen " + rook_ending + " w - - 0 1\nposition fen " + rook_ending +
                           " B - - 0 1\ngo\n",
                       "bestmove e1d1\n"},
        Bad_Input_Case{"NoFieldsIsAnEmptyBoard", "position fen \ngo\n", "bestmove 0000\n"},
        Bad_Input_Case{"FenWithoutBlankIsTheInitialPosition", "position fen\ngo\n",
                       "bestmove b1a3\n"},
        Bad_Input_Case{"WordMovesAsTheFen", "position fen moves e2e4\ngo\n",
                       moves_error + "bestmove 0000\n"},
        // The ninth square of a rank does not wrap to a2.
        Bad_Input_Case{"NineSquaresInARank",
                       "position fen 4k3/8/8/8/8/8/8/4K2RR w - - 0 1 moves a2a3\n", moves_error},
        Bad_Input_Case{"SevenRanks",
                       "position fen 4k3/8/8/8/8/8/4K2R w - - 0 1 moves e2e3 e8e7 h2h8\n", ""},
        Bad_Input_Case{"NineRanks", "position fen " + rook_ending + "/RRRRRRRR w - - 0 1\ngo\n",
                       "bestmove e1d1\n"},
        Bad_Input_Case{"DigitNineTakesOneSquare",
                       "position fen 4k3/8/8/8/8/8/8/4K9R w - - 0 1 moves g1g8\n", ""},
        Bad_Input_Case{"UnknownLetterTakesOneSquare",
                       "position fen 4k3/8/8/8/8/8/8/4KX1R w - - 0 1 moves h1h8\n", ""},
        Bad_Input_Case{"LongestLineFillsOneRank",
                       "position fen " + std::string(65521, 'Q') + "\ngo\n", "bestmove 0000\n"},
        Bad_Input_Case{"OverLongLineIsDroppedWhole",
                       "position fen " + std::string(70000, 'Q') + "\ngo\n",
                       unknown_command + "bestmove 0000\n"},
        // Only the letters K, Q, k and q count: here White's king side and Black's queen side.
        Bad_Input_Case{"CastlingFieldWithJunk",
                       "position fen r3k2r/8/8/8/8/8/8/R3K2R w Kx9q - 0 1 moves e1g1 e8g8 e8c8\n",
                       moves_error},
        Bad_Input_Case{"EnPassantRead", "position fen " + passage + "d6 0 1 moves e5d6\n", ""},
        Bad_Input_Case{"EnPassantRankOffTheBoard",
                       "position fen " + passage + "d9 0 1 moves e5d6\n", moves_error},
        Bad_Input_Case{"EnPassantFileOffTheBoard",
                       "position fen " + passage + "z6 0 1 moves e5d6\n", moves_error},
        Bad_Input_Case{"EnPassantFileOnly", "position fen " + passage + "d moves e5d6\n",
                       moves_error},
        Bad_Input_Case{
            "ClocksOutOfRange",
            "position fen " + rook_ending + " w K - -7 99999999999999999999 moves e1g1\n", ""},
        Bad_Input_Case{"MovesWithoutBlank", "position startpos moves\ngo\n", "bestmove b1a3\n"},
        // Fields after the sixth are not read, and the moves after them are: f1f8 needs the
        // castling, which needs its right.
        Bad_Input_Case{
            "SevenOrMoreFieldsBeforeMoves",
            "position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 7 eight 9 moves e1g1 e8d8 f1f8\n", ""}),
    Name_Of);

// A position line without "fen " is the initial position, whatever follows the word position.
INSTANTIATE_TEST_SUITE_P(
    Position, Bad_Input,
    ::testing::Values(Bad_Input_Case{"BlankAfterTheWord",
                                     "position fen " + rook_ending + " w - - 0 1\nposition \ngo\n",
                                     "bestmove b1a3\n"},
                      Bad_Input_Case{"MovesWithoutStartpos", "position moves e2e4\ngo\n",
                                     "bestmove b8a6\n"}),
    Name_Of);

// A move is only accepted when the side to move has it, so a later move that needs the earlier
// ones shows they were played.
const std::string promotion = "position fen 7k/4P3/8/8/8/8/8/4K3 w - - 0 1 moves ";

INSTANTIATE_TEST_SUITE_P(
    MoveText, Bad_Input,
    ::testing::Values(
        Bad_Input_Case{"OpeningMoves", "position startpos moves e2e4 e7e5 g1f3 b8c6\n", ""},
        Bad_Input_Case{"PawnCannotReachE5", "position startpos moves e2e5\n", moves_error},
        // The rejected text leaves White to move, so e2e4 and e7e5 still fit.
        Bad_Input_Case{"RejectedMoveChangesNothing", "position startpos moves e2e5 e2e4 e7e5\n",
                       moves_error},
        Bad_Input_Case{"NoWhiteMoveFromE7", "position startpos moves e7e5 e2e4\n", moves_error},
        // The queen moves along the file and then along the diagonal.
        Bad_Input_Case{"PromotionWithoutLetterIsQueen", promotion + "e7e8 h8h7 e8e2 h7h8 e2b5\n",
                       ""},
        Bad_Input_Case{"PromotionToQueen", promotion + "e7e8q h8h7 e8e2 h7h8 e2b5\n", ""},
        Bad_Input_Case{"PromotionToRook", promotion + "e7e8r h8h7 e8e2 h7h8 e2b5\n", moves_error},
        Bad_Input_Case{"PromotionToBishop", promotion + "e7e8b h8h7 e8b5 h7h8 b5e2\n", ""},
        Bad_Input_Case{"BishopKeepsOffTheFile", promotion + "e7e8b h8h7 e8e2\n", moves_error},
        Bad_Input_Case{"PromotionToKnight", promotion + "e7e8n h8h7 e8d6\n", ""},
        Bad_Input_Case{"KnightKeepsOffTheFile", promotion + "e7e8n h8h7 e8e2\n", moves_error},
        Bad_Input_Case{"CapitalLetterRejected", promotion + "e7e8Q e7e8\n", moves_error},
        Bad_Input_Case{"UnknownLetterRejected", promotion + "e7e8k\n", moves_error},
        Bad_Input_Case{"CaptureThenPromotion",
                       "position fen 3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1 moves e7d8n h8h7 d8f7\n", ""},
        // After castling the rook stands on f1 and the king on g1.
        Bad_Input_Case{
            "CastlingKingSide",
            "position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1 e8e7 f1f7 e7e8 g1h1\n", ""},
        Bad_Input_Case{"CastlingWithoutTheRight",
                       "position fen 4k3/8/8/8/8/8/8/4K2R w - - 0 1 moves e1g1\n", moves_error},
        Bad_Input_Case{"CastlingAsKingTakesRook",
                       "position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1h1\n", moves_error},
        Bad_Input_Case{"BlackCastlingQueenSide",
                       "position fen r3k3/8/8/8/8/8/8/4K3 b q - 0 1 moves e8c8 e1e2 d8d2\n", ""},
        // c7xd6 needs the white pawn that took en passant on d6.
        Bad_Input_Case{"WhitePassageCapture",
                       "position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6 c7d6\n", ""},
        Bad_Input_Case{"BlackPassageCapture",
                       "position startpos moves a2a3 e7e5 a3a4 e5e4 d2d4 e4d3 c2d3\n", ""},
        Bad_Input_Case{"PassageOnlyRightAfterTheDoubleStep",
                       "position startpos moves e2e4 a7a6 e4e5 d7d5 h2h3 a6a5 e5d6\n", moves_error},
        Bad_Input_Case{"LetterAfterPlainMove", "position startpos moves e2e4q e2e4 e7e5\n",
                       moves_error},
        Bad_Input_Case{"LetterAfterKnightMove", "position startpos moves g1f3n\n", moves_error},
        Bad_Input_Case{"ThreeCharacters", "position startpos moves e2e\n", moves_error},
        Bad_Input_Case{"TwoCharacters", "position startpos moves e2\n", moves_error},
        Bad_Input_Case{"OneCharacter", "position startpos moves e\n", moves_error},
        Bad_Input_Case{"LineEndsMidToken", "position startpos moves e2e4 e7\n", moves_error},
        Bad_Input_Case{"FileOffTheBoard", "position startpos moves i2i4\n", moves_error},
        Bad_Input_Case{"RankZero", "position startpos moves e0e4\n", moves_error},
        Bad_Input_Case{"RankNine", "position startpos moves e2e9\n", moves_error},
        Bad_Input_Case{"CapitalSquares", "position startpos moves E2E4\n", moves_error},
        // Without blanks the walk takes five characters, then the rest.
        Bad_Input_Case{"MovesRunTogether", "position startpos moves e2e4e7e5\n",
                       moves_error + moves_error},
        Bad_Input_Case{"NothingAfterMoves", "position startpos moves \n", ""},
        Bad_Input_Case{"TrailingBlanks", "position startpos moves e2e4   \n", ""},
        // Only the side to move's generated moves are looked at, not its king's safety: d3h7
        // needs the pinned bishop on d3. Black is then to move with White's king attacked, a
        // position no game reaches, so the search has no move to give.
        Bad_Input_Case{"MoveLeavingItsKingAttackedIsPlayed",
                       "position fen 4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1 moves e2d3 g8h8 d3h7\ngo\n",
                       no_move},
        Bad_Input_Case{"EachLineStartsAgain",
                       "position startpos moves e2e4\nposition startpos moves e2e4 e7e5\n", ""}),
    Name_Of);

// setoption acts only on "Hash value " followed by a number whose low 16 bits are not 0; the
// number is read as the C library's atoi reads it: blanks, then one sign, then digits, whatever
// follows them, and a number beyond the 32-bit range as its nearest end. Any other setoption line
// is silent. Before the first uci there is no table to resize, so a line that takes a number ends
// the engine with the table's message and status 1, and one that takes none leaves it answering.
INSTANTIATE_TEST_SUITE_P(
    Setoption, Bad_Input,
    ::testing::Values(
        Bad_Input_Case{"WithoutBlankIsUnknown", "setoption\n", unknown_command},
        Bad_Input_Case{"Bare", "setoption \n", ""},
        Bad_Input_Case{"NameOnly", "setoption name Hash\n", ""},
        Bad_Input_Case{"ValueWithoutBlank", "setoption name Hash value\n", ""},
        Bad_Input_Case{"ValueWithoutNumber", "setoption name Hash value \n", ""},
        Bad_Input_Case{"ValueBeforeName", "setoption value 4 name Hash\n", ""},
        Bad_Input_Case{"CapitalValue", "setoption name Hash Value 4\n", ""},
        Bad_Input_Case{"TwoBlanksBeforeValue", "setoption name Hash  value 4\n", ""},
        Bad_Input_Case{"SignWithoutDigits", "setoption name Hash value +\n", ""},
        Bad_Input_Case{"TwoSigns", "setoption name Hash value +-2\n", ""},
        Bad_Input_Case{"BlankAfterSign", "setoption name Hash value - 2\n", ""},
        Bad_Input_Case{"HexadecimalIsZero", "setoption name Hash value 0x10\n", ""},
        Bad_Input_Case{"NegativeWithLowBitsZero", "setoption name Hash value -65536\n", ""},
        // The smallest 32-bit number, 0x80000000, keeps 0 in its low 16 bits.
        Bad_Input_Case{"NegativeBeyondTheRange", "setoption name Hash value -99999999999\n", ""},
        Bad_Input_Case{"BlanksAndSign", "setoption name Hash value  +2\n", nothing_to_release, 1},
        Bad_Input_Case{"TabBeforeNumber", "setoption name Hash value \t3\n", nothing_to_release, 1},
        Bad_Input_Case{"DigitsThenLetters", "setoption name Hash value 2MB\n", nothing_to_release,
                       1},
        Bad_Input_Case{"DecimalPointEndsTheNumber", "setoption name Hash value 1.5\n",
                       nothing_to_release, 1},
        Bad_Input_Case{"LeadingZeros", "setoption name Hash value 0008\n", nothing_to_release, 1},
        Bad_Input_Case{"NegativeWithLowBitsOne", "setoption name Hash value -65535\n",
                       nothing_to_release, 1},
        // The largest 32-bit number, 0x7FFFFFFF, keeps 65535 in its low 16 bits.
        Bad_Input_Case{"BeyondTheRange", "setoption name Hash value 99999999999\n",
                       nothing_to_release, 1}),
    Name_Of);

// A game longer than the engine's history of 1000 positions, from a position in which White's
// only legal moves are the king's steps h1g1 and g1h1 (f1, f2 and g2 are attacked, h2 holds a
// blocked pawn). The Black king steps a8b8 and back for 200 rounds, goes on to c8, steps c8b8
// and back for 49 rounds, and comes home to a8 at ply 1004, where the position of the FEN stands
// again with White to move. Its one move leads to the position with the king on g1 and Black's on
// a8, last seen at ply 801: before the history wrapped, at an odd distance, as a position with
// Black to move must be. A history that drops its first part, or keys shifted out of step with the
// count, leave that repetition unseen.
const std::string shuffle_fen = "k4r2/8/8/8/8/7p/7P/7K w - - 0 1";

std::string Shuffle_Game() {
    std::string moves;
    for (int round = 0; round < 200; ++round)
        moves += " h1g1 a8b8 g1h1 b8a8";
    moves += " h1g1 a8b8 g1h1 b8c8";
    for (int round = 0; round < 49; ++round)
        moves += " h1g1 c8b8 g1h1 b8c8";
    moves += " h1g1 c8b8 g1h1 b8a8";
    return "uci\nposition fen " + shuffle_fen + " moves" + moves + "\n";
}

// The search of that position to a depth, after "uci". At depth 1 the node after h1g1 is the
// horizon, with no capture: its static score is the material, 100 - 700, less 25 for Black's
// pawn on h3 (its endgame table, a pawn on its sixth rank) and 7 for the squares of Black's rook
// along its file: -632. From depth 2 on that node is a repetition and scores 0. One legal root
// move, one node. A root line that repeats the last score is an empty line, then the line
// itself when the depth is new.
std::string Shuffle_Search(int depth) {
    std::string text;
    for (int d = 1; d <= depth; ++d) {
        const std::string line = " depth " + std::to_string(d) + " seldepth 1 score cp " +
                                 (d == 1 ? "-632" : "0") + " nodes 1 pv h1g1 \n";
        text += Currmove_Line("h1g1", 1, d) + (d >= 3 ? "\n" : "") + "info " + line +
                "info  nps N" + line;
    }
    return uci_reply + text + "bestmove h1g1\n";
}

// Tokens that are no limit, or a limit without its number, leave the go without limits: the
// first legal move at once.
INSTANTIATE_TEST_SUITE_P(
    Go, Bad_Input,
    ::testing::Values(
        Bad_Input_Case{"UnknownWords",
                       "position startpos\ngo ponder nodes 5 mate 2 searchmoves e2e4\n",
                       "bestmove b1a3\n"},
        Bad_Input_Case{"KeywordEndsTheLine", "position startpos\ngo depth\n", "bestmove b1a3\n"},
        Bad_Input_Case{"DepthNotANumber", "position startpos\ngo depth x\n", "bestmove b1a3\n"},
        Bad_Input_Case{"DepthWithLowBitsZero", "position startpos\ngo depth 256\n",
                       "bestmove b1a3\n"},
        Bad_Input_Case{"RunTogether", "position startpos\ngodepth 3\n", "bestmove b1a3\n"},
        Bad_Input_Case{"Blanks", "position startpos\ngo     \n", "bestmove b1a3\n"},
        Bad_Input_Case{"CapitalKeyword", "position startpos\ngo Depth 3\n", "bestmove b1a3\n"},
        // 255 is the depth that stands for none given: a go without limits, answered at once,
        // and the stop after it finds no search.
        Bad_Input_Case{"DepthOfNoneThenStop", "position startpos\ngo depth 255\nstop\n",
                       "bestmove b1a3\n"},
        Bad_Input_Case{"RepetitionAfterTheHistoryWrapped", Shuffle_Game() + "go depth 3\n",
                       Shuffle_Search(3)},
        // Read as the largest 32-bit number of milliseconds, about 25 days: no cap ends the
        // search, which runs its 50 iterations. A move time read as 0 would end it after the
        // first, a negative one after the fourth, and -1 would leave the go without limits.
        Bad_Input_Case{"MovetimeBeyondTheNumberRange", Shuffle_Game() + "go movetime 99999999999\n",
                       Shuffle_Search(50)}),
    Name_Of);

// Lines that are no command, and line ends of every kind: only "\n" ends a line, one "\r"
// before it is dropped, and a line is a C string, so a NUL ends the command.
INSTANTIATE_TEST_SUITE_P(
    Lines, Bad_Input,
    ::testing::Values(
        Bad_Input_Case{"Blanks", "   \n", unknown_command},
        Bad_Input_Case{"OverLongBlanks", std::string(70000, ' ') + "\n", unknown_command},
        Bad_Input_Case{"Tab", "\t\n", unknown_command},
        Bad_Input_Case{"ControlBytes", "\x01\x02\x1b[A\x7f\n", unknown_command},
        Bad_Input_Case{"HighBytes", "\xff\xfe\xc3\xa9\n", unknown_command},
        Bad_Input_Case{"NulEndsTheCommand", std::string("isready\0junk\n", 13), ready},
        Bad_Input_Case{"NulInsideTheMoveList",
                       std::string("position startpos moves e2e4 e7") + '\0' + "e5 g1f3\ngo\n",
                       moves_error + "bestmove b8a6\n"},
        // Windows reads a Ctrl-Z (0x1A) in text mode as the end of input: here it is a byte.
        Bad_Input_Case{"CtrlZInALine", "is\x1aready\n\x1a\n", unknown_command + unknown_command},
        Bad_Input_Case{"TwoCarriageReturns", "isready\r\r\n", unknown_command},
        Bad_Input_Case{"CarriageReturnAlone", "\r\n", unknown_command},
        Bad_Input_Case{"CarriageReturnInside", "isready\rquit\n", unknown_command},
        Bad_Input_Case{"EmptyLines", "\n\n", unknown_command + unknown_command},
        Bad_Input_Case{"MixedLineEnds", "isready\r\nisready\n\r\n",
                       ready + ready + unknown_command}),
    Name_Of);

} // namespace
