// The position command: the record it sets up and the key history of the game line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board_test_helpers.h"
#include "search/search_state.h"

using namespace board_test;

namespace {

constexpr const char *initial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Runs one position line; returns what it wrote.
std::string Position(Board_Position &p, const std::string &line) {
    // The keys recorded by the command are compared with keys from Key_Of, so both sides need the
    // hash keys ready before the line runs.
    Ensure_Hash_Keys();
    return Capture_Stdout([&] { Uci_Position(p, line.c_str()); });
}

// Gives the expected key of a position by setting it up straight from its FEN, so keys reached by
// playing moves are checked against keys built without those moves.
uint64_t Key_Of(const std::string &fen) {
    Ensure_Hash_Keys();
    return From_Fen(fen).hash_key;
}

// A history slot that holds no game key must hold its own index. After three moves slots 0 to 3
// are real keys, and slot 4 must read 4, slot 5 must read 5, and so on to the end of the array.
void Expect_Fillers_From(int first) {
    for (int i = first; i < GAME_KEYS_SIZE; ++i)
        ASSERT_EQ(game_keys[i], static_cast<uint64_t>(i)) << i;
}

TEST(PositionCommand, AnyWordWithoutFenGivesTheInitialPosition) {
    for (const char *line : {"position startpos", "position whatever", "position startpos "}) {
        SCOPED_TRACE(line);
        Board_Position p;
        Clear_Position(p);
        // Leaves Black's bare-king game with one move played and no castling rights in the record
        // and the history, so the next line has to overwrite all of it.
        Position(p, "position fen 4k3/8/8/8/8/8/8/4K3 b - - 0 1 moves e8d8");
        EXPECT_EQ(Position(p, line), "");
        const Board_Position expected = From_Fen(initial);
        EXPECT_EQ(p.all_white_piece, expected.all_white_piece);
        EXPECT_EQ(p.all_black_piece, expected.all_black_piece);
        EXPECT_EQ(p.colour_move, 1);
        EXPECT_EQ(p.castling_K + p.castling_Q + p.castling_k + p.castling_q, 4);
        EXPECT_EQ(p.taking_passage_yes, 0);
        EXPECT_EQ(p.hash_key, expected.hash_key);
        EXPECT_EQ(game_move_count, 0);
        EXPECT_EQ(game_keys[0], expected.hash_key);
        Expect_Fillers_From(1);
    }
}

TEST(PositionCommand, ThreeMovesRecordFourKeys) {
    Board_Position p;
    Clear_Position(p);
    EXPECT_EQ(Position(p, "position startpos moves e2e4 e7e5 g1f3"), "");
    EXPECT_EQ(game_move_count, 3);
    EXPECT_EQ(game_keys[0], Key_Of(initial));
    // After a double step the expected FEN names the square passed over, here e3 and then e6. The
    // knight move that follows clears it again.
    EXPECT_EQ(game_keys[1], Key_Of("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    EXPECT_EQ(game_keys[2],
              Key_Of("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"));
    const uint64_t last = Key_Of("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    EXPECT_EQ(game_keys[3], last);
    EXPECT_EQ(p.hash_key, last);
    Expect_Fillers_From(4);
}

TEST(PositionCommand, FenAndMovesAnywhereInTheLine) {
    Board_Position p;
    Clear_Position(p);
    EXPECT_EQ(Position(p, "position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 moves e2e4 e8d8"), "");
    EXPECT_EQ(game_move_count, 2);
    EXPECT_EQ(p.hash_key, Key_Of("3k4/8/8/8/4P3/8/8/4K3 w - - 0 2"));
    // The middle key belongs to the position after e2e4 alone, with Black to move and e3 open.
    EXPECT_EQ(game_keys[1], Key_Of("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1"));
}

// A move that is not found still counts, and its position's key is recorded twice.
TEST(PositionCommand, UnknownMoveStillAdvancesTheCount) {
    Board_Position p;
    Clear_Position(p);
    EXPECT_EQ(Position(p, "position startpos moves e2e5 e2e4"), "WARNING ! moves error\n");
    EXPECT_EQ(game_move_count, 2);
    EXPECT_EQ(game_keys[0], Key_Of(initial));
    // e2e5 leaves the board as it was, so slot 1 repeats slot 0 and White is still to move when
    // e2e4 is played into slot 2.
    EXPECT_EQ(game_keys[1], game_keys[0]);
    EXPECT_EQ(game_keys[2], Key_Of("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    Expect_Fillers_From(3);
}

TEST(PositionCommand, PromotionLetterPicksThePiece) {
    const char *fen = "position fen 7k/4P3/8/8/8/8/8/4K3 w - - 0 1 moves ";
    // A move without a letter must give the same piece as the letter q, kind 5.
    for (const auto &[move, kind] : {std::pair<const char *, int>{"e7e8", 5},
                                     {"e7e8q", 5},
                                     {"e7e8r", 4},
                                     {"e7e8b", 3},
                                     {"e7e8n", 2}}) {
        SCOPED_TRACE(move);
        Board_Position p;
        Clear_Position(p);
        EXPECT_EQ(Position(p, std::string(fen) + move), "");
        // Squares count from a1 as 0, rank by rank, so e8 is 7 * 8 + 4 = 60.
        EXPECT_EQ(p.white_name_from_coord[60], kind);
        EXPECT_EQ(p.white_piece[1], 0u);
        EXPECT_EQ(p.colour_move, 0);
    }
}

// The command never sets the material sums or the scratch set (quiet moves leave them).
TEST(PositionCommand, LeavesMaterialAndScratchAlone) {
    Board_Position p;
    Clear_Position(p);
    p.value_white_material = 123;
    p.value_black_material = 456;
    p.saved_opponent_piece = 789;
    Position(p, "position startpos moves e2e4 d7d5 g1f3");
    EXPECT_EQ(p.value_white_material, 123);
    EXPECT_EQ(p.value_black_material, 456);
    EXPECT_EQ(p.saved_opponent_piece, 789u);
}

TEST(PositionCommand, NewLineReplacesTheHistory) {
    Board_Position p;
    Clear_Position(p);
    // Fills slots 0 to 4. The second line records only slot 0, so slots 1 to 4 must go back to
    // their fillers.
    Position(p, "position startpos moves e2e4 e7e5 g1f3 b8c6");
    Position(p, "position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(game_move_count, 0);
    EXPECT_EQ(game_keys[0], Key_Of("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
    Expect_Fillers_From(1);
}

// Knights out and back: the position repeats every four plies. However long the game, the
// current key sits at game_move_count, inside the history, with its repetitions four and
// eight plies back.
TEST(PositionCommand, GameLongerThanTheHistory) {
    const char *cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int plies : {255, 256, 999, 1000, 1001, 1100, 2003}) {
        SCOPED_TRACE(plies);
        std::string line = "position startpos moves";
        for (int i = 0; i < plies; ++i)
            line += std::string(" ") + cycle[i % 4];
        Board_Position p;
        Clear_Position(p);
        EXPECT_EQ(Position(p, line), "");
        // These two bounds keep the indexes below, from the count down to eight before it, inside
        // the array. A failure ends the test before they are used.
        ASSERT_LT(game_move_count, GAME_KEYS_SIZE);
        ASSERT_GE(game_move_count, 8);
        EXPECT_EQ(game_keys[game_move_count], p.hash_key);
        EXPECT_EQ(game_keys[game_move_count - 4], p.hash_key);
        EXPECT_EQ(game_keys[game_move_count - 8], p.hash_key);
        for (int back = 1; back < 4; ++back)
            EXPECT_NE(game_keys[game_move_count - back], p.hash_key) << back;
        // The board itself went round whole cycles plus the rest.
        Board_Position expected = From_Fen(initial);
        // Whole cycles return to the initial position, so only the remainder is replayed: 2003
        // plies are 500 cycles and 3 moves.
        for (int i = 0; i < plies % 4; ++i) {
            const Move_List list = Generate(expected);
            Undo_Record undo;
            Make(expected, list, Find(list, cycle[i]), undo);
        }
        // The key is rebuilt from the final board, so the expected value does not depend on the
        // replay having kept it up to date.
        Hash_Key_From_Scratch(expected);
        EXPECT_EQ(p.hash_key, expected.hash_key);
        // Below the history's size the count must equal the plies played. Longer games are held
        // only to the bounds and repetitions checked above.
        if (plies < GAME_KEYS_SIZE) {
            EXPECT_EQ(game_move_count, plies);
        }
        Expect_Fillers_From(game_move_count + 1);
    }
}

} // namespace
