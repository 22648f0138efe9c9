// Opening names: looked up by position, so that transpositions find their name; the last named
// position of the main line names the game; a set-up start names nothing.
#include <gtest/gtest.h>

#include <sstream>

#include "../../tools/annotate/chess_text.h"
#include "../../tools/annotate/game_annotation.h"
#include "../../tools/annotate/openings.h"
#include "pgn_test_support.h"

namespace {
TEST(Openings, EveryEntryOfTheTableIsFoundByItsOwnMoves) {
    std::istringstream table(OPENING_TABLE_TEXT);
    std::string row;
    int entries = 0;
    while (std::getline(table, row)) {
        // The columns are code, name and moves, parted by tabs. If the first tab is missing,
        // name_at + 1 wraps round to 0 and the second search finds none either, so the one check
        // below covers both.
        const size_t name_at = row.find('\t'), line_at = row.find('\t', name_at + 1);
        ASSERT_NE(line_at, std::string::npos) << row;
        // The heading row begins with the word eco in place of a code and is not counted.
        if (row.compare(0, name_at, "eco") == 0)
            continue;
        ++entries;
        Board_Position p;
        ASSERT_TRUE(Play_San_Line(p, row.substr(line_at + 1))) << row;
        const Opening *opening = Opening_Of(p);
        ASSERT_NE(opening, nullptr) << row;
        // The text before the second tab is code, tab, name, so this compares both at once. Two
        // rows that reach the same position under different names would fail here, as the lookup
        // gives one answer for a position.
        EXPECT_EQ(opening->eco + "\t" + opening->name, row.substr(0, line_at)) << row;
    }
    EXPECT_EQ(entries, 3807) << "the table's README counts its names";
}

// The name after each move of a game read from PGN, as the review finds it.
struct Naming_Case {
    const char *name;
    const char *pgn;
    std::string eco_tag, opening_tag; // the tags added; empty: none
    std::string comment;              // the note after the last named position
    // Counted from 0 in half-moves: 3. d4 is the fifth, so its index is 4.
    size_t comment_after;             // that move's index
};

TEST(Openings, AGameIsNamedByItsLastNamedPosition) {
    // In the third case the named position arises at index 3 and again at index 7, and the later
    // one gets the note. The fourth sets up the usual first position with move number 2, and even
    // that goes unnamed. In the last one the ECO tag alone is enough to keep both tags from being
    // added, while the note is still made.
    const Naming_Case cases[] = {
        {"the Opera game's opening", "1. e4 e5 2. Nf3 d6 3. d4 Bg4 4. dxe5 *", "C41",
         "Philidor Defense", "C41 Philidor Defense", 4},
        {"the same position by another order of moves", "1. Nf3 d6 2. e4 e5 3. d4 Bg4 4. dxe5 *",
         "C41", "Philidor Defense", "C41 Philidor Defense", 4},
        {"a game that leaves the table and comes back to a named position",
         "1. e4 e5 2. Nf3 Nc6 3. Ng1 Nb8 4. Nf3 Nc6 5. h3 *", "C44",
         "King's Knight Opening: Normal Variation", "C44 King's Knight Opening: Normal Variation",
         7},
        {"a game from a set-up position is not named",
         "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 2\"]\n\n2. e4 e5 *", "", "",
         "", 0},
        {"a game's own opening tags are kept", "[ECO \"C20\"]\n\n1. e4 e5 2. Nf3 d6 *", "", "",
         "C41 Philidor Defense", 3},
    };
    for (const Naming_Case &c : cases) {
        SCOPED_TRACE(c.name);
        const pgn_test::Read_Result read = pgn_test::Read_Games(c.pgn);
        ASSERT_EQ(read.games.size(), 1u);
        const Pgn_Game &game = read.games[0];
        ASSERT_TRUE(game.readable) << game.error;
        const Game_Plan plan = Plan_Game(game);
        // No engine runs: the review gets one default answer for each position the plan wants
        // searched, as the names depend on the moves alone.
        const Game_Review review =
            Review_Answers(game, plan, std::vector<Engine_Answer>(plan.searched.size()));
        // Looks at every move, so a name left on an earlier named position fails as well as a
        // missing one.
        for (size_t i = 0; i < review.notes.size(); ++i)
            EXPECT_EQ(review.notes[i].opening,
                      c.comment.empty() || i != c.comment_after ? std::string() : c.comment)
                << "move " << i + 1;
        // These stay empty when the review adds no such tag, which is how the cases write that
        // none is expected.
        std::string eco, opening;
        for (const Pgn_Tag &tag : Review_Tags(game, review, "test")) {
            if (tag.name == "ECO")
                eco = tag.value;
            if (tag.name == "Opening")
                opening = tag.value;
        }
        EXPECT_EQ(eco, c.eco_tag);
        EXPECT_EQ(opening, c.opening_tag);
    }
}
} // namespace
