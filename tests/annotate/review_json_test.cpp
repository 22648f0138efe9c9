// The page's review as JSON text: strings escaped so that any JSON reader takes them back, games
// read as zantor-annotate reads them, and the figures of an annotated game agreeing with the PGN
// written for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../tools/annotate/review_json.h"

namespace {

// A JSON value as a small reader of the standard's grammar takes it, to check the text from
// outside the code that wrote it.
struct Json {
    // A new value is null until the reader sets another kind, which is why the branch for null
    // below sets nothing.
    enum Kind { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT } kind = NUL;
    bool boolean = false;
    double number = 0;
    std::string text;
    // A vector may hold the type still being defined, as C++17 allows; this gives the nesting
    // without pointers.
    std::vector<Json> items;
    // Keeps the members in the order of the text. A name that occurs twice is kept twice, and a
    // lookup finds the first.
    std::vector<std::pair<std::string, Json>> members;

    // A missing key is recorded as a test failure but gives a null value, so a chain such as
    // game["a"][0]["b"] goes on to its end instead of crashing.
    const Json &operator[](const std::string &key) const {
        for (const auto &member : members)
            if (member.first == key)
                return member.second;
        ADD_FAILURE() << "no member " << key;
        // Static because a reference to it is returned.
        static const Json none;
        return none;
    }
    // The same rule for arrays: an index past the end fails the test and gives null.
    const Json &operator[](size_t i) const {
        static const Json none;
        if (i < items.size())
            return items[i];
        ADD_FAILURE() << "no item " << i;
        return none;
    }
    // Asks for a key without failing the test, for members such as "error" that a good answer does
    // not have.
    bool Has(const std::string &key) const {
        for (const auto &member : members)
            if (member.first == key)
                return true;
        return false;
    }
};

// A recursive reader: Value picks a branch by the first character and calls itself for the
// contents of arrays and objects. The methods share the position and the ok flag, and a caller
// looks at ok once the whole value has been read.
struct Json_Reader {
    // A reference, so the text must outlive the reader.
    const std::string &s;
    size_t at = 0;
    // Goes from true to false and not back, so the first fault decides the outcome even though
    // some reading may still follow it.
    bool ok = true;

    // These four are the blanks that JSON allows between its parts.
    void Blanks() {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t'))
            ++at;
    }
    // Skips blanks, then steps over c if it comes next. Otherwise the position stays at the
    // character found, so the caller can try something else.
    bool Take(char c) {
        Blanks();
        if (at < s.size() && s[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    std::string String() {
        std::string out;
        // The comma sets ok first and then returns the text read so far; the other early returns
        // here work the same way.
        if (!Take('"'))
            return ok = false, out;
        while (at < s.size() && s[at] != '"') {
            // Unsigned, because a UTF-8 byte such as 0xC3 can be negative as plain char and would
            // then count as a control character in the next test.
            const unsigned char c = static_cast<unsigned char>(s[at++]);
            if (c < 0x20)
                return ok = false, out; // the standard forbids a raw control character
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            // The text ends right after a backslash.
            if (at >= s.size())
                return ok = false, out;
            const char e = s[at++];
            // Two strings in step: the place of the letter in the first gives its character in the
            // second. The letter n is at index 5 in both, so \n becomes a line feed.
            const std::string simple = "\"\\/bfnrt", meaning = "\"\\/\b\f\n\r\t";
            if (simple.find(e) != std::string::npos) {
                out += meaning[simple.find(e)];
            } else if (e == 'u' && at + 4 <= s.size()) {
                // Four hex digits: 001f gives 31, the control character 0x1f. The length check
                // before it makes sure that four characters are there.
                const long code = std::strtol(s.substr(at, 4).c_str(), nullptr, 16);
                at += 4;
                if (code >= 0x80)
                    return ok = false, out; // the writer escapes control characters only
                out += static_cast<char>(code);
            } else {
                return ok = false, out;
            }
        }
        // The loop stops at a quote or at the end of the text, so this fails just when the closing
        // quote is missing, and there are no blanks for Take to skip.
        if (!Take('"'))
            ok = false;
        return out;
    }
    Json Value() {
        Json v;
        Blanks();
        if (at >= s.size()) {
            ok = false;
            return v;
        }
        const char c = s[at];
        // The position is left on the quote, since String takes the opening quote itself; the
        // array and object branches step over their bracket here.
        if (c == '"') {
            v.kind = Json::STRING;
            v.text = String();
        } else if (c == '[') {
            v.kind = Json::ARRAY;
            ++at;
            // The empty array is handled first because the loop expects a value at once. For the
            // same reason [1,] is refused: after the comma the closing bracket reaches the number
            // branch, where nothing can be read.
            if (!Take(']')) {
                do
                    v.items.push_back(Value());
                while (ok && Take(','));
                ok = ok && Take(']');
            }
        } else if (c == '{') {
            v.kind = Json::OBJECT;
            ++at;
            if (!Take('}')) {
                do {
                    // Keys go through String as well, so a key without quotes sets ok to false.
                    // The value after it is still read, and the loop then ends.
                    std::string key = String();
                    ok = ok && Take(':');
                    v.members.emplace_back(key, Value());
                } while (ok && Take(','));
                ok = ok && Take('}');
            }
        } else if (s.compare(at, 4, "true") == 0 || s.compare(at, 5, "false") == 0) {
            v.kind = Json::BOOL;
            // The first letter is enough, since the comparison above has already matched the whole
            // word.
            v.boolean = c == 't';
            at += v.boolean ? 4 : 5;
        } else if (s.compare(at, 4, "null") == 0) {
            at += 4;
        } else {
            // Whatever fits no other branch ends up here. If strtod reads nothing, end stays at
            // the start and the text is refused.
            char *end = nullptr;
            v.kind = Json::NUMBER;
            v.number = std::strtod(s.c_str() + at, &end);
            ok = ok && end != s.c_str() + at;
            at = static_cast<size_t>(end - s.c_str());
        }
        return v;
    }
};

// Reads one value and requires that nothing but blanks follows it: "1 2" stops before the 2 and
// fails. The value is returned even after a failure, so later checks may report more than one
// problem.
Json Parse(const std::string &text) {
    Json_Reader reader{text};
    Json value = reader.Value();
    reader.Blanks();
    EXPECT_TRUE(reader.ok && reader.at == text.size()) << "not JSON: " << text;
    return value;
}

// An item that is not a string contributes an empty text, and a value that is no array gives an
// empty list.
std::vector<std::string> Texts(const Json &list) {
    std::vector<std::string> texts;
    for (const Json &item : list.items)
        texts.push_back(item.text);
    return texts;
}

TEST(ReviewJson, StringsAreEscapedSoThatAJsonReaderTakesThemBack) {
    // The strings with control characters are built with a length. For the one with a zero byte
    // this is needed, because a plain literal would end at the zero: "nul", the zero and "byte"
    // make 8.
    const struct {
        std::string text, json;
    } cases[] = {
        {"", "\"\""},
        {"Nf3", "\"Nf3\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"one\ntwo\r\tthree", "\"one\\ntwo\\r\\tthree\""},
        {std::string("\x01\x1f\x1e", 3), "\"\\u0001\\u001f\\u001e\""},
        {std::string("nul\0byte", 8), "\"nul\\u0000byte\""},
        {"\x7f", "\"\x7f\""},
        // UTF-8 as it is: the names of players, the advice's arrow, a piece.
        {"M\xc3\xbcller \xe2\x86\x92 \xe2\x99\x9e \xf0\x9f\x98\x80",
         "\"M\xc3\xbcller \xe2\x86\x92 \xe2\x99\x9e \xf0\x9f\x98\x80\""},
    };
    for (const auto &c : cases) {
        // Two checks: the exact escaped form, and that an independent reader gets the first text
        // back. 0x7f is expected unescaped, as JSON requires escapes only below 0x20, besides the
        // quote and the backslash.
        EXPECT_EQ(Json_String(c.text), c.json);
        EXPECT_EQ(Parse(Json_String(c.text)).text, c.text);
    }
}

// Seven plies, so eight positions with the start. The answers used with this game must match that
// number.
const std::string scholars_mate =
    "[Event \"Test\"]\n[White \"A\"]\n[Black \"B\"]\n"
    "[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n";

TEST(ReviewJson, ReadsTheFirstGameAsTheProgramDoes) {
    const std::string start = STANDARD_START_FEN;
    const struct Case {
        const char *name;
        std::string pgn;
        bool readable;
        std::string error;
        // Counted from 1 in the given text, with 0 where no line is at fault. In the Nf9 case the
        // tag, a blank line and the first move pair come before it, hence 4.
        long error_line;
        std::vector<std::pair<std::string, std::string>> tags;
        // The FEN tag's text if there is one, even when it is refused as a position; otherwise the
        // standard start.
        std::string start_fen;
        std::vector<std::string> sans;
        std::string result;
        // Left empty for unreadable games, where the loop stops before comparing it.
        std::string first_command;
        // Empty means that play could go on. In the fifty-move case the FEN's clock is 99 and Ra2
        // brings it to 100 half-moves. The case with the same clock and a mating move expects
        // checkmate, so mate goes before the count.
        std::string last_game_over; // of the last position
    } cases[] = {
        {"UTF-8 names, an escaped quote, CRLF and a second game",
         "[Event \"Caf\xc3\xa9 \\\"Le Ch\xc3\xa2teau\\\"\"]\r\n[White \"M\xc3\xbcller, "
         "J\xc3\xbcrgen\"]"
         "\r\n\r\n1. e4 c5 1/2-1/2\r\n\r\n[Event \"Next\"]\r\n\r\n1. d4 *\r\n",
         true,
         "",
         0,
         {{"Event", "Caf\xc3\xa9 \"Le Ch\xc3\xa2teau\""},
          {"White", "M\xc3\xbcller, J\xc3\xbcrgen"}},
         start,
         {"e4", "c5"},
         "1/2-1/2",
         "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         ""},
        {"a FEN start with Black to move",
         "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n\n40... Kd7 41. e4 *\n",
         true,
         "",
         0,
         {{"FEN", "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40"}},
         "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40",
         {"Kd7", "e4"},
         "*",
         "position fen 4k3/8/8/8/8/8/4P3/4K3 b - - 0 40",
         ""},
        {"text before the first game is passed over",
         "Here is my game:\n\n[White \"X\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n",
         true,
         "",
         0,
         {{"White", "X"}},
         start,
         {"f3", "e5", "g4", "Qh4#"},
         "0-1",
         "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "checkmate"},
        {"a game that ends in stalemate",
         "[FEN \"7k/8/6K1/8/8/8/8/5Q2 w - - 0 1\"]\n\n1. Qf7 1/2-1/2\n",
         true,
         "",
         0,
         {{"FEN", "7k/8/6K1/8/8/8/8/5Q2 w - - 0 1"}},
         "7k/8/6K1/8/8/8/8/5Q2 w - - 0 1",
         {"Qf7"},
         "1/2-1/2",
         "position fen 7k/8/6K1/8/8/8/8/5Q2 w - - 0 1",
         "stalemate"},
        {"the start position a third time",
         "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 *\n",
         true,
         "",
         0,
         {},
         start,
         {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8"},
         "*",
         "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "threefold repetition"},
        {"the fiftieth move without a capture or a pawn move",
         "[FEN \"4k3/8/8/8/8/8/8/R3K3 w - - 99 80\"]\n\n80. Ra2 1/2-1/2\n",
         true,
         "",
         0,
         {{"FEN", "4k3/8/8/8/8/8/8/R3K3 w - - 99 80"}},
         "4k3/8/8/8/8/8/8/R3K3 w - - 99 80",
         {"Ra2"},
         "1/2-1/2",
         "position fen 4k3/8/8/8/8/8/8/R3K3 w - - 99 80",
         "fifty-move rule"},
        {"a mate on the fiftieth move is a mate",
         "[FEN \"k7/8/1K6/8/8/8/8/7R w - - 99 70\"]\n\n70. Rh8# 1-0\n",
         true,
         "",
         0,
         {{"FEN", "k7/8/1K6/8/8/8/8/7R w - - 99 70"}},
         "k7/8/1K6/8/8/8/8/7R w - - 99 70",
         {"Rh8#"},
         "1-0",
         "position fen k7/8/1K6/8/8/8/8/7R w - - 99 70",
         "checkmate"},
        {"an illegal move: the moves before it are kept",
         "[Event \"E\"]\n\n1. e4 e5\n2. Nf9 Nc6 1-0\n",
         false,
         "illegal move Nf9 (White's move 2)",
         4,
         {{"Event", "E"}},
         start,
         {"e4", "e5"},
         "1-0",
         "",
         ""},
        {"a bad FEN tag",
         "[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. e4 *\n",
         false,
         "bad FEN tag: White has no king",
         1,
         {{"FEN", "8/8/8/8/8/8/8/8 w - - 0 1"}},
         "8/8/8/8/8/8/8/8 w - - 0 1",
         {},
         "*",
         "",
         ""},
        {"no text", "", false, "the text holds no game", 0, {}, start, {}, "*", "", ""},
        {"text that is no PGN",
         "hello, world\n",
         false,
         "the text is not PGN",
         0,
         {},
         start,
         {},
         "*",
         "",
         ""},
        {"a game without moves",
         "[Event \"E\"]\n\n*\n",
         true,
         "",
         0,
         {{"Event", "E"}},
         start,
         {},
         "*",
         "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Json game = Parse(Read_Game_Json(c.pgn));
        EXPECT_EQ(game["readable"].boolean, c.readable);
        EXPECT_EQ(game["error"].text, c.error);
        EXPECT_EQ(game["errorLine"].number, c.error_line);
        std::vector<std::pair<std::string, std::string>> tags;
        // In the JSON a tag is an array of two strings, name and value, which keeps the order of
        // the tags.
        for (const Json &tag : game["tags"].items)
            tags.emplace_back(tag[0].text, tag[1].text);
        EXPECT_EQ(tags, c.tags);
        EXPECT_EQ(game["startFen"].text, c.start_fen);
        std::vector<std::string> sans;
        for (const Json &move : game["moves"].items)
            sans.push_back(move["san"].text);
        EXPECT_EQ(sans, c.sans);
        EXPECT_EQ(game["result"].text, c.result);
        const Json &positions = game["positions"];
        // An unreadable game must still have the positions member, as an empty array: a missing
        // one would fail in the lookup.
        if (!c.readable) {
            EXPECT_TRUE(positions.items.empty());
            continue;
        }
        // One position per ply and the start; the game's end is not searched, and a game
        // without moves needs no search at all.
        ASSERT_EQ(positions.items.size(), c.sans.size() + 1);
        EXPECT_EQ(positions[0]["command"].text, c.first_command);
        // There is a last item, because the assertion above requires at least one position.
        const Json &last = positions.items.back();
        EXPECT_EQ(last["gameOver"].text, c.last_game_over);
        // The result in the text has no say here. After 1. e4 c5 1/2-1/2 the last position is
        // still to be searched, while after Qh4# it is not.
        EXPECT_EQ(last["searched"].boolean, c.last_game_over.empty() && !c.sans.empty());
    }
}

TEST(ReviewJson, KeepsWhatTheGameSaysAroundItsMoves) {
    const Json game = Parse(Read_Game_Json(
        "[Event \"E\"]\n\n{ Before the first move. } 1. e4 { [%clk 0:03:00] } 1... e5 $1 ?!"
        "\n(1... c5 2. Nf3 (2. c3 d5) 2... d6) ; a line comment\n2. Nf3 *\n"));
    // The blanks just inside the braces belong to the comment's text.
    EXPECT_EQ(Texts(game["leadingComments"]), std::vector<std::string>{" Before the first move. "});
    const Json &moves = game["moves"];
    EXPECT_EQ(Texts(moves[0]["comments"]), std::vector<std::string>{" [%clk 0:03:00] "});
    // The two ways to mark a move end up in one list: $1 as the number 1, and ?! as its number, 6.
    EXPECT_EQ(moves[1]["nags"][0].number, 1);
    EXPECT_EQ(moves[1]["nags"][1].number, 6);
    // A variation is kept as text without its outer parentheses, with the one nested in it left in
    // place.
    EXPECT_EQ(Texts(moves[1]["variations"]),
              std::vector<std::string>{"1... c5 2. Nf3 (2. c3 d5) 2... d6"});
    // The comment stands after the variation, but it belongs to the main line's last move, 1...
    // e5.
    EXPECT_EQ(Texts(moves[1]["comments"]), std::vector<std::string>{" a line comment"});
    EXPECT_EQ(moves[2]["uci"].text, "g1f3");
    // Each position as itself, its clocks and en passant square included.
    EXPECT_EQ(game["positions"][1]["command"].text,
              "position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    // Index 3 is the position after the third ply, 2. Nf3. The knight's move sets the half-move
    // clock to 1 and leaves no en passant square.
    EXPECT_EQ(game["positions"][3]["command"].text,
              "position fen rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
}

// The engine's lines for a position: a score from the side to move's view, its line, its move.
std::string Answer(const std::string &score, const std::string &pv, const std::string &best) {
    // The second info line has no score, so the score and line must come from the first. The text
    // ends with the bestmove line, without a line end.
    return "info depth 1 seldepth 1 score " + score + " nodes 20 pv " + pv +
           "\ninfo depth 2 currmove " + best + " currmovenumber 1\nbestmove " + best;
}

// Scholar's mate: every move the engine's own (no mark) but 3... Nf6, after which White mates.
std::vector<std::string> Scholars_Mate_Answers() {
    // Answer k is for the position before ply k, counted from 0. Scores are from the side to move,
    // so 30 with White to move and -30 with Black to move both mean 0.30 for White. The last entry
    // is empty because the mated position is not searched.
    return {
        Answer("cp 30", "e2e4 e7e5", "e2e4"),
        Answer("cp -30", "e7e5", "e7e5"),
        Answer("cp 30", "d1h5", "d1h5"),
        Answer("cp -30", "b8c6", "b8c6"),
        Answer("cp 30", "f1c4", "f1c4"),
        Answer("cp -30", "g7g6 h5f3 g8f6", "g7g6"),
        // Lines after the bestmove line belong to no search.
        Answer("mate 1", "h5f7", "h5f7") + "\ninfo depth 9 score cp 900 pv a2a3",
        "",
    };
}

std::string Joined(const std::vector<std::string> &answers) {
    std::string text;
    // Separators go between answers, so eight answers have seven. The empty last answer still
    // counts, through the separator in front of it.
    for (size_t k = 0; k < answers.size(); ++k)
        text += (k == 0 ? "" : std::string(1, ANSWER_SEPARATOR)) + answers[k];
    return text;
}

// A comment's words, one blank apart.
std::string Words(const std::string &text) {
    // Reading by words undoes the line breaks the writer may have put inside a comment.
    std::istringstream in(text);
    std::string word, words;
    while (in >> word)
        words += (words.empty() ? "" : " ") + word;
    return words;
}

Pgn_Game First_Game_Of(const std::string &text) {
    Pgn_Reader reader;
    // Hands the text to the reader directly, without the temporary file that a FILE input would
    // need.
    reader.block = text;
    Pgn_Game game;
    EXPECT_TRUE(Read_Pgn_Game(reader, game));
    return game;
}

// Every figure of the review as the PGN written says it: the marks and evals after the moves,
// the advice and the better line, and each side's tags.
void Expect_Figures_Agree_With_Pgn(const Json &annotated) {
    const Pgn_Game written = First_Game_Of(annotated["pgn"].text);
    // A failed assertion here leaves this function but not the test that called it.
    ASSERT_TRUE(written.readable) << written.error;
    const Json &plies = annotated["plies"];
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(plies.items.size(), written.moves.size());
    for (size_t i = 0; i < written.moves.size(); ++i) {
        SCOPED_TRACE("move " + std::to_string(i + 1));
        const Json &ply = plies[i];
        const Pgn_Move &move = written.moves[i];
        const int nag = static_cast<int>(ply["nag"].number);
        // 0 stands for no mark, and the PGN then has no mark at all on that move.
        const std::vector<int> nags = nag == 0 ? std::vector<int>{} : std::vector<int>{nag};
        EXPECT_EQ(move.nags, nags);
        // The word and the number must belong together: "mistake" with 4 would fail, though both
        // occur in the list.
        const std::vector<std::pair<std::string, int>> judgements = {
            {"", 0}, {"inaccuracy", 6}, {"mistake", 2}, {"blunder", 4}};
        EXPECT_NE(std::find(judgements.begin(), judgements.end(),
                            std::make_pair(ply["judgement"].text, nag)),
                  judgements.end());
        // Each note is a comment of its own, its words apart by a blank or a line end.
        std::vector<std::string> comments;
        // The order of these four checks is the order in which the PGN must hold the comments:
        // eval, end of the game, advice, opening. An empty text means that there is no such
        // comment.
        if (!ply["eval"].text.empty())
            comments.push_back("[%eval " + ply["eval"].text + "]");
        if (!ply["gameOver"].text.empty())
            comments.push_back(ply["gameOver"].text);
        if (!ply["advice"].text.empty())
            comments.push_back(ply["advice"].text);
        if (!ply["opening"].text.empty())
            comments.push_back(ply["opening"].text);
        std::vector<std::string> read;
        for (const std::string &comment : move.comments)
            read.push_back(Words(comment));
        EXPECT_EQ(read, comments);
        const std::vector<std::string> line = Texts(ply["line"]);
        // At most one variation per move, and none where the review has no line.
        ASSERT_EQ(move.variations.size(), line.empty() ? 0u : 1u);
        if (!line.empty()) {
            EXPECT_NE(move.variations[0].find(line.front()), std::string::npos);
            // The variation must end with the line's last move, as "3... g6 4. Qf3 Nf6" ends with
            // Nf6. With the check on the first move this shows that both ends of the line were
            // written.
            EXPECT_EQ(move.variations[0].substr(move.variations[0].size() - line.back().size()),
                      line.back());
            EXPECT_EQ(ply["best"]["san"].text, line.front());
        }
        // The better move is an object for a marked move and no object for an unmarked one.
        EXPECT_EQ(ply["best"].kind == Json::OBJECT, nag != 0);
    }
    std::vector<std::pair<std::string, std::string>> tags;
    for (const Pgn_Tag &tag : written.tags)
        tags.emplace_back(tag.name, tag.value);
    // A missing tag gives "(none)" and not an empty text, so that it cannot pass as equal to an
    // empty figure.
    const auto Tag = [&](const std::string &name) {
        for (const auto &tag : tags)
            if (tag.first == name)
                return tag.second;
        return std::string("(none)");
    };
    EXPECT_EQ(Tag("Annotator"), annotated["annotator"].text);
    for (const char *side : {"White", "Black"}) {
        std::string key = side;
        // Lower-cases the first letter, since the JSON keys are "white" and "black" while the tags
        // begin with a capital: W is 87, and 87 - 65 + 97 = 119 is w.
        key[0] = static_cast<char>(key[0] - 'A' + 'a');
        const Json &review = annotated["sides"][key];
        // Accuracy is a text in the JSON and is compared as it stands. The figures below are
        // numbers and go through int, because to_string of a double would give "1.000000".
        EXPECT_EQ(Tag(key == "white" ? "WhiteAccuracy" : "BlackAccuracy"), review["accuracy"].text);
        EXPECT_EQ(Tag(std::string(side) + "ACPL"),
                  std::to_string(static_cast<int>(review["acpl"].number)));
        EXPECT_EQ(Tag(std::string(side) + "Inaccuracies"),
                  std::to_string(static_cast<int>(review["inaccuracies"].number)));
        EXPECT_EQ(Tag(std::string(side) + "Mistakes"),
                  std::to_string(static_cast<int>(review["mistakes"].number)));
        EXPECT_EQ(Tag(std::string(side) + "Blunders"),
                  std::to_string(static_cast<int>(review["blunders"].number)));
    }
}

TEST(ReviewJson, AGameThatEndsInMateIsAnnotatedFromTheAnswers) {
    // The depth passed here is not checked against the answers, which say depth 1; it shows up in
    // the annotator text.
    const Json annotated =
        Parse(Annotate_Game_Json(scholars_mate, Joined(Scholars_Mate_Answers()), 7));
    ASSERT_FALSE(annotated.Has("error")) << annotated["error"].text;
    EXPECT_EQ(annotated["annotator"].text,
              "zantor-annotate " ZANTOR_VERSION ", Zantor, depth 7, hash 16");
    // Comes from the first answer, for the position before any move: 30 centipawns with White to
    // move.
    EXPECT_EQ(annotated["startEval"].text, "0.30");
    EXPECT_EQ(annotated["startCp"].number, 30);
    const Json &plies = annotated["plies"];
    ASSERT_EQ(plies.items.size(), 7u);
    // Black to move and 0.30 worse off: White's 0.30.
    EXPECT_EQ(plies[0]["eval"].text, "0.30");
    EXPECT_EQ(plies[0]["cp"].number, 30);
    // Index 5 is 3... Nf6. Its eval comes from the answer for the next position, "mate 1" with
    // White to move, and its better move from the answer before it, g7g6. The line after that
    // bestmove, with its 900 centipawns, must not replace the mate.
    const Json &blunder = plies[5];
    EXPECT_EQ(blunder["eval"].text, "#1");
    // A mate has no centipawn score, so White's mate is given as this fixed value, at the edge of
    // the graph.
    EXPECT_EQ(blunder["cp"].number, 100000);
    EXPECT_EQ(blunder["judgement"].text, "blunder");
    EXPECT_EQ(blunder["nag"].number, 4);
    EXPECT_EQ(blunder["advice"].text,
              "(0.30 \xe2\x86\x92 Mate in 1) Checkmate is now unavoidable. g6 was best.");
    EXPECT_EQ(blunder["best"]["san"].text, "g6");
    EXPECT_EQ(blunder["best"]["uci"].text, "g7g6");
    EXPECT_EQ(Texts(blunder["line"]), (std::vector<std::string>{"g6", "Qf3", "Nf6"}));
    // The mate itself: not searched, no eval, the graph at White's edge.
    const Json &mate = plies[6];
    EXPECT_EQ(mate["eval"].text, "");
    EXPECT_EQ(mate["gameOver"].text, "Checkmate.");
    EXPECT_EQ(mate["cp"].number, 100000);
    EXPECT_EQ(mate["judgement"].text, "");
    EXPECT_EQ(annotated["sides"]["black"]["blunders"].number, 1);
    // Seven plies with White to begin: four for White and three for Black.
    EXPECT_EQ(annotated["sides"]["white"]["moves"].number, 4);
    EXPECT_EQ(annotated["sides"]["black"]["moves"].number, 3);
    Expect_Figures_Agree_With_Pgn(annotated);
}

TEST(ReviewJson, TheFiguresAgreeWithThePgnWhenTheMarksAreMany) {
    // Every answer says the side to move is much better, so that each move loses a lot: the
    // marks fall where the engine's move was not played.
    const std::string pgn = "[Event \"E\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 *\n";
    // Nine entries for eight plies, the last for the final position. None of the first eight is
    // the move played in the game.
    const std::vector<std::string> best = {"d2d4", "c7c5", "f1c4", "g8f6", "d2d4",
                                           "d7d6", "b5c6", "b7b5", "e1g1"};
    // Positive for both sides in turn. White has 2.50 before 2. Nf3, and Black has 0.90 after it,
    // so White goes from 2.50 to -0.90 with that move.
    const std::vector<int> cps = {50, 40, 250, 90, 500, 300, 100, 20, 900};
    std::vector<std::string> answers;
    // The second move a7a6 can be a reply by Black but not by White, so after Black's better moves
    // the line holds a move that cannot be played.
    for (size_t k = 0; k < best.size(); ++k)
        answers.push_back(Answer("cp " + std::to_string(cps[k]), best[k] + " a7a6", best[k]));
    const Json annotated = Parse(Annotate_Game_Json(pgn, Joined(answers), 3));
    ASSERT_FALSE(annotated.Has("error")) << annotated["error"].text;
    int marked = 0;
    for (const Json &ply : annotated["plies"].items)
        marked += ply["nag"].number != 0;
    // Makes sure that the comparison below meets marked moves; with none, the checks on advice and
    // lines would have nothing to compare.
    EXPECT_GT(marked, 2);
    Expect_Figures_Agree_With_Pgn(annotated);
}

TEST(ReviewJson, AnswersThatDoNotFitTheGameAreRefused) {
    // A set that fits the game; the cases below change it in one place each.
    const std::vector<std::string> answers = Scholars_Mate_Answers();
    const struct {
        const char *name;
        std::vector<std::string> answers;
        std::string error;
    } cases[] = {
        {"one answer short",
         {answers.begin(), answers.end() - 1},
         "the game has 8 positions, the answers are for 7"},
        {"one answer more",
         [&] {
             std::vector<std::string> more = answers;
             // An empty answer still adds a separator, so the count rises to 9.
             more.push_back("");
             return more;
         }(),
         "the game has 8 positions, the answers are for 9"},
        {"a searched position without its bestmove line",
         [&] {
             // Positions count from 0, so this is the one after 2. Qh5 with Black to move. It has
             // a score and a line, but without bestmove the search did not finish.
             std::vector<std::string> cut = answers;
             cut[3] = "info depth 1 score cp 10 pv b8c6";
             return cut;
         }(),
         "the answer for position 3 has no bestmove line"},
    };
    for (const auto &c : cases) {
        const Json refused = Parse(Annotate_Game_Json(scholars_mate, Joined(c.answers), 7));
        EXPECT_EQ(refused["error"].text, c.error) << c.name;
    }
}

TEST(ReviewJson, AnUnreadableGameIsWrittenBackUnannotated) {
    const std::string pgn = "[Event \"E\"]\n\n1. e4 e5 2. Nf9 Nc6 1-0\n";
    // No answers are given, since an unreadable game has no positions to search.
    const Json annotated = Parse(Annotate_Game_Json(pgn, "", 5));
    // Must match the PGN writer's own output for this game byte for byte.
    EXPECT_EQ(annotated["pgn"].text, Write_Unannotated_Game(First_Game_Of(pgn)));
    EXPECT_NE(annotated["pgn"].text.find("Not annotated: illegal move Nf9"), std::string::npos);
    EXPECT_TRUE(annotated["plies"].items.empty());
    // The member has to be there with the value null: a missing key would also read as null, but
    // the lookup would fail the test.
    EXPECT_EQ(annotated["startCp"].kind, Json::NUL);
    // An empty text rather than a number, so a side without a review does not look like one with
    // 0.
    EXPECT_EQ(annotated["sides"]["white"]["accuracy"].text, "");
}

} // namespace
