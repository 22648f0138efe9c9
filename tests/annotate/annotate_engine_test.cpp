// zantor-annotate with another UCI engine: found as a shell finds it, asked as the UCI text
// asks, read for exact scores only, named in the output, and the same bytes however the work
// is split.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "annotate_program.h"

namespace {
const std::string classics = Sample("classics.pgn");

// A stand-in engine: logs every line it reads to the file named by its argument and answers
// with fixed lines, among them what must not be read as the score (a string, a bound, the second
// line of a multipv search).
const char stand_in_script[] =
    "#!/bin/sh\n"
    "while IFS= read -r line; do\n"
    "  printf '%s\\n' \"$line\" >> \"$1\"\n"
    "  case \"$line\" in\n"
    "    uci) printf 'id name Stand-in 2.0\\nid author Nobody\\n"
    "option name Threads type spin default 4 min 1 max 64\\n"
    "option name MultiPV type spin default 1 min 1 max 10\\n"
    "option name Playing Style type combo default Solid var Solid var Sharp\\nuciok\\n';;\n"
    "    isready) echo readyok;;\n"
    "    go*) printf 'info string score cp 700 pv a2a3\\n"
    "info depth 1 multipv 1 score cp 20 pv e2e4\\n"
    "info depth 2 multipv 1 score cp 900 lowerbound pv d2d4\\n"
    "info depth 2 multipv 2 score cp 800 pv g1f3\\n"
    "info depth 2 multipv 1 score cp 35 pv e2e4\\nbestmove e2e4\\n';;\n"
    "  esac\n"
    "done\n";

struct Stand_In {
    std::string folder = Scratch_Folder();
    std::string program = folder + "/stand-in-engine";
    std::string log = folder + "/log";
    std::string game = folder + "/game.pgn";
    std::string old_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";

    Stand_In() {
        Write_Text(program, stand_in_script);
        chmod(program.c_str(), 0755);
        Write_Text(game, "[Event \"E\"]\n\n1. e4 e5 *\n");
        // Found by its name alone, as a shell would find it.
        setenv("PATH", (folder + ":" + old_path).c_str(), 1);
    }
    ~Stand_In() {
        setenv("PATH", old_path.c_str(), 1);
        for (const std::string &path : {program, log, game})
            std::remove(path.c_str());
        rmdir(folder.c_str());
    }
};

TEST(AnnotateEngine, AnyUciEngineIsAskedAsTheUciTextSaysAndNamed) {
    Stand_In engine;
    const Annotate_Result run =
        Run_Annotate({"--engine", "stand-in-engine", "--engine-arg", engine.log, "--engine-option",
                      "playing style=Sharp", "--depth", "2", "--jobs", "1", engine.game});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("[Annotator \"zantor-annotate " ZANTOR_VERSION
                           ", Stand-in 2.0, depth 2, hash 16, playing style=Sharp\"]"),
              std::string::npos)
        << run.out;
    // The exact score of the first line, from the side to move's view turned to White's.
    EXPECT_NE(
        run.out.find("1. e4 { [%eval -0.35] } 1... e5 { [%eval 0.35] } { C20 King's Pawn Game }"),
        std::string::npos)
        << run.out;
    // One thread and one line, the engine's own spelling of an option, isready after the
    // options and after each ucinewgame, each position as itself.
    const std::string searches =
        "ucinewgame\nisready\n"
        "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\ngo depth 2\n"
        "ucinewgame\nisready\n"
        "position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\ngo depth 2\n"
        "ucinewgame\nisready\n"
        "position fen rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2\n"
        "go depth 2\n";
    const std::string expected = "uci\nsetoption name Hash value 16\n"
                                 "setoption name Threads value 1\n"
                                 "setoption name MultiPV value 1\n"
                                 "setoption name Playing Style value Sharp\nisready\n" +
                                 searches;
    const std::string log = Read_Text(engine.log);
    EXPECT_EQ(log.substr(0, expected.size()), expected);
}

TEST(AnnotateEngine, WhatCannotBeAskedIsRefusedClearly) {
    Stand_In engine;
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {{"--engine", "no-such-engine-here"},
         3,
         "cannot find the engine no-such-engine-here (name it with --engine PROGRAM)"},
        {{"--engine", engine.folder + "/missing"}, 3, "cannot find the engine " + engine.folder},
        {{"--engine", "stand-in-engine", "--engine-option", "Contempt=5"},
         2,
         "(Stand-in 2.0) has no option \"Contempt\""},
        {{"--engine-option", "Threads=4"}, 2, "--engine-option cannot set Threads"},
        {{"--engine-option", "HASH=64"}, 2, "--engine-option cannot set Hash: use --hash"},
        {{"--engine-option", "=5"}, 2, "--engine-option wants NAME=VALUE"},
        {{"--engine-option", "Style"}, 2, "--engine-option wants NAME=VALUE"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> arguments = c.arguments;
        for (const std::string &word : {std::string("--engine-arg"), engine.log, engine.game})
            arguments.push_back(word);
        const Annotate_Result run = Run_Annotate(arguments);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.message;
    }
}

// Debian's Stockfish, as a user would plug it in.
const char stockfish[] = "/usr/games/stockfish";

TEST(AnnotateEngine, StockfishIsNamedAndGivesTheSameBytesHoweverTheWorkIsSplit) {
    ASSERT_TRUE(Exists(stockfish)) << "tests/install_packages.sh installs Debian's stockfish";
    const std::vector<std::string> common = {"--engine", stockfish, "--depth", "8", classics};
    std::vector<std::string> one = common, two = common;
    for (const std::string &word : {"--jobs", "1"})
        one.push_back(word);
    for (const std::string &word : {"--jobs", "2"})
        two.push_back(word);
    const Annotate_Result single = Run_Annotate(one);
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_NE(single.out.find("[Annotator \"zantor-annotate " ZANTOR_VERSION
                              ", Stockfish 15.1, depth 8, hash 16\"]"),
              std::string::npos);
    EXPECT_EQ(Run_Annotate(two).out, single.out);

    const std::string folder = Scratch_Folder();
    std::vector<std::string> merge = {"--merge"};
    for (const char *shard : {"1/2", "2/2"}) {
        const std::string file = folder + "/shard-" + shard[0];
        std::vector<std::string> arguments = common;
        for (const std::string &word :
             {std::string("--shard"), std::string(shard), std::string("-o"), file})
            arguments.push_back(word);
        ASSERT_EQ(Run_Annotate(arguments).status, 0);
        merge.push_back(file);
    }
    EXPECT_EQ(Run_Annotate(merge).out, single.out);

    // Zantor refuses to go on with a file that Stockfish wrote, and leaves it as it was.
    const std::string output = folder + "/stockfish.pgn";
    Write_Text(output, single.out);
    const Annotate_Result zantor = Run_Annotate({"--depth", "8", "-o", output, classics});
    EXPECT_EQ(zantor.status, 2) << zantor.err;
    EXPECT_EQ(Read_Text(output), single.out);
    for (const std::string &path : {output, folder + "/shard-1", folder + "/shard-2"})
        std::remove(path.c_str());
    rmdir(folder.c_str());
}
} // namespace
