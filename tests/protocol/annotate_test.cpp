// The launcher's zantor-annotate: the same bytes, exit statuses and messages as the native Linux
// program of this build, for a whole run, for shards merged, and for its command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "protocol/launcher.h"

namespace {

// A sound game that ends in mate, a game with an ambiguous move (Nd2: both knights reach it),
// and one with clocks, a NAG and names outside ASCII.
const char *const games =
    "[Event \"Paris\"]\n"
    "[Date \"1750.??.??\"]\n"
    "[White \"Legall de Kermeur\"]\n"
    "[Black \"Saint Brie\"]\n"
    "[Result \"1-0\"]\n"
    "\n"
    "1. e4 e5 2. Nf3 d6 3. Bc4 Bg4 4. Nc3 g6 5. Nxe5 Bxd1 6. Bxf7+ Ke7 7. Nd5# 1-0\n"
    "\n"
    "[Event \"ambiguous move\"]\n"
    "[Result \"*\"]\n"
    "\n"
    "1. d4 d5 2. Nf3 Nf6 3. Nd2 e6 *\n"
    "\n"
    "[Event \"Fool's mate\"]\n"
    "[White \"Zo\xc3\xab\"]\n"
    "[Black \"\xc5\x81ukasz\"]\n"
    "[Result \"0-1\"]\n"
    "\n"
    "1. f3 { [%clk 0:05:00] } e5 { [%clk 0:04:58] } 2. g4?? Qh4# 0-1\n";
constexpr int bad_game = 2;

// Low enough for an emulated build; the positions are few.
const std::vector<std::string> settings = {"--depth", "4", "--jobs", "2", "--quiet"};

constexpr int status_all_annotated = 0;
constexpr int status_some_not_annotated = 1;
constexpr int status_usage = 2;

void Write_File(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The word quoted for /bin/sh.
std::string Shell_Quoted(const std::string &word) {
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string> &then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// The input file and the native program's run over it, made once for all cases.
struct Reference {
    std::string folder; // empty when none could be made
    std::string games_path;
    Program_Outcome plain; // the settings over the games

    Reference() {
        char made[] = "/tmp/zantor-annotate-launch-XXXXXX";
        if (mkdtemp(made) == nullptr)
            return;
        folder = made;
        games_path = folder + "/games.pgn";
        Write_File(games_path, games);
        plain = Run_Reference_Annotate(Joined(settings, {games_path}), 120);
    }
    ~Reference() {
        if (folder.empty())
            return;
        std::remove(games_path.c_str());
        rmdir(folder.c_str());
    }
};

const Reference &The_Reference() {
    static const Reference reference;
    return reference;
}

class Annotate_Launcher : public ::testing::Test {
  protected:
    void SetUp() override {
        const Launcher &launcher = Current_Launcher();
        // Said as the release table reads a skip's reason.
        if (launcher.annotate.empty())
            GTEST_SKIP() << "SKIPPED: " << launcher.name
                         << " has no zantor-annotate: " << launcher.annotate_absent;
        const Reference &reference = The_Reference();
        ASSERT_FALSE(reference.folder.empty()) << "no folder for the test's files in /tmp";
        // Emulated, it cannot start a foreign engine itself; a script can, as the emulator
        // runs the host's /bin/sh natively.
        if (!launcher.annotate_engine.empty()) {
            engine_script = reference.folder + "/engine-" + launcher.name + ".sh";
            std::string command = "exec";
            for (const std::string &word : launcher.annotate_engine)
                command += " " + Shell_Quoted(word);
            Write_File(engine_script, "#!/bin/sh\n" + command + " \"$@\"\n");
            ASSERT_EQ(chmod(engine_script.c_str(), 0755), 0) << engine_script;
        }
    }

    void TearDown() override {
        if (!engine_script.empty())
            std::remove(engine_script.c_str());
    }

    // The launcher's zantor-annotate with these arguments and this input, and the engine script
    // before them for a run that searches.
    Program_Outcome Annotate(const std::vector<std::string> &arguments, bool searches = true,
                             const std::string &input = "") {
        std::vector<std::string> command = Current_Launcher().annotate;
        if (searches && !engine_script.empty())
            command.insert(command.end(), {"--engine", engine_script});
        command.insert(command.end(), arguments.begin(), arguments.end());
        Program_Outcome outcome = Run_Keeping_Error(command, input, Scaled(60));
        EXPECT_FALSE(outcome.run.timed_out) << "no end within " << Scaled(60) << " s";
        return outcome;
    }

    std::string engine_script;
};

// What the native program wrote on standard error, with the input named as the launcher's
// program names it.
std::string With_Launcher_Path(std::string text) {
    const std::string &unix_path = The_Reference().games_path;
    const std::string path = Program_Path(unix_path);
    for (size_t at = text.find(unix_path); at != std::string::npos;
         at = text.find(unix_path, at + path.size()))
        text.replace(at, unix_path.size(), path);
    return text;
}

TEST_F(Annotate_Launcher, AnnotatesAsTheLinuxBuildDoes) {
    const Reference &reference = The_Reference();
    // The reference itself: the bad game reported on one line, every game written.
    ASSERT_EQ(reference.plain.run.exit_status, status_some_not_annotated) << reference.plain.error;
    const std::string report = "zantor-annotate: game " + std::to_string(bad_game) + " (" +
                               reference.games_path + " line 12): ambiguous move Nd2";
    EXPECT_EQ(reference.plain.error.rfind(report, 0), 0u) << reference.plain.error;
    EXPECT_EQ(std::count(reference.plain.error.begin(), reference.plain.error.end(), '\n'), 1);
    EXPECT_NE(reference.plain.run.output.find("[%eval"), std::string::npos);

    const Program_Outcome run = Annotate(Joined(settings, {Program_Path(reference.games_path)}));
    EXPECT_EQ(run.run.exit_status, status_some_not_annotated) << run.error;
    // Byte for byte, line ends included: the PGN is written with "\n" on every system, so that
    // the same games give the same file everywhere.
    EXPECT_EQ(run.run.output, reference.plain.run.output);
    EXPECT_EQ(run.error, With_Launcher_Path(reference.plain.error));
}

TEST_F(Annotate_Launcher, ReadsGamesFromStandardInput) {
    // Piped in, as from zstdcat: the same games, with the input named as standard input.
    const Program_Outcome expected = Run_Reference_Annotate(settings, 120, games);
    ASSERT_EQ(expected.run.exit_status, status_some_not_annotated) << expected.error;
    EXPECT_NE(expected.error.find("(standard input line 12)"), std::string::npos) << expected.error;
    EXPECT_EQ(expected.run.output, The_Reference().plain.run.output);

    const Program_Outcome run = Annotate(settings, true, games);
    EXPECT_EQ(run.run.exit_status, status_some_not_annotated) << run.error;
    EXPECT_EQ(run.run.output, expected.run.output);
    EXPECT_EQ(run.error, expected.error);
}

TEST_F(Annotate_Launcher, MergedShardsAreThePlainRun) {
    const Reference &reference = The_Reference();
    // Shard 1/2 on standard output, 2/2 into its -o file, as a batch job writes them.
    std::vector<std::string> shard_paths;
    for (int shard = 1; shard <= 2; ++shard) {
        shard_paths.push_back(reference.folder + "/shard-" + Current_Launcher().name + "-" +
                              std::to_string(shard) + ".pgn");
        std::remove(shard_paths.back().c_str());
        std::vector<std::string> arguments =
            Joined(settings, {"--shard", std::to_string(shard) + "/2"});
        const bool to_file = shard == 2;
        if (to_file)
            arguments.insert(arguments.end(), {"-o", Program_Path(shard_paths.back())});
        arguments.push_back(Program_Path(reference.games_path));
        const Program_Outcome run = Annotate(arguments);
        // The bad game falls to the shard that has it.
        EXPECT_EQ(run.run.exit_status, (bad_game - 1) % 2 == shard - 1 ? status_some_not_annotated
                                                                       : status_all_annotated)
            << "shard " << shard << "/2: " << run.error;
        if (to_file)
            EXPECT_EQ(run.run.output, "");
        else
            Write_File(shard_paths.back(), run.run.output);
    }
    // In any order.
    const Program_Outcome merged =
        Annotate({"--merge", Program_Path(shard_paths[1]), Program_Path(shard_paths[0])});
    EXPECT_EQ(merged.run.exit_status, status_all_annotated) << merged.error;
    EXPECT_EQ(merged.error, "");
    EXPECT_EQ(merged.run.output, reference.plain.run.output);
    for (const std::string &path : shard_paths)
        std::remove(path.c_str());
}

// A command line that annotates nothing: the same status, output and message as the native
// program's.
struct Command_Line_Case {
    const char *name;
    std::vector<std::string> arguments;
    int status;
};

void PrintTo(const Command_Line_Case &c, std::ostream *os) {
    *os << c.name;
}

class Annotate_Command_Line : public Annotate_Launcher,
                              public ::testing::WithParamInterface<Command_Line_Case> {};

TEST_P(Annotate_Command_Line, AsTheLinuxBuild) {
    const Command_Line_Case &c = GetParam();
    const Program_Outcome expected = Run_Reference_Annotate(c.arguments, 30);
    ASSERT_EQ(expected.run.exit_status, c.status) << expected.error;
    // Help on standard output; a refusal says why on standard error and writes nothing else.
    EXPECT_NE((c.status == status_all_annotated ? expected.run.output : expected.error).size(), 0u);
    const Program_Outcome run = Annotate(c.arguments, false);
    EXPECT_EQ(run.run.exit_status, c.status) << run.error;
    EXPECT_EQ(run.run.output, expected.run.output);
    EXPECT_EQ(run.error, expected.error);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Annotate_Command_Line,
    ::testing::Values(Command_Line_Case{"Help", {"--help"}, status_all_annotated},
                      Command_Line_Case{"UnknownOption", {"--depht", "4"}, status_usage},
                      Command_Line_Case{"DepthOutOfRange", {"--depth", "0"}, status_usage},
                      Command_Line_Case{"BadShard", {"--shard", "3/2"}, status_usage}),
    [](const ::testing::TestParamInfo<Command_Line_Case> &info) { return info.param.name; });

} // namespace
