// The PGN writer: the exact export text with the notes in their places, the line rules, and
// output that reads back, in this reader and in pgn-extract, with the same games.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pgn_test_support.h"

using namespace pgn_test;

namespace {

// Fails the calling test unless text holds exactly one game. With none it returns an empty
// Pgn_Game instead of indexing an empty vector, so the caller's own checks still run and report
// what is missing.
Pgn_Game Only_Game(const std::string &text) {
    const Read_Result read = Read_Games(text);
    EXPECT_EQ(read.games.size(), 1u) << text;
    return read.games.empty() ? Pgn_Game() : read.games[0];
}

// A line end closes a line and does not open another: "a\n\nb\n" gives "a", "" and "b", with no
// empty entry after the last.
std::vector<std::string> Lines_Of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// A line that starts like a tag pair: '[', a name, blanks, '"'.
bool Opens_Tag_Pair(const std::string &line) {
    // Starts past the bracket, which the return below checks. For [Event "x"] the name ends at 6
    // and the quote is at 7. For [%clk 0:01:00] the name is empty, so name_end stays 1 and the
    // answer is false.
    size_t i = 1;
    // isalnum is undefined for negative values, and the bytes of UTF-8 text can be negative as
    // plain char, hence the cast.
    while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_'))
        ++i;
    const size_t name_end = i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return !line.empty() && line[0] == '[' && name_end > 1 && i > name_end && i < line.size() &&
           line[i] == '"';
}

TEST(Pgn_Writer, Puts_The_Notes_In_Their_Places) {
    const Pgn_Game game = Only_Game("[Event \"Test\"]\n[White \"A\"]\n[Result \"*\"]\n\n"
                                    "1. e4 { [%clk 0:01:00] } e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# "
                                    "1-0\n");
    // One note per ply: four moves of White and three of Black.
    std::vector<Ply_Note> notes(7);
    // Six evals for seven plies. The last ply gives mate, so its note carries game_over in place
    // of an eval.
    const char *evals[] = {"0.17", "0.20", "0.05", "0.10", "0.00", "#1"};
    for (int i = 0; i < 6; ++i)
        notes[i].eval = evals[i];
    notes[5].nag = 4;
    notes[5].advice = "(0.00 → #1) Blunder. g6 was best.";
    // The better line is given in UCI form and starts from the position before the noted move, so
    // it comes out as (3... g6 4. Qf3 Nf6), numbered like the move it replaces.
    notes[5].line_uci = {"g7g6", "h5f3", "g8f6"};
    notes[6].game_over = "Checkmate.";
    // Result is already among the game's tags, so its value changes from * to 1-0 where it stands.
    // The two new names go after the game's own tags, in the order given.
    const std::string written = Write_Annotated_Game(
        game,
        {{"Annotator", "Zantor 1.0.0, depth 12"}, {"Result", "1-0"}, {"WhiteAccuracy", "93.1"}},
        notes);
    // The eval comes before the comment the game already had. Black's number is repeated after a
    // comment, as in 1... e5, and the mark stands directly after the move, before any comment.
    EXPECT_EQ(written,
              "[Event \"Test\"]\n"
              "[White \"A\"]\n"
              "[Result \"1-0\"]\n"
              "[Annotator \"Zantor 1.0.0, depth 12\"]\n"
              "[WhiteAccuracy \"93.1\"]\n"
              "\n"
              "1. e4 { [%eval 0.17] } { [%clk 0:01:00] } 1... e5 { [%eval 0.20] } 2. Qh5\n"
              "{ [%eval 0.05] } 2... Nc6 { [%eval 0.10] } 3. Bc4 { [%eval 0.00] } 3... Nf6 $4\n"
              "{ [%eval #1] } { (0.00 → #1) Blunder. g6 was best. } (3... g6 4. Qf3 Nf6)\n"
              "4. Qxf7# { Checkmate. } 1-0\n"
              "\n");
}

TEST(Pgn_Writer, Numbers_A_Game_That_Starts_With_Black) {
    const Pgn_Game game =
        Only_Game("[FEN \"4k3/8/8/8/8/8/8/4K2R b K - 0 30\"]\n30... Kd7 31. O-O Ke6 *\n");
    std::vector<Ply_Note> notes(3);
    // The rook's move gives check, and the expected 31. Rh7+ shows that the check sign is worked
    // out from the position, since the UCI text has none.
    notes[0].line_uci = {"e8e7", "h1h7", "e7e6"};
    notes[1].nag = 2;
    // A note's line whose second move is not legal is cut before it.
    notes[2].line_uci = {"d7c6", "h1h8"};
    // Empty fields of a note leave no trace: no note here has an eval or advice, so no comment is
    // written.
    EXPECT_EQ(Write_Annotated_Game(game, {}, notes),
              "[FEN \"4k3/8/8/8/8/8/8/4K2R b K - 0 30\"]\n"
              "\n"
              "30... Kd7 (30... Ke7 31. Rh7+ Ke6) 31. O-O $2 Ke6 (31... Kc6) *\n"
              "\n");
}

TEST(Pgn_Writer, Writes_An_Unreadable_Game_With_Why_And_The_Rest) {
    const std::string text = Data_File("broken.pgn");
    const Read_Result read = Read_Games(text);
    // An assertion that ends the test, because games[0] is used from here on.
    ASSERT_GE(read.games.size(), 1u);
    const std::string written = Write_Unannotated_Game(read.games[0]);
    // The line number is looked up in the sample itself, so lines added above the fault do not
    // break the expected text.
    const std::string line = std::to_string(Line_Of(text, "11. Rg2"));
    // The sound moves stop at 10... Nf6. The reason and the unread rest follow as two comments,
    // and the result stays outside them. Brace comments do not nest in PGN, so the rest may show
    // parentheses but no inner braces.
    EXPECT_EQ(written,
              "[Event \"illegal move\"]\n"
              "[White \"Anderssen, Adolf\"]\n"
              "[Black \"Kieseritzky, Lionel\"]\n"
              "[Result \"1-0\"]\n"
              "\n"
              "1. e4 e5 2. f4 exf4 3. Bc4 Qh4+ 4. Kf1 b5 5. Bxb5 Nf6 6. Nf3 Qh6 7. d3 Nh5\n"
              "8. Nh4 Qg5 9. Nf5 c6 10. g4 Nf6 { Not annotated: illegal move Rg2 (White's move\n"
              "11), input line " +
                  line +
                  ". } { The rest as read: Rg2 ( no rook reaches g2 ) cxb5\n"
                  "(11... h5) 12. h4 } 1-0\n"
                  "\n");
    // Read back, it is a sound game of the moves before the fault.
    const Pgn_Game back = Only_Game(written);
    // The illegal move is now comment text, so nothing is left that would make the game
    // unreadable.
    EXPECT_TRUE(back.readable) << back.error;
    EXPECT_EQ(Uci_Moves(back), Uci_Moves(read.games[0]));
    EXPECT_EQ(back.result, "1-0");
}

// Every sample game, written plainly and with a note on every move, reads back with the same
// main line, tags and result, and writing what was read back gives the same bytes.
TEST(Pgn_Writer, Output_Reads_Back_The_Same) {
    for (const char *file : sample_files) {
        // Naming the member directly in the loop header keeps the whole temporary Read_Result
        // alive until the loop ends.
        for (const Pgn_Game &game : Read_Games(Data_File(file)).games) {
            SCOPED_TRACE(std::string(file) + " game " + std::to_string(game.number));
            std::vector<Ply_Note> notes(game.moves.size());
            for (size_t i = 0; i < notes.size(); ++i) {
                // Plies 0, 3, 6 and so on get the pawn score, the others the mate score; plies 1,
                // 5, 9 and so on also get a mark and advice. The different periods mix the kinds
                // of note.
                notes[i].eval = i % 3 == 0 ? "-1.25" : "#-4";
                notes[i].nag = i % 4 == 1 ? 6 : 0;
                notes[i].advice = i % 4 == 1 ? "(0.25 → -1.30) Inaccuracy. Nf3 was best." : "";
                // The game's own next moves make a line that is legal from before the move.
                for (size_t k = i; k < game.moves.size() && k < i + 3; ++k)
                    notes[i].line_uci.push_back(game.moves[k].uci);
            }
            const std::string plain =
                game.readable ? Write_Annotated_Game(game, {}, {}) : Write_Unannotated_Game(game);
            const std::string annotated =
                Write_Annotated_Game(game, {{"Annotator", "Zantor"}}, notes);
            // Pointers, because a list of strings would copy both texts.
            for (const std::string *written : {&plain, &annotated}) {
                const Pgn_Game back = Only_Game(*written);
                // Only a fault in the tags is still there after the writing.
                EXPECT_EQ(back.readable, game.error.rfind("bad FEN", 0) != 0) << back.error;
                EXPECT_EQ(Uci_Moves(back), Uci_Moves(game));
                EXPECT_EQ(back.result, game.result);
                EXPECT_EQ(back.start_fen, game.start_fen);
                // The annotated text has the Annotator tag as well, so it may hold more tags. The
                // comparison below indexes by the game's own count.
                ASSERT_GE(back.tags.size(), game.tags.size());
                for (size_t t = 0; t < game.tags.size(); ++t)
                    EXPECT_EQ(back.tags[t].value, game.tags[t].value);
                // A game still at fault would get its reason a second time.
                if (back.readable) {
                    // Nothing is passed in this time: the earlier notes are now the game's own
                    // comments, marks and variations, and Annotator is one of its tags.
                    EXPECT_EQ(Write_Annotated_Game(back, {}, {}), *written);
                }
            }
            const Pgn_Game back = Only_Game(annotated);
            // The eval has to be the first comment of the move, with one blank kept inside each
            // brace. at() throws if the move has no comment.
            for (size_t i = 0; i < back.moves.size(); ++i)
                ASSERT_EQ(back.moves[i].comments.at(0), " [%eval " + notes[i].eval + "] ");
        }
    }
}

// No line is wider than 79 columns unless it holds one word alone; no line the writer starts
// inside a comment reads as an escape line or a tag pair, or loses a byte-order mark.
TEST(Pgn_Writer, Keeps_Lines_Narrow_And_Comment_Text_Inside_Comments) {
    // Longer than a whole line, so it must end up on a line of its own.
    const std::string long_word(100, 'w');
    // Holds words that would change meaning at the start of a line: a percent sign, tag pairs, and
    // both of these behind a byte-order mark.
    const std::string comment =
        "a " + long_word + " then % not an escape and [Event \"not a tag\"] nor ; this " +
        std::string(30, 'x') + " [Site \"x\"] %x \xEF\xBB\xBF[Round \"1\"] \xEF\xBB\xBF%y";
    // The knights go out and come back, so the same four moves stay legal in all twelve rounds.
    // The first copy of the comment belongs to 1... e5.
    std::string text = "1. e4 e5";
    for (int i = 0; i < 12; ++i)
        text += " { " + comment + " } 2. Nf3 Nc6 3. Ng1 Nb8 ";
    Pgn_Game game = Only_Game(text + "*\n");
    ASSERT_TRUE(game.readable) << game.error;
    // Added to the game directly, since a brace comment read from text cannot contain a closing
    // brace.
    game.moves[0].comments.push_back("with {braces}");
    // Words that would start many lines.
    std::string marks;
    for (int i = 0; i < 40; ++i)
        marks += i % 2 == 0 ? "\xEF\xBB\xBF[Round \"1\"] " : "%z ";
    game.moves[0].comments.push_back(marks);
    const std::string written = Write_Annotated_Game(game, {}, {});
    EXPECT_NE(written.find("{ with (braces) }"), std::string::npos);
    for (const std::string &line : Lines_Of(written)) {
        if (line.size() > 79) {
            // One leading blank is allowed for; any other blank means the line could have been
            // broken there.
            EXPECT_EQ(line.find(' ', line[0] == ' ' ? 1 : 0), std::string::npos) << line;
        }
        // The blank line after the tags passes too: index 0 of an empty string gives a zero
        // character.
        EXPECT_NE(line[0], '%') << line;
        EXPECT_NE(line.compare(0, 3, "\xEF\xBB\xBF"), 0) << line;
        EXPECT_FALSE(Opens_Tag_Pair(line)) << line;
    }
    const Pgn_Game back = Only_Game(written);
    ASSERT_TRUE(back.readable) << back.error;
    ASSERT_EQ(back.moves.size(), game.moves.size());
    // The words stay, with one blank between.
    std::istringstream words(back.moves[1].comments.at(0));
    std::string word, joined;
    while (words >> word)
        joined += (joined.empty() ? "" : " ") + word;
    // The original has single blanks throughout, so joining the words again restores it exactly,
    // whatever line breaks the writer put in.
    EXPECT_EQ(joined, comment);
}

TEST(Pgn_Writer, Tag_Values_Are_Escaped) {
    Pgn_Game game = Only_Game("1. e4 *\n");
    // A quote and a backslash each get a backslash in front, while the tab becomes a blank.
    // Reading back undoes the escapes but cannot bring back the tab.
    const std::string value = "a \"quoted\" \\ name\twith a tab";
    const std::string written = Write_Annotated_Game(game, {{"Event", value}}, {});
    EXPECT_EQ(written.substr(0, written.find('\n')),
              "[Event \"a \\\"quoted\\\" \\\\ name with a tab\"]");
    const Pgn_Game back = Only_Game(written);
    ASSERT_EQ(back.tags.size(), 1u);
    EXPECT_EQ(back.tags[0].value, "a \"quoted\" \\ name with a tab");
}

// pgn-extract, a reader of its own, finds the same moves in what the writer writes.
std::string Find_Pgn_Extract() {
    std::vector<std::string> dirs;
    // getenv gives null when PATH is not set; the fixed directory below is then the only one
    // tried.
    if (const char *path = std::getenv("PATH")) {
        std::stringstream in(path);
        std::string dir;
        while (std::getline(in, dir, ':'))
            dirs.push_back(dir);
    }
    dirs.push_back("/usr/games"); // where Debian puts it
    for (const std::string &dir : dirs) {
        const std::string candidate = dir + "/pgn-extract";
        // Being open to reading counts as found, and the first directory in PATH order wins.
        if (std::ifstream(candidate).good())
            return candidate;
    }
    return "";
}

TEST(Pgn_Writer, Pgn_Extract_Reads_The_Same_Moves) {
    const std::string pgn_extract = Find_Pgn_Extract();
    ASSERT_FALSE(pgn_extract.empty())
        << "pgn-extract is missing: tests/install_packages.sh installs it";
    std::string written;
    // One line per written game: its moves in UCI form, then the result, as in "e2e4 e7e5 1-0". A
    // readable game is written twice, plain and annotated, so its line is added twice.
    std::vector<std::string> expected;
    for (const char *file : sample_files) {
        for (const Pgn_Game &game : Read_Games(Data_File(file)).games) {
            std::vector<Ply_Note> notes(game.moves.size());
            for (size_t i = 0; i < notes.size(); ++i) {
                notes[i].eval = "0.30";
                notes[i].nag = 2;
                notes[i].advice = "(0.90 → 0.30) Mistake. Best was elsewhere.";
                for (size_t k = i; k < game.moves.size() && k < i + 4; ++k)
                    notes[i].line_uci.push_back(game.moves[k].uci);
            }
            std::string moves;
            for (const std::string &uci : Uci_Moves(game))
                moves += uci + " ";
            moves += game.result;
            written +=
                game.readable ? Write_Annotated_Game(game, {}, {}) : Write_Unannotated_Game(game);
            expected.push_back(moves);
            if (game.readable) {
                written += Write_Annotated_Game(game, {{"Annotator", "Zantor"}}, notes);
                expected.push_back(moves);
            }
        }
    }
    const std::string dir = ::testing::TempDir();
    const std::string in = dir + "zantor-pgn-extract-in.pgn",
                      out = dir + "zantor-pgn-extract-out.pgn",
                      err = dir + "zantor-pgn-extract-err.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(in, std::ios::binary) << written;
    // Variations and comments are dropped so that just the main line remains. The wide -w setting
    // keeps the moves of a game on one line, which the loop over the output relies on. The quotes
    // guard against blanks in the paths.
    const std::string command = "\"" + pgn_extract +
                                "\" -s -Wuci --novars --nocomments -w1000 -o\"" + out + "\" \"" +
                                in + "\" 2>\"" + err + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream errors(err);
    // The extra parentheses around the first iterator are needed: without them this would declare
    // a function.
    const std::string error_text((std::istreambuf_iterator<char>(errors)),
                                 std::istreambuf_iterator<char>());
    // A zero exit status is not enough; any message on the error stream fails the test as well.
    EXPECT_EQ(error_text, "");
    std::ifstream extracted(out);
    std::vector<std::string> found;
    std::string line;
    // Skips tag pairs and blank lines, so what is left is the move text. Comparing the whole
    // vectors then checks the order and number of games too.
    while (std::getline(extracted, line))
        if (!line.empty() && line[0] != '[')
            found.push_back(line);
    EXPECT_EQ(found, expected);
}

} // namespace
