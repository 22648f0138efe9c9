// -o FILE holds only whole games, and the same command run again after an interruption
// finishes the very file an uninterrupted run writes.
#include <gtest/gtest.h>

#include "annotate_program.h"

namespace {
// The samples, and after them a game that opens 1. a3: the engine wrapper below never answers
// for its positions, so a run stops there with the games before it written.
std::string Input_With_Stopper() {
    return Read_Text(Sample("classics.pgn")) +
           "\n[Event \"Stopper\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n"
           "1. a3 e5 2. a4 d5 *\n\n" +
           Read_Text(Sample("crlf_bom.pgn"));
}

struct Resume_Files {
    std::string folder = Scratch_Folder();
    std::string input = folder + "/games.pgn";
    std::string output = folder + "/annotated.pgn";
    std::string stdin_path = folder + "/stdin", out = folder + "/stdout", err = folder + "/stderr";
    Resume_Files() {
        Write_Text(input, Input_With_Stopper());
        Write_Text(stdin_path, "");
    }
    ~Resume_Files() {
        for (const std::string &path :
             {input, output, stdin_path, out, err, folder + "/stopping-engine"})
            std::remove(path.c_str());
        rmdir(folder.c_str());
    }
    std::vector<std::string> Command(const std::vector<std::string> &more = {}) const {
        std::vector<std::string> words = {"--depth", "2", "--jobs", "2", "-o", output};
        words.insert(words.end(), more.begin(), more.end());
        words.push_back(input);
        return words;
    }
};

// What an uninterrupted run writes, from standard output.
std::string Uninterrupted(const Resume_Files &files) {
    const Annotate_Result run = Run_Annotate({"--depth", "2", "--jobs", "2", files.input});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

TEST(AnnotateResume, KilledRunGoesOnToTheSameFile) {
    Resume_Files files;
    const std::string expected = Uninterrupted(files);
    const std::vector<std::string> games = Split_Games(expected);
    size_t stopper = 0;
    while (stopper < games.size() && games[stopper].find("\"Stopper\"") == std::string::npos)
        ++stopper;
    ASSERT_LT(stopper, games.size());
    std::string before;
    for (size_t i = 0; i < stopper; ++i)
        before += games[i];

    // An engine that hangs on the stopper's positions after 1. a3 (the a-pawn gone, the rest of
    // White's at home), as a slow search would.
    const std::string engine = files.folder + "/stopping-engine";
    Write_Text(engine, "#!/bin/sh\n"
                       "while IFS= read -r line; do\n"
                       "  case \"$line\" in *\"/1PPPPPPP/RNBQKBNR \"*) exec sleep 300;; esac\n"
                       "  printf '%s\\n' \"$line\"\n"
                       "done | '" ZANTOR_ENGINE "'\n");
    chmod(engine.c_str(), 0755);
    const pid_t pid =
        Start_Annotate(files.Command({"--engine", engine}), files.stdin_path, files.out, files.err);
    ASSERT_GT(pid, 0);
    // The file is watched until it holds every game before the stopper; then the run is killed.
    std::string seen;
    for (int look = 0; look < 12000 && seen != before; ++look) {
        usleep(10000);
        seen = Read_Text(files.output);
        ASSERT_EQ(seen, before.substr(0, seen.size())) << "only whole games, in order";
    }
    int raw = 0;
    EXPECT_EQ(waitpid(pid, &raw, WNOHANG), 0) << "the run must still be going";
    kill(-pid, SIGKILL);
    waitpid(pid, &raw, 0);
    ASSERT_EQ(seen, before);

    const Annotate_Result resumed = Run_Annotate(files.Command());
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(resumed.out, "");
    EXPECT_EQ(Read_Text(files.output), expected);
}

TEST(AnnotateResume, AnyCutOfTheFileIsFinishedToTheSameBytes) {
    Resume_Files files;
    const std::string expected = Uninterrupted(files);
    const std::vector<std::string> games = Split_Games(expected);
    ASSERT_GE(games.size(), 4u);
    const size_t two_games = games[0].size() + games[1].size();
    // Cuts at game boundaries and inside games: in the tags, in the moves, one byte short.
    const std::vector<size_t> cuts = {0,
                                      1,
                                      games[0].size() / 2,
                                      games[0].size(),
                                      two_games + 20,
                                      two_games + games[2].size() / 2,
                                      two_games + games[2].size() - 1,
                                      expected.size() - 1,
                                      expected.size()};
    for (const size_t cut : cuts) {
        Write_Text(files.output, expected.substr(0, cut));
        const Annotate_Result run = Run_Annotate(files.Command());
        EXPECT_EQ(run.status, 0) << "cut at " << cut << ": " << run.err;
        EXPECT_EQ(Read_Text(files.output), expected) << "cut at " << cut;
    }
}

TEST(AnnotateResume, AFileFromAnotherRunIsRefusedAndKept) {
    Resume_Files files;
    const std::string expected = Uninterrupted(files);
    const std::vector<std::string> games = Split_Games(expected);
    // The same games with another Annotator tag: the answers of other settings, or of the
    // version that searched each position with the game's moves before it.
    const std::string annotator = "zantor-annotate " ZANTOR_VERSION ", Zantor, depth 2, hash 16";
    const std::vector<std::string> other_annotators = {
        "zantor-annotate " ZANTOR_VERSION ", Zantor, depth 9, hash 16",
        "zantor-annotate " ZANTOR_VERSION ", Zantor, depth 2, hash 64",
        "zantor-annotate " ZANTOR_VERSION ", Stockfish 15.1, depth 2, hash 16",
        "zantor-annotate " ZANTOR_VERSION ", Zantor, depth 2, hash 16, Skill Level=3",
        "Zantor " ZANTOR_VERSION ", depth 2",
    };
    std::vector<std::string> others = {
        Read_Text(Sample("classics.pgn")), // the input itself, not annotated
        games[1] + games[0] + games[2],    // other games
        "\x01\x02 not a game at all\n",
    };
    for (const std::string &other_annotator : other_annotators) {
        std::string other = games[0] + games[1];
        ASSERT_NE(other.find(annotator), std::string::npos);
        other.replace(other.find(annotator), annotator.size(), other_annotator);
        others.push_back(other);
    }
    for (const std::string &other : others) {
        Write_Text(files.output, other);
        const Annotate_Result run = Run_Annotate(files.Command());
        EXPECT_EQ(run.status, 2) << other.substr(0, 60);
        EXPECT_NE(run.err.find(files.output), std::string::npos) << run.err;
        EXPECT_EQ(Read_Text(files.output), other) << "a refused file is left as it was";
    }
}
} // namespace
