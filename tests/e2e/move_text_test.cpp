// Move text in position lines, through the built engine. A move is only accepted when the
// side to move has it, so a later move that needs the earlier ones shows they were played.
#include <gtest/gtest.h>

#include <string>

#include "engine_process.h"

namespace {

const std::string warning = "WARNING ! moves error\n";

struct Text_Case {
    const char *name;
    std::string input;
    std::string output;
};

class MoveText : public ::testing::TestWithParam<Text_Case> {};

TEST_P(MoveText, WarnsExactlyForTextsThatMatchNoMove) {
    const Engine_Run run = Run_Engine(GetParam().input);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, GetParam().output);
    EXPECT_EQ(run.exit_status, 0);
}

const std::string promotion = "position fen 7k/4P3/8/8/8/8/8/4K3 w - - 0 1 moves ";

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveText,
    ::testing::Values(
        Text_Case{"OpeningMoves", "position startpos moves e2e4 e7e5 g1f3 b8c6\n", ""},
        Text_Case{"PawnCannotReachE5", "position startpos moves e2e5\n", warning},
        // The rejected text leaves White to move, so e2e4 and e7e5 still fit.
        Text_Case{"RejectedMoveChangesNothing", "position startpos moves e2e5 e2e4 e7e5\n",
                  warning},
        Text_Case{"NoWhiteMoveFromE7", "position startpos moves e7e5 e2e4\n", warning},
        // The queen moves along the file and then along the diagonal.
        Text_Case{"PromotionWithoutLetterIsQueen", promotion + "e7e8 h8h7 e8e2 h7h8 e2b5\n", ""},
        Text_Case{"PromotionToQueen", promotion + "e7e8q h8h7 e8e2 h7h8 e2b5\n", ""},
        Text_Case{"PromotionToRook", promotion + "e7e8r h8h7 e8e2 h7h8 e2b5\n", warning},
        Text_Case{"PromotionToBishop", promotion + "e7e8b h8h7 e8b5 h7h8 b5e2\n", ""},
        Text_Case{"BishopKeepsOffTheFile", promotion + "e7e8b h8h7 e8e2\n", warning},
        Text_Case{"PromotionToKnight", promotion + "e7e8n h8h7 e8d6\n", ""},
        Text_Case{"KnightKeepsOffTheFile", promotion + "e7e8n h8h7 e8e2\n", warning},
        Text_Case{"CapitalLetterRejected", promotion + "e7e8Q e7e8\n", warning},
        Text_Case{"UnknownLetterRejected", promotion + "e7e8k\n", warning},
        Text_Case{"CaptureThenPromotion",
                  "position fen 3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1 moves e7d8n h8h7 d8f7\n", ""},
        // After castling the rook stands on f1 and the king on g1.
        Text_Case{"CastlingKingSide",
                  "position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1 e8e7 f1f7 e7e8 g1h1\n",
                  ""},
        Text_Case{"CastlingWithoutTheRight",
                  "position fen 4k3/8/8/8/8/8/8/4K2R w - - 0 1 moves e1g1\n", warning},
        Text_Case{"CastlingAsKingTakesRook",
                  "position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1h1\n", warning},
        Text_Case{"BlackCastlingQueenSide",
                  "position fen r3k3/8/8/8/8/8/8/4K3 b q - 0 1 moves e8c8 e1e2 d8d2\n", ""},
        // c7xd6 needs the white pawn that took en passant on d6.
        Text_Case{"WhitePassageCapture", "position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6 c7d6\n",
                  ""},
        Text_Case{"BlackPassageCapture",
                  "position startpos moves a2a3 e7e5 a3a4 e5e4 d2d4 e4d3 c2d3\n", ""},
        Text_Case{"PassageOnlyRightAfterTheDoubleStep",
                  "position startpos moves e2e4 a7a6 e4e5 d7d5 h2h3 a6a5 e5d6\n", warning},
        Text_Case{"LetterAfterPlainMove", "position startpos moves e2e4q e2e4 e7e5\n", warning},
        Text_Case{"LetterAfterKnightMove", "position startpos moves g1f3n\n", warning},
        Text_Case{"ThreeCharacters", "position startpos moves e2e\n", warning},
        Text_Case{"TwoCharacters", "position startpos moves e2\n", warning},
        Text_Case{"OneCharacter", "position startpos moves e\n", warning},
        Text_Case{"LineEndsMidToken", "position startpos moves e2e4 e7\n", warning},
        Text_Case{"FileOffTheBoard", "position startpos moves i2i4\n", warning},
        Text_Case{"RankZero", "position startpos moves e0e4\n", warning},
        Text_Case{"RankNine", "position startpos moves e2e9\n", warning},
        Text_Case{"CapitalSquares", "position startpos moves E2E4\n", warning},
        // Without blanks the walk takes five characters, then the rest.
        Text_Case{"MovesRunTogether", "position startpos moves e2e4e7e5\n", warning + warning},
        Text_Case{"NothingAfterMoves", "position startpos moves \n", ""},
        Text_Case{"TrailingBlanks", "position startpos moves e2e4   \n", ""},
        Text_Case{"EachLineStartsAgain",
                  "position startpos moves e2e4\nposition startpos moves e2e4 e7e5\n", ""}),
    [](const ::testing::TestParamInfo<Text_Case> &info) { return info.param.name; });

} // namespace
