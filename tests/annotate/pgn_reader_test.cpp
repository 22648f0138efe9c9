// The PGN reader: what it keeps of real games, how it passes over a broken one to the next,
// what it refuses as no PGN, and its limits on hostile input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tools/annotate/chess_text.h"
#include "pgn_test_support.h"

using namespace pgn_test;

namespace {

std::string Tag(const Pgn_Game &game, const std::string &name) {
    for (const Pgn_Tag &tag : game.tags)
        if (tag.name == name)
            return tag.value;
    return "<none>";
}

TEST(Pgn_Reader, Reads_The_Classic_Games) {
    const Read_Result read = Read_Games(Data_File("classics.pgn"));
    // plies counts half-moves: 33 means that White made the 17th and last move. The first move is
    // checked by its coordinates and the last by its SAN.
    const struct {
        const char *white;
        const char *site;
        const char *result;
        size_t plies;
        const char *first_uci;
        const char *last_san;
    } expected[] = {
        {"Morphy, Paul", "Paris FRA", "1-0", 33, "e2e4", "Rd8#"},
        {"Anderssen, Adolf", "London ENG", "1-0", 45, "e2e4", "Be7#"},
        {"Anderssen, Adolf", "Berlin GER", "1-0", 47, "e2e4", "Bxe7#"},
        {"Rotlewi, Georg", "Łódź RUE", "0-1", 50, "d2d4", "Rh3"},
        {"Réti, Richard", "?", "1/2-1/2", 11, "h8g7", "Kxh2"},
        {"Tester, Åsa", "?", "*", 10, "e2e4", "Be7"},
    };
    EXPECT_FALSE(read.not_pgn);
    // Has to stop the test, because the loop uses the index of a game for expected as well.
    ASSERT_EQ(read.games.size(), std::size(expected));
    for (size_t i = 0; i < read.games.size(); ++i) {
        const Pgn_Game &g = read.games[i];
        SCOPED_TRACE(expected[i].white);
        EXPECT_TRUE(g.readable) << g.error;
        EXPECT_EQ(g.number, static_cast<long>(i + 1));
        EXPECT_EQ(Tag(g, "White"), expected[i].white);
        EXPECT_EQ(Tag(g, "Site"), expected[i].site);
        EXPECT_EQ(g.result, expected[i].result);
        // Has to stop the test too: front and back below need at least one move.
        ASSERT_EQ(g.moves.size(), expected[i].plies);
        EXPECT_EQ(g.moves.front().uci, expected[i].first_uci);
        EXPECT_EQ(g.moves.back().san, expected[i].last_san);
    }
    const std::string text = Data_File("classics.pgn");
    // A game's first line is that of its first tag, counted from 1 through the whole input and not
    // from the game before.
    EXPECT_EQ(read.games[0].first_line, Line_Of(text, "[Event \"Paris\"]"));
    EXPECT_EQ(read.games[5].first_line, Line_Of(text, "[Event \"Zantor test"));
}

TEST(Pgn_Reader, Keeps_Comments_Nags_And_Variations_Where_They_Stand) {
    const Read_Result read = Read_Games(Data_File("classics.pgn"));
    ASSERT_EQ(read.games.size(), 6u);
    const Pgn_Game &opera = read.games[0];
    EXPECT_EQ(opera.leading_comments,
              std::vector<std::string>{" The Opera game, played in a box at the opera. "});
    // White's move n has index 2n - 2 and Black's 2n - 1, so 5 is Black's third move and 30 is
    // White's sixteenth.
    EXPECT_EQ(opera.moves[5].san, "Bg4");
    EXPECT_EQ(opera.moves[5].nags, std::vector<int>{6}); // "?!" on the move
    EXPECT_EQ(opera.moves[17].san, "b5");
    // A variation is kept as its text without the outer brackets. The variation and the $5 inside
    // it stay as written and do not become entries of their own.
    EXPECT_EQ(opera.moves[17].variations,
              std::vector<std::string>{"9... Qb4 10. Qxb4 Bxb4 (10... Nbd7 $5) 11. Bxf6 gxf6"});
    EXPECT_EQ(opera.moves[30].san, "Qb8+");
    EXPECT_EQ(opera.moves[30].nags, std::vector<int>{3});
    EXPECT_EQ(opera.moves[30].comments,
              std::vector<std::string>{" A queen sacrifice to open the d-file. "});
    EXPECT_EQ(opera.moves[22].san, "O-O-O");
    // Castling is held as the king's own step, from e1 to c1.
    EXPECT_EQ(opera.moves[22].uci, "e1c1");

    const Pgn_Game &immortal = read.games[1];
    EXPECT_EQ(immortal.moves[34].san, "Bd6");
    EXPECT_EQ(immortal.moves[34].nags, std::vector<int>{1});
    // Comments keep the blanks just inside their braces, so this one starts with a blank and ends
    // without one.
    EXPECT_EQ(immortal.moves[34].comments,
              std::vector<std::string>{" the Immortal game: both rooks are given up"});

    const Pgn_Game &study = read.games[4];
    // A game with a FEN tag keeps that position as its start, and its moves are read from there.
    EXPECT_FALSE(study.standard_start);
    EXPECT_EQ(study.start_fen, "7K/8/k1P5/7p/8/8/8/8 w - - 0 1");
    EXPECT_EQ(study.moves[3].variations,
              std::vector<std::string>{"2... h3 3. Ke7 h2 4. c7 Kb7 5. Kd7"});

    // Clock commands stay in their comments; the escape line between two moves is passed over.
    const Pgn_Game &server = read.games[5];
    EXPECT_TRUE(server.standard_start);
    // A game without a FEN tag still has start_fen filled in, so that callers need not treat it
    // apart.
    EXPECT_EQ(server.start_fen, STANDARD_START_FEN);
    EXPECT_EQ(server.moves[0].comments, std::vector<std::string>{" [%clk 0:05:00] "});
    EXPECT_EQ(server.moves[7].san, "Nf6");
    EXPECT_EQ(server.moves[7].nags, std::vector<int>{14});
    EXPECT_EQ(server.moves[8].comments, std::vector<std::string>{" [%clk 0:04:50] Castles. "});
}

// A BOM and CR LF or lone CR line ends read as the same games as plain LF text.
TEST(Pgn_Reader, Reads_Any_Line_End_And_A_Byte_Order_Mark) {
    const std::string crlf = Data_File("crlf_bom.pgn");
    // Makes sure that the sample still begins with the mark; without it the loop below would cut
    // off three bytes of the first game.
    ASSERT_EQ(crlf.compare(0, 3, "\xEF\xBB\xBF"), 0);
    // The other two texts are made from the same bytes: lf drops the mark and each CR, and cr then
    // turns the LFs that are left into CRs.
    std::string lf, cr;
    for (size_t i = 3; i < crlf.size(); ++i)
        if (crlf[i] != '\r')
            lf += crlf[i];
    for (char c : lf)
        cr += c == '\n' ? '\r' : c;
    const Read_Result from_crlf = Read_Games(crlf), from_lf = Read_Games(lf),
                      from_cr = Read_Games(cr);
    ASSERT_EQ(from_crlf.games.size(), 2u);
    for (const Read_Result *other : {&from_lf, &from_cr}) {
        ASSERT_EQ(other->games.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            const Pgn_Game &a = from_crlf.games[i], &b = other->games[i];
            EXPECT_TRUE(a.readable && b.readable) << a.error << b.error;
            // Line numbers agree only if CR LF counts as one line end and a lone CR as one too.
            EXPECT_EQ(a.first_line, b.first_line);
            EXPECT_EQ(a.tags.size(), b.tags.size());
            // A mark left in the text would spoil the first tag, so its name is looked at by
            // itself.
            EXPECT_EQ(a.tags.front().name, "Event");
            EXPECT_EQ(Tag(a, "White"), Tag(b, "White"));
            EXPECT_EQ(Uci_Moves(a), Uci_Moves(b));
            EXPECT_EQ(a.result, b.result);
        }
    }
    const Pgn_Game &legall = from_crlf.games[0];
    EXPECT_EQ(Tag(legall, "White"), "Legall de Kermeur, François");
    EXPECT_EQ(legall.moves[8].comments, std::vector<std::string>{" The pinned knight moves. "});
    EXPECT_EQ(legall.moves.back().san, "Nd5#");
    EXPECT_EQ(from_crlf.games[1].first_line, Line_Of(lf, "the fool's mate"));
}

// Each broken game comes back with what was read before its fault and the rest as read; the
// games after it are read as if it were not there.
TEST(Pgn_Reader, Passes_Over_Broken_Games_To_The_Next) {
    const std::string text = Data_File("broken.pgn");
    const Read_Result read = Read_Games(text);
    // In the first game the fault is White's move 11, so 20 half-moves were read before it. The
    // unread text starts at the word at fault and runs up to the result, which is kept by itself.
    // A comment or variation that is never closed swallows the moves behind it, yet the game's
    // result is still found.
    const struct {
        const char *error;   // empty: readable
        const char *at_line; // marker of the error's line
        size_t plies;
        const char *unread;
        const char *result;
    } expected[] = {
        {"illegal move Rg2 (White's move 11)", "11. Rg2", 20,
         "Rg2 { no rook reaches g2 } cxb5 (11... h5) 12. h4", "1-0"},
        {"ambiguous move Nd2 (White's move 3)", "3. Nd2", 4, "Nd2 e6", "*"},
        {"", "", 13, "", "1-0"},
        {"a comment not closed", "{ this comment", 3,
         "{ this comment is never closed\n2... Nc6 3. Bb5 1/2-1/2", "1/2-1/2"},
        {"", "", 4, "", "0-1"},
        {"a variation not closed", "(2. f4", 3, "(2. f4 exf4 3. Bc4 3. Bb5 1-0", "1-0"},
        {"not a move: garbage@here (Black's move 2)", "garbage@here", 3, "garbage@here e5", "0-1"},
        {"not a move: This (White's move 1)", "not PGN at all", 0, "This line is not PGN at all.",
         "*"},
        {"bad FEN tag: White has no king", "[FEN \"8/8", 0, "1. e4", "*"},
        {"the game ends without a result", "1. e4 c5 2. Nf3", 3, "", "1-0"},
        {"", "", 2, "", "*"},
        {"illegal move Nc (White's move 3)", "3. Nc", 4, "Nc", "*"},
    };
    EXPECT_FALSE(read.not_pgn);
    // A count that is off by one would mean that a fault ran on into the next game or split its
    // own, so nothing below is looked at then.
    ASSERT_EQ(read.games.size(), std::size(expected));
    for (size_t i = 0; i < read.games.size(); ++i) {
        const Pgn_Game &g = read.games[i];
        SCOPED_TRACE("game " + std::to_string(i + 1) + ": " + Tag(g, "Event"));
        EXPECT_EQ(g.number, static_cast<long>(i + 1));
        // A game is readable exactly when no error is expected of it.
        EXPECT_EQ(g.readable, expected[i].error[0] == '\0');
        EXPECT_EQ(g.error, expected[i].error);
        EXPECT_EQ(g.moves.size(), expected[i].plies);
        EXPECT_EQ(g.unread_text, expected[i].unread);
        EXPECT_EQ(g.result, expected[i].result);
        // Readable games have an empty marker, so the line of the fault is looked up for the
        // others alone.
        if (!g.readable) {
            const long line = Line_Of(text, expected[i].at_line);
            EXPECT_EQ(g.error_line, line);
            std::istringstream lines(text);
            std::string line_text;
            // Lines count from 1, so after as many reads as the line's number line_text holds that
            // line. The error must quote it whole, not just the word at fault.
            for (long n = 0; n < line; ++n)
                std::getline(lines, line_text);
            EXPECT_EQ(g.error_text, line_text);
        }
    }
}

// moves and nags are flat strings with one entry for each half-move, so a shift between the two
// shows at once.
struct Movetext_Case {
    const char *name;
    const char *text;
    const char *moves; // coordinate moves, one blank between
    const char *nags;  // each move's NAGs, "-" for none
};

TEST(Pgn_Reader, Reads_Movetext_As_Programs_Write_It) {
    const Movetext_Case cases[] = {
        {"numbers glued to moves", "1.e4 e5 2.Nf3 1...Nc6 *", "e2e4 e7e5 g1f3 b8c6", "- - - -"},
        {"numbers without dots and lone dots", "1 e4 ... e5 2 . Nf3 *", "e2e4 e7e5 g1f3", "- - -"},
        {"marks on moves and apart", "1. e4! e5?? 2. Nf3 !? $14 Nc6 $1 $2 *", "e2e4 e7e5 g1f3 b8c6",
         "1 4 5,14 1,2"},
        {"evaluation glyphs", "1. e4 += e5 = 2. d4 +- *", "e2e4 e7e5 d2d4", "14 10 18"},
        {"castling written with zeros", "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 Nf6 *",
         "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6", "- - - - - - - -"},
        {"en passant written out", "1. e4 Nf6 2. e5 d5 3. exd6 e.p. *", "e2e4 g8f6 e4e5 d7d5 e5d6",
         "- - - - -"},
        {"promotion without =", "[FEN \"8/4P1k1/8/8/8/8/8/4K3 w - - 0 1\"]\n1. e8Q Kf6 *",
         "e7e8q g7f6", "- -"},
        {"black first from a FEN", "[FEN \"4k3/8/8/8/8/8/8/4K2R b K - 0 30\"]\n30... Kd7 31. O-O *",
         "e8d7 e1g1", "- -"},
        {"comments of both kinds", "1. e4 ; to the end of the line\n{ e5\n} e5 {a}{b} *",
         "e2e4 e7e5", "- -"},
    };
    for (const Movetext_Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Read_Result read = Read_Games(c.text);
        ASSERT_EQ(read.games.size(), 1u);
        const Pgn_Game &g = read.games[0];
        EXPECT_TRUE(g.readable) << g.error;
        std::string moves, nags;
        // Builds the same two strings from the game: blanks between moves, commas between the NAGs
        // of one move, and a dash for a move without any.
        for (const Pgn_Move &m : g.moves) {
            moves += (moves.empty() ? "" : " ") + m.uci;
            std::string these;
            for (int nag : m.nags)
                these += (these.empty() ? "" : ",") + std::to_string(nag);
            nags += (nags.empty() ? "" : " ") + (these.empty() ? std::string("-") : these);
        }
        EXPECT_EQ(moves, c.moves);
        EXPECT_EQ(nags, c.nags);
    }
    // Picks the last case by its place, so a new case has to go after it or this index must
    // change.
    const Read_Result both = Read_Games(cases[8].text);
    ASSERT_EQ(both.games.size(), 1u);
    // The comment after a semicolon ends before its line end, while one in braces keeps the line
    // end inside it. The e5 in the braces is text and not a move, which is why Black's e5 still
    // follows.
    EXPECT_EQ(both.games[0].moves[0].comments,
              (std::vector<std::string>{" to the end of the line", " e5\n"}));
    EXPECT_EQ(both.games[0].moves[1].comments, (std::vector<std::string>{"a", "b"}));
}

TEST(Pgn_Reader, Tags_Keep_Their_Order_Escapes_And_Refusals) {
    const Read_Result read = Read_Games(
        "[Event \"A \\\"quoted\\\" name \\\\ here\"] [Site \"x\"]\n[Round \"\"]\n\n1. e4 *\n"
        "[Event \"960\"]\n[Variant \"Chess960\"]\n\n1. e4 *\n"
        "[Event \"broken\n1. e4 *\n"
        "[Event \"after\"]\n1. d4 *\n");
    ASSERT_EQ(read.games.size(), 4u);
    const Pgn_Game &g = read.games[0];
    // Two tags on one line are two tags, and the empty Round is kept like the others.
    ASSERT_EQ(g.tags.size(), 3u);
    EXPECT_EQ(g.tags[0].name, "Event");
    EXPECT_EQ(g.tags[0].value, "A \"quoted\" name \\ here");
    EXPECT_EQ(g.tags[1].name, "Site");
    EXPECT_EQ(g.tags[2].value, "");
    EXPECT_FALSE(read.games[1].readable);
    // The moves of a variant may look like those of standard chess, as 1. e4 does here, so the
    // game is refused for its tag and its moves are left as unread text.
    EXPECT_EQ(read.games[1].error, "the variant Chess960 is not played");
    EXPECT_EQ(read.games[1].error_line, 6);
    EXPECT_EQ(read.games[1].unread_text, "1. e4");
    EXPECT_FALSE(read.games[2].readable);
    // The missing quote costs this game alone: the next tag on a line of its own starts a fresh
    // one.
    EXPECT_EQ(read.games[2].error, "a tag value without its closing quote");
    EXPECT_EQ(read.games[2].error_line, 9);
    EXPECT_TRUE(read.games[3].readable);
    EXPECT_EQ(Uci_Moves(read.games[3]), std::vector<std::string>{"d2d4"});
}

// A tag name does not repeat within a game: a tag section with no moves, then a blank line and
// another game's tags, is a game cut short, reported and kept apart from the next. Tags parted by
// a blank line, with no name repeated, are still one game's, and so are a game's own tags that
// repeat a name with no blank line between (as some programs write them): kept as read.
TEST(Pgn_Reader, A_Repeated_Tag_Name_After_A_Blank_Line_Opens_The_Next_Game) {
    const Read_Result read = Read_Games("[Event \"cut\"]\n[Result \"1-0\"]\n\n"
                                        "[Event \"next\"]\n\n[Site \"here\"]\n1. e4 *\n"
                                        "[Event \"twice\"]\n[Event \"again\"]\n1. d4 *\n");
    ASSERT_EQ(read.games.size(), 3u);
    const Pgn_Game &cut = read.games[0], &next = read.games[1];
    EXPECT_FALSE(cut.readable);
    EXPECT_EQ(cut.error, "the game ends without a result");
    EXPECT_EQ(cut.error_line, 2);
    EXPECT_EQ(cut.error_text, "[Result \"1-0\"]");
    EXPECT_EQ(Tag(cut, "Event"), "cut");
    EXPECT_TRUE(cut.moves.empty());
    // There is no movetext, so the result comes from the Result tag.
    EXPECT_EQ(cut.result, "1-0");
    EXPECT_TRUE(next.readable) << next.error;
    EXPECT_EQ(next.first_line, 4);
    ASSERT_EQ(next.tags.size(), 2u);
    EXPECT_EQ(Tag(next, "Event"), "next");
    EXPECT_EQ(Tag(next, "Site"), "here");
    EXPECT_EQ(Uci_Moves(next), std::vector<std::string>{"e2e4"});
    const Pgn_Game &twice = read.games[2];
    EXPECT_TRUE(twice.readable) << twice.error;
    ASSERT_EQ(twice.tags.size(), 2u);
    // The later value is read by its index, since Tag would give the first.
    EXPECT_EQ(twice.tags[1].value, "again");
    EXPECT_EQ(Uci_Moves(twice), std::vector<std::string>{"d2d4"});
}

// plies is the number of half-moves kept from before the fault.
struct Fault_Case {
    const char *text;
    const char *error;
    size_t plies;
};

TEST(Pgn_Reader, Faults_In_The_Movetext) {
    // The clock command stands outside a comment here, so its bracket is a fault. The К of Кf6 is
    // a Cyrillic letter, so the word is no move at all and not an illegal king move; the message
    // repeats it as written, but puts ? for a control byte.
    const Fault_Case cases[] = {
        {"( e4 ) 1. e4 *", "a variation before the first move", 0},
        {"1. e4 ) e5 *", "unexpected )", 1},
        {"1. e4 e5 2. Nf3 [%clk 0:01:00] *", "unexpected [", 3},
        {"1. e4 } e5 *", "unexpected '}'", 1},
        {"1. e4 $999 *", "unexpected text $999", 1},
        {"1. e4 e5 2. Ke3 *", "illegal move Ke3 (White's move 2)", 2},
        {"1. e4 e5 2. Nf3 (2. f4 [Event 1-0 *", "unexpected [ in a variation", 3},
        {"1. e4 Кf6 *", "not a move: Кf6 (Black's move 1)", 1},
        {"1. e4 \x01 *", "not a move: ? (Black's move 1)", 1},
    };
    for (const Fault_Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A sound game is added behind each fault to show that reading picks up again at its Event
        // tag.
        const Read_Result read = Read_Games(std::string(c.text) + "\n[Event \"next\"]\n1. d4 *\n");
        ASSERT_EQ(read.games.size(), 2u);
        EXPECT_FALSE(read.games[0].readable);
        EXPECT_EQ(read.games[0].error, c.error);
        EXPECT_EQ(read.games[0].error_line, 1);
        EXPECT_EQ(read.games[0].moves.size(), c.plies);
        EXPECT_TRUE(read.games[1].readable) << read.games[1].error;
        EXPECT_EQ(Uci_Moves(read.games[1]), std::vector<std::string>{"d2d4"});
    }
}

TEST(Pgn_Reader, Refuses_Input_That_Holds_No_Pgn) {
    // The length is given because the bytes hold zeros: without it the string would end after the
    // fourth byte instead of holding all 15.
    const std::string binary("\x28\xB5\x2F\xFD\x00\x58\x61\x2A\x01\x00\x5B\xFF\n\x00\x7F", 15);
    // Empty input and input of blanks and escape lines have no games but are not refused. Once
    // there is other text, it must hold at least a tag or a legal move: 1. Nf9 Ke7 has neither and
    // is refused, result sign or not.
    const struct {
        const char *name;
        std::string text;
        bool not_pgn;
    } cases[] = {
        {"compressed bytes", binary, true},
        {"prose", "Dear Sir,\nhere are my games.\n", true},
        {"a comment alone", "{ nothing else }\n", true},
        {"moves that are none", "1. Nf9 Ke7 *\n", true},
        {"empty", "", false},
        {"blanks and escape lines", "\n  \n% nothing\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Read_Result read = Read_Games(c.text);
        EXPECT_TRUE(read.games.empty());
        EXPECT_EQ(read.not_pgn, c.not_pgn);
    }
    // Text before the first game is one game that cannot be read, not a reason to refuse.
    const Read_Result junk_first = Read_Games(
        "Saved from my mail.\nBest wishes\n\n[Event \"x\"]\n1. e4 *\n[Event \"y\"]\n1. d4 *\n");
    EXPECT_FALSE(junk_first.not_pgn);
    ASSERT_EQ(junk_first.games.size(), 3u);
    EXPECT_FALSE(junk_first.games[0].readable);
    // The unread lines are joined by a line end, and the blank line before the first tag is not
    // kept.
    EXPECT_EQ(junk_first.games[0].unread_text, "Saved from my mail.\nBest wishes");
    // The text in front took number 1, so the first real game is number 2.
    EXPECT_EQ(junk_first.games[1].number, 2);
    EXPECT_EQ(Uci_Moves(junk_first.games[1]), std::vector<std::string>{"e2e4"});
    EXPECT_EQ(Uci_Moves(junk_first.games[2]), std::vector<std::string>{"d2d4"});
}

// Whatever the input holds, what one game keeps stays within the limits.
TEST(Pgn_Reader, Limits_What_One_Game_Keeps) {
    // Put behind each oversized game, to show that passing a limit ends one game and not the
    // reading.
    const std::string next = "\n[Event \"next\"]\n1. d4 *\n";
    {
        // The comment is 10 bytes over the limit and properly closed, so its length is the one
        // thing wrong with it.
        const Read_Result read =
            Read_Games("1. e4 {" + std::string(PGN_MAX_COMMENT_BYTES + 10, 'a') + "} e5 *" + next);
        ASSERT_EQ(read.games.size(), 2u);
        EXPECT_EQ(read.games[0].error, "a comment too long");
        EXPECT_LE(read.games[0].unread_text.size(), PGN_MAX_GAME_BYTES);
        EXPECT_TRUE(read.games[1].readable);
    }
    {
        // One byte over the limit is enough. The input follows the constant, but the expected
        // message is fixed text with 255 in it, so the two have to be changed together.
        const Read_Result read =
            Read_Games("1. e4 " + std::string(PGN_MAX_TOKEN_BYTES + 1, 'e') + " *" + next);
        ASSERT_EQ(read.games.size(), 2u);
        EXPECT_EQ(read.games[0].error, "text longer than 255 bytes");
        EXPECT_TRUE(read.games[1].readable);
    }
    {
        std::string moves = "[Event \"long\"]\n";
        // The knights go out and come home again, so the moves stay legal however often they are
        // repeated. Each round adds 4 half-moves, and the extra round passes the limit: a limit of
        // 1000 would give 251 rounds and 1004 half-moves.
        for (size_t i = 0; i < PGN_MAX_GAME_PLIES / 4 + 1; ++i)
            moves += "Nf3 Nf6 Ng1 Ng8\n";
        const Read_Result read = Read_Games(moves + "*" + next);
        ASSERT_EQ(read.games.size(), 2u);
        EXPECT_EQ(read.games[0].error, "game longer than the reader keeps");
        // The game is cut exactly at the limit: the moves up to it are kept and the next one is
        // the fault.
        EXPECT_EQ(read.games[0].moves.size(), PGN_MAX_GAME_PLIES);
        EXPECT_TRUE(read.games[1].readable);
    }
    {
        // Far more unread text than a game keeps, on lines longer than a line is read in.
        std::string text = "[Event \"flood\"]\n1. e4 Nf9 ";
        // Nf9 is the fault, and the three long lines behind it are all unread text, each four
        // times the length of a line the reader takes at once.
        for (int i = 0; i < 3; ++i)
            text += std::string(4 * PGN_MAX_LINE_BYTES, 'x') + "\n";
        const Read_Result read = Read_Games(text + "*" + next);
        ASSERT_EQ(read.games.size(), 2u);
        EXPECT_FALSE(read.games[0].readable);
        // The margin of 100 bytes lets the kept text run slightly over the limit, but not grow
        // with the input.
        EXPECT_LE(read.games[0].unread_text.size(), PGN_MAX_GAME_BYTES + 100);
        // The result is still found after the flood, although most of the text before it may have
        // been dropped.
        EXPECT_EQ(read.games[0].result, "*");
        EXPECT_TRUE(read.games[1].readable);
    }
}

} // namespace
