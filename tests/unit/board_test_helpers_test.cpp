// The shared test helpers that turn positions into text and back: a slip in them would make the
// tests that lean on them compare the wrong positions.
#include <gtest/gtest.h>

#include <string>

#include "board_test_helpers.h"

using namespace board_test;

namespace {

TEST(MirrorFen, MirrorsEveryField) {
    EXPECT_EQ(Mirror_Fen("r3k2r/p1pp1pb1/8/3PN3/1p2P3/8/PPPB1PPP/R3K2R w Kq e6 0 1"),
              "r3k2r/pppb1ppp/8/1P2p3/3pn3/8/P1PP1PB1/R3K2R b Qk e3 0 1");
    // Only the fields that are there.
    EXPECT_EQ(Mirror_Fen("4k3/8/8/8/8/8/8/R3K3 b"), "r3k3/8/8/8/8/8/8/4K3 w");
}

// Positions written in the helpers' own form (rights in KQkq order, counters "0 1"): each one
// read and written back is itself, and mirrored twice is itself.
const char *const written_forms[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1",
    "4k3/8/8/8/Pp4pP/8/8/4K3 b - h3 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R b Qk - 0 1",
};

TEST(FenOf, WritesBackWhatWasRead) {
    for (const char *fen : written_forms)
        EXPECT_EQ(Fen_Of(From_Fen(fen)), fen);
}

TEST(MirrorFen, TwiceGivesThePositionBack) {
    for (const char *fen : written_forms) {
        EXPECT_NE(Mirror_Fen(fen), fen);
        EXPECT_EQ(Mirror_Fen(Mirror_Fen(fen)), fen);
        EXPECT_EQ(Fen_Of(Mirrored(From_Fen(fen))), Mirror_Fen(fen));
    }
}

TEST(SquareIndex, CountsFromA1AlongTheRanks) {
    const struct {
        const char *name;
        int index;
    } cases[] = {{"a1", 0}, {"h1", 7}, {"a2", 8}, {"e4", 28}, {"a8", 56}, {"h8", 63}};
    for (const auto &c : cases)
        EXPECT_EQ(Square_Index(c.name), c.index) << c.name;
}

} // namespace
