// zantor-annotate as a whole: the order and bytes of its output whatever the number of engines,
// the engine's own scores in [%eval], bad games passed through, and its refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sys/stat.h>

#include "../../tools/annotate/pgn.h"
#include "annotate_program.h"
#include "engine_process.h"

namespace {
// Sample only joins the data folder and the name, so nothing is opened here: a missing sample
// shows up later, as empty text or as no games.
const std::string classics = Sample("classics.pgn");
const std::string broken = Sample("broken.pgn");

// Gathers the tag's values over the whole text, in order. A game without the tag adds nothing, so
// the result can be shorter than the number of games. The tag goes into the regular expression as
// it is, so it must be a plain name with no special characters. A value with a quote inside it
// does not match and is left out.
std::vector<std::string> Tag_Values(const std::string &text, const std::string &tag) {
    std::vector<std::string> values;
    const std::regex line("^\\[" + tag + " \"([^\"]*)\"\\]$");
    // The loop takes each line by value because it cuts a carriage return off the end. With the
    // return left on, a line from a CRLF file would not end in the closing bracket and would not
    // match.
    for (std::string text_line : Split_Lines(text)) {
        if (!text_line.empty() && text_line.back() == '\r')
            text_line.pop_back();
        std::smatch match;
        if (std::regex_match(text_line, match, line))
            values.push_back(match[1]);
    }
    return values;
}

// Parses with the tool's own Pgn_Reader. A file that cannot be opened gives an empty list instead
// of a failure, so callers check the number of games themselves.
std::vector<Pgn_Game> Read_Games(const std::string &path) {
    std::vector<Pgn_Game> games;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    Pgn_Reader reader;
    reader.input = file;
    Pgn_Game game;
    while (file != nullptr && Read_Pgn_Game(reader, game))
        games.push_back(game);
    if (file != nullptr)
        std::fclose(file);
    return games;
}

TEST(AnnotateRun, SameBytesInInputOrderWhateverTheNumberOfEngines) {
    const std::vector<std::string> inputs = {classics, Sample("crlf_bom.pgn")};
    std::vector<std::string> args = {"--depth", "3", "--jobs", "1"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const Annotate_Result one = Run_Annotate(args);
    // Index 3 is the value after --jobs. The inputs were added behind the four option words, so
    // they do not move it.
    args[3] = "3";
    const Annotate_Result three = Run_Annotate(args);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(three.status, 0) << three.err;
    EXPECT_EQ(one.out, three.out);
    // Nothing but PGN on standard output, nothing on standard error when it is not a terminal.
    EXPECT_EQ(one.err, "");
    // The White names of the inputs, file after file as on the command line. Comparing them with
    // the output's shows a game lost, repeated or out of place even if both runs got it wrong in
    // the same way.
    std::vector<std::string> input_whites;
    for (const std::string &input : inputs)
        for (const std::string &white : Tag_Values(Read_Text(input), "White"))
            input_whites.push_back(white);
    EXPECT_EQ(Tag_Values(one.out, "White"), input_whites);
    EXPECT_EQ(Tag_Values(one.out, "Annotator"),
              std::vector<std::string>(input_whites.size(), "zantor-annotate " ZANTOR_VERSION
                                                            ", Zantor, depth 3, hash 16"));
}

// The engine's own last score for each position, in White's view, as [%eval] writes it.
std::string Engine_Eval(Engine_Session &engine, const std::string &moves, bool white_to_move) {
    // Without this the loop below would also see the scores of the position asked before.
    engine.output.clear();
    // The moves bring their own leading space, so " e2e4 e7e5" becomes "moves e2e4 e7e5".
    // ucinewgame goes before each position, as the tool does it, and the depth must be the one the
    // caller gives to the tool.
    engine.Send("ucinewgame\nposition startpos moves" + moves + "\ngo depth 4\n");
    EXPECT_TRUE(engine.Wait_For("bestmove", 30));
    std::string last;
    // Later lines replace earlier ones, so the last info line with a score is kept; info lines
    // without one are passed over.
    for (const std::string &line : Split_Lines(engine.output))
        if (line.rfind("info", 0) == 0 && line.find(" score ") != std::string::npos)
            last = line;
    std::smatch match;
    EXPECT_TRUE(std::regex_search(last, match, std::regex(" score (cp|mate) (-?[0-9]+) "))) << last;
    // UCI scores are from the side to move. With Black to move, "cp -35" becomes 35 and is written
    // 0.35, and "mate -2" becomes "#2". The sign is turned on the integer, so a zero never comes
    // out as "-0.00".
    const int value = std::stoi(match[2]) * (white_to_move ? 1 : -1);
    if (match[1] == "mate")
        return "#" + std::to_string(value);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value / 100.0);
    return text;
}

TEST(AnnotateRun, EvalsAreTheEnginesOwnLastScores) {
    // The Opera game: its positions' scores, and at the end mates in two and one and the mate.
    const std::string folder = Scratch_Folder();
    const std::string opera = folder + "/opera.pgn";
    Write_Text(opera, Split_Games(Read_Text(classics))[0]);
    const std::vector<Pgn_Game> games = Read_Games(opera);
    ASSERT_EQ(games.size(), 1u);
    // Depth and hash must equal what the test's own engine session uses below, or the two sets of
    // scores could differ for that reason alone.
    const Annotate_Result run = Run_Annotate({"--depth", "4", "--hash", "16", opera});
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<std::string> evals;
    const std::regex eval("\\[%eval ([^\\]]*)\\]");
    for (std::sregex_iterator it(run.out.begin(), run.out.end(), eval), end; it != end; ++it)
        evals.push_back((*it)[1]);

    Engine_Session engine;
    ASSERT_TRUE(engine.Start());
    engine.Send("uci\nsetoption name Hash value 16\n");
    std::vector<std::string> expected;
    std::string moves;
    const std::vector<Pgn_Move> &played = games[0].moves;
    // Stops before the last move, which mates and has no eval. After move k = 0, White's first,
    // Black is to move, so White is to move when k is odd. The moves pile up in one string, and
    // each turn asks about the position one ply further on.
    for (size_t k = 0; k + 1 < played.size(); ++k) {
        moves += " " + played[k].uci;
        expected.push_back(Engine_Eval(engine, moves, k % 2 == 1));
    }
    EXPECT_EQ(evals, expected);
    // Makes sure that the comparison above covered a mate score and not only centipawns.
    EXPECT_NE(std::find(expected.begin(), expected.end(), "#2"), expected.end());
    // The last move mates: no search, and the note says so.
    EXPECT_NE(run.out.find("17. Rd8# { Checkmate. } 1-0"), std::string::npos) << run.out;
    std::remove(opera.c_str());
    rmdir(folder.c_str());
}

// A side a queen and a rook up that moves a knight out and back is still winning: a position of
// the game seen once before is no draw. Its third time on the board is one.
TEST(AnnotateRun, EachPositionIsJudgedAsItselfAndTheThirdRepetitionIsADraw) {
    const std::string folder = Scratch_Folder();
    const std::string game = folder + "/repetition.pgn";
    Write_Text(game, "[Event \"Repetition\"]\n"
                     "[FEN \"4k1n1/pppppppp/8/8/8/8/PPPPPPPP/RN1QK1NR w KQ - 0 1\"]\n"
                     "[SetUp \"1\"]\n[Result \"*\"]\n\n"
                     "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3 *\n");
    const Annotate_Result run = Run_Annotate({"--depth", "6", game});
    ASSERT_EQ(run.status, 0) << run.err;
    // The evals are read as plain numbers. std::stod throws on a mate score such as "#3", so the
    // position and depth must give scores in pawns.
    std::vector<double> evals;
    const std::regex eval("\\[%eval ([^\\]]*)\\]");
    for (std::sregex_iterator it(run.out.begin(), run.out.end(), eval), end; it != end; ++it)
        evals.push_back(std::stod((*it)[1]));
    // Five White moves and four Black ones: each ply has its eval, the drawn ones too.
    ASSERT_EQ(evals.size(), 9u) << run.out;
    // Plies 1 to 7, up to 4. Ng1. Index 3, after 2... Ng8, is the starting position for the second
    // time and must still be winning. The FEN position itself counts as the first time.
    for (size_t i = 0; i < 7; ++i)
        EXPECT_GT(evals[i], 20) << "ply " << i + 1 << "\n" << run.out;
    // 4... Ng8 brings the first position back a third time, 5. Nf3 the one after 1. Nf3.
    EXPECT_NE(run.out.find("4... Ng8 { [%eval 0.00] } { Draw by threefold\nrepetition. }"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(evals[8], 0) << run.out;
    // The fall from over 20 to 0 comes with Black's 4... Ng8, and 5. Nf3 goes from 0 to 0, so no
    // move of White's is counted as an error.
    EXPECT_EQ(Tag_Values(run.out, "WhiteBlunders"), std::vector<std::string>{"0"});
    EXPECT_EQ(Tag_Values(run.out, "WhiteMistakes"), std::vector<std::string>{"0"});
    EXPECT_EQ(Tag_Values(run.out, "WhiteInaccuracies"), std::vector<std::string>{"0"});
    // PGN writes move marks as a dollar sign and a number, so no dollar sign means no move of
    // either side was marked.
    EXPECT_EQ(run.out.find('$'), std::string::npos) << run.out;
    std::remove(game.c_str());
    rmdir(folder.c_str());
}

// A second look at the moves marked: the deeper searches are the same whichever engine ran them,
// and the tag records their depth.
TEST(AnnotateRun, ASecondLookGivesTheSameBytesWhateverTheNumberOfEngines) {
    const std::vector<std::string> args = {"--depth", "2", "--second-look", "4", classics};
    std::vector<std::string> one = args, three = args;
    one.insert(one.begin(), {"--jobs", "1"});
    three.insert(three.begin(), {"--jobs", "3"});
    const Annotate_Result first = Run_Annotate(one);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(Run_Annotate(three).out, first.out);
    EXPECT_EQ(Tag_Values(first.out, "Annotator")[0],
              "zantor-annotate " ZANTOR_VERSION ", Zantor, depth 2, hash 16, second look 4");
    EXPECT_NE(first.out, Run_Annotate({"--depth", "2", classics}).out);
}

TEST(AnnotateRun, BadGamesAreReportedPassedThroughAndCounted) {
    const Annotate_Result run = Run_Annotate({"--depth", "2", broken});
    // Status 1 here still comes with complete output, unlike the refusals below, which write none.
    EXPECT_EQ(run.status, 1);
    // The expected reports are built from what the tool's own reader says of the sample. This
    // checks how errors are passed on, not whether the reader finds the right ones.
    const std::vector<Pgn_Game> input = Read_Games(broken);
    std::vector<std::string> expected_lines;
    for (const Pgn_Game &game : input)
        if (!game.readable)
            expected_lines.push_back("zantor-annotate: game " + std::to_string(game.number) + " (" +
                                     broken + " line " + std::to_string(game.error_line) +
                                     "): " + game.error);
    const std::vector<std::string> err_lines = Split_Lines(run.err);
    ASSERT_EQ(err_lines.size(), expected_lines.size()) << run.err;
    // Without an unreadable game in the sample, the loop below would check nothing and pass.
    ASSERT_FALSE(expected_lines.empty());
    // Only the start of each line is compared, so more text may follow the error.
    for (size_t i = 0; i < err_lines.size(); ++i)
        EXPECT_EQ(err_lines[i].rfind(expected_lines[i], 0), 0u) << err_lines[i];

    // Every game comes out, in order; the unreadable ones without the annotator's tag.
    const std::string folder = Scratch_Folder();
    const std::string written = folder + "/out.pgn";
    Write_Text(written, run.out);
    const std::vector<Pgn_Game> output = Read_Games(written);
    ASSERT_EQ(output.size(), input.size());
    // A readable game gains the Annotator tag, so its output has tags, and the second check then
    // requires tags in the input too. Each readable game in the sample must therefore have at
    // least one.
    for (size_t i = 0; i < input.size(); ++i) {
        bool annotated = false;
        for (const Pgn_Tag &tag : output[i].tags)
            annotated = annotated || tag.name == "Annotator";
        EXPECT_EQ(annotated, input[i].readable) << "game " << i + 1;
        EXPECT_EQ(output[i].tags.empty(), input[i].tags.empty()) << "game " << i + 1;
    }
    std::remove(written.c_str());
    rmdir(folder.c_str());
}

struct Refusal {
    std::vector<std::string> arguments;
    std::string input;
    int status;
    std::string message; // a part of the one line on standard error
};

TEST(AnnotateRun, UsageErrorsAndBadInputAreRefusedClearly) {
    // The start of an executable, NUL bytes included: its length is the literal's, less the
    // terminating NUL.
    static const char executable_start[] = "\x7f"
                                           "ELF\x02\x01\x01\0\0\0\xff\xfe\x00\x10";
    // The length is given because a string made from the pointer alone would end at the first NUL,
    // after 7 of the 14 bytes.
    const std::string binary(executable_start, sizeof executable_start - 1);
    // Status 2 is for wrong usage or input, 3 for an engine that cannot be found or used. The case
    // with --second-look 11 and no --depth also fixes the default depth at 11, and shows that an
    // equal depth is refused.
    const std::vector<Refusal> cases = {
        {{"--depth", "2"}, binary, 2, "standard input is not PGN"},
        {{"--depth", "2", "/nonexistent/games.pgn"}, "", 2, "/nonexistent/games.pgn: no such file"},
        {{"--depth", "0"}, "", 2, "--depth wants a number from 1 to"},
        {{"--depth"}, "", 2, "option --depth needs a value"},
        {{"--hash=0"}, "", 2, "--hash wants megabytes"},
        {{"--jobs", "two"}, "", 2, "--jobs wants a number"},
        {{"--shard", "4/3"}, "", 2, "--shard wants K/N"},
        {{"--shard", "0/3"}, "", 2, "--shard wants K/N"},
        {{"--frobnicate"}, "", 2, "unknown option --frobnicate"},
        {{"--quiet=yes"}, "", 2, "option --quiet takes no value"},
        {{"--merge"}, "", 2, "--merge wants the shard files"},
        {{"--merge", "--shard", "1/2", classics}, "", 2, "--merge and --shard"},
        {{"--second-look", "11"}, "", 2, "--second-look wants a depth above --depth (11)"},
        {{"--depth", "5", "--second-look", "4"}, "", 2, "above --depth (5)"},
        {{"--second-look", "deep"}, "", 2, "--second-look wants a depth from 2 to"},
        {{"--engine", "/nonexistent/zantor", classics}, "", 3, "cannot find the engine"},
        {{"--engine", "/bin/true", classics}, "", 3, "the engine /bin/true stopped "},
        {{"-o", classics, classics}, "", 2, "is also an input"},
    };
    for (const Refusal &refusal : cases) {
        const Annotate_Result run = Run_Annotate(refusal.arguments, refusal.input);
        std::string shown;
        for (const std::string &word : refusal.arguments)
            shown += word + " ";
        EXPECT_EQ(run.status, refusal.status) << shown << run.err;
        EXPECT_NE(run.err.find(refusal.message), std::string::npos) << shown << run.err;
        EXPECT_EQ(Split_Lines(run.err).size(), 1u) << shown << run.err;
        EXPECT_EQ(run.out, "") << shown;
    }
}

TEST(AnnotateRun, AnEngineThatStopsMidwayEndsTheRunWithStatus3) {
    const std::string folder = Scratch_Folder();
    const std::string engine = folder + "/dying-engine";
    // Answers the handshake, with a space after each word that the tool must accept, and exits at
    // the first go, so the failure falls in a search and not at the start.
    Write_Text(engine, "#!/bin/sh\n"
                       "while read -r line; do\n"
                       "  case \"$line\" in\n"
                       "    uci) echo 'uciok ';; isready) echo 'readyok ';; go*) exit 4;;\n"
                       "  esac\n"
                       "done\n");
    // Write_Text makes a file without execute permission, and the script could not be started
    // without it.
    chmod(engine.c_str(), 0755);
    const Annotate_Result run = Run_Annotate({"--depth", "2", "--engine", engine, classics});
    EXPECT_EQ(run.status, 3);
    // The whole of standard error is compared, so the failure must be reported exactly once.
    EXPECT_EQ(run.err, "zantor-annotate: the engine " + engine +
                           " stopped during a search (exit status 4)\n");
    EXPECT_EQ(run.out, "");
    std::remove(engine.c_str());
    rmdir(folder.c_str());
}

TEST(AnnotateRun, HelpAndVersion) {
    const Annotate_Result help = Run_Annotate({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char *option : {"--depth", "--hash", "--jobs", "--shard", "--merge", "--engine",
                               "--quiet", "-o", "Exit status"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    const Annotate_Result version = Run_Annotate({"--version"});
    EXPECT_EQ(version.status, 0);
    // Compared whole, line end included, so any added text fails here, while the help is only
    // searched for its words.
    EXPECT_EQ(version.out, "zantor-annotate (Zantor) " ZANTOR_VERSION "\n");
}
} // namespace
