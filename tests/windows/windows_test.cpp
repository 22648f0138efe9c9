// The Windows programs, cross-built with MinGW-w64, run under Wine. zantor.exe runs behind
// zantor-relay.exe, which gives it a pipe made by Windows as a Windows GUI does, so its input
// probe meets the kind of pipe it was written for. The C runtime's text mode writes every line
// end as "\r\n"; apart from that, and the speed figure, the bytes must be the Linux build's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/search_session.h"
#include "engine_process.h"
#include "unit/board_test_helpers.h"

namespace {

using namespace search_test;

// Wine shows the build machine's root directory as drive Z.
std::string Windows_Path(std::string path) {
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;
}

// The command that runs a Windows program under Wine, in the prefix the set-up test prepared.
std::vector<std::string> Under_Wine(std::vector<std::string> command) {
    setenv("WINEPREFIX", ZANTOR_WINE_PREFIX, 1);
    setenv("WINEDEBUG", "-all", 1);
    command.insert(command.begin(), ZANTOR_WINE);
    return command;
}

bool Start_Windows_Engine(Engine_Session &session) {
    return session.Start_Command(Under_Wine(
        {ZANTOR_WINDOWS_64 "/zantor-relay.exe", Windows_Path(ZANTOR_WINDOWS_64 "/zantor.exe")}));
}

bool Start_Linux_Engine(Engine_Session &session) {
    return session.Start_Command({ZANTOR_ENGINE});
}

// What the C runtime's text mode makes of the text the engine writes.
std::string Text_Mode(const std::string &text) {
    std::string result;
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

// --- Replies, byte for byte ------------------------------------------------------------------

const std::string uci_reply = "id name Zantor\n"
                              "id author Morvane Eskel\n"
                              "option name Hash type spin default 1 min 1 max 1024\n"
                              "uciok \n";
const std::string warning = "WARNING ! Unknown command\n";

struct Reply_Case {
    const char *name;
    std::string input; // sent whole, then the input is closed
    std::string reply; // as the engine writes it, before text mode
    int exit_status;
};

void PrintTo(const Reply_Case &c, std::ostream *os) {
    *os << c.name;
}

class Windows_Replies : public ::testing::TestWithParam<Reply_Case> {};

TEST_P(Windows_Replies, ExactBytesWithWindowsLineEnds) {
    const Reply_Case &c = GetParam();
    Engine_Session session;
    ASSERT_TRUE(Start_Windows_Engine(session));
    session.Send(c.input);
    session.Close_Input();
    EXPECT_EQ(session.Wait_Exit(60), c.exit_status);
    EXPECT_EQ(session.output, Text_Mode(c.reply));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Windows_Replies,
    ::testing::Values(
        Reply_Case{"Uci", "uci\n", uci_reply, 0},
        Reply_Case{"IsreadyIsFollowedByAnEmptyLine", "isready\n", "readyok \n\n", 0},
        Reply_Case{"UnknownCommandsAreWarnedOf", "UCI\nisready \n\nposition\ndebug\nxyzzy\n",
                   warning + warning + warning + warning + warning + warning, 0},
        Reply_Case{"SilentCommands",
                   "debug on\nponderhit\nstop\nucinewgame\nsetoption name Style value 3\n", "", 0},
        Reply_Case{"CarriageReturnsBeforeLineEndsAreDropped", "uci\r\nisready\r\n",
                   uci_reply + "readyok \n\n", 0},
        Reply_Case{"LastLineWithoutLineEnd", "isready", "readyok \n\n", 0},
        Reply_Case{"OverLongLineIsWarnedOfWhole", std::string(70000, 'a') + "\nisready\n",
                   warning + "readyok \n\n", 0},
        Reply_Case{"IllegalMoveIsWarnedOf", "uci\nposition startpos moves e2e5\n",
                   uci_reply + "WARNING ! moves error\n", 0},
        Reply_Case{"QuitEndsWithStatusOne", "isready\nquit\nisready\n", "readyok \n\n", 1},
        Reply_Case{"EmptyInputEndsWithStatusZero", "", "", 0},
        // "nothing to release", in Windows-1251: the table's messages keep their bytes.
        Reply_Case{"TableMessageBeforeUciStaysWindows1251", "setoption name Hash value 32\n",
                   "\xEE\xF1\xE2\xEE\xE1\xEE\xE6\xE4\xE0\xF2\xFC \xED\xE5\xF7\xE5\xE3\xEE \n", 1}),
    [](const ::testing::TestParamInfo<Reply_Case> &info) { return info.param.name; });

// --- Searches: the Linux build's transcript ---------------------------------------------------

struct Session_Run {
    std::string output;
    int exit_status = -1;
    bool answered = false;
};

// Sends the lines, waits for `searches` bestmove lines and only then closes the input (an input
// that ends during a search stops it).
Session_Run Run_Session(bool windows, const std::string &lines, int searches) {
    Session_Run run;
    Engine_Session session;
    if (!(windows ? Start_Windows_Engine(session) : Start_Linux_Engine(session)))
        return run;
    session.Send(lines);
    run.answered = Wait_For_Lines(session, "bestmove ", searches, 300);
    session.Close_Input();
    run.exit_status = session.Wait_Exit(60);
    run.output = session.output;
    return run;
}

// The speed figure depends on the machine; everything else must not.
std::string Without_Speed(const std::string &text) {
    static const std::regex speed("info  nps -?[0-9]+ ");
    return std::regex_replace(text, speed, "info  nps N ");
}

struct Transcript_Case {
    const char *name;
    std::string lines;
    int searches;
};

void PrintTo(const Transcript_Case &c, std::ostream *os) {
    *os << c.name;
}

class Windows_Transcripts : public ::testing::TestWithParam<Transcript_Case> {};

TEST_P(Windows_Transcripts, SameBytesAsTheLinuxBuild) {
    const Transcript_Case &c = GetParam();
    const Session_Run linux_run = Run_Session(false, c.lines, c.searches);
    const Session_Run windows_run = Run_Session(true, c.lines, c.searches);
    ASSERT_TRUE(linux_run.answered) << linux_run.output;
    ASSERT_TRUE(windows_run.answered) << windows_run.output;
    EXPECT_EQ(linux_run.exit_status, 0);
    EXPECT_EQ(windows_run.exit_status, 0);
    EXPECT_GE(Count_Lines_Starting(linux_run.output, "info currmove "), 20);
    EXPECT_EQ(Without_Speed(windows_run.output), Text_Mode(Without_Speed(linux_run.output)));
}

INSTANTIATE_TEST_SUITE_P(
    Go, Windows_Transcripts,
    ::testing::Values(
        Transcript_Case{"InitialPosition", "uci\nposition startpos\ngo depth 6\n", 1},
        Transcript_Case{"BlackToMove",
                        "uci\nposition fen 2rq1rk1/pp1bppbp/3p1np1/4n3/3NP2P/1BN1BP2/PPPQ2P1/2KR3R "
                        "b - - 0 13\ngo depth 5\n",
                        1},
        Transcript_Case{"PromotionAtTheRoot",
                        "uci\nposition fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - "
                        "1 8\ngo depth 4\n",
                        1},
        Transcript_Case{"MateScores",
                        "uci\nposition fen r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1\n"
                        "go depth 6\n",
                        1},
        Transcript_Case{"TwoSearchesAndALargerTable",
                        "uci\nposition startpos moves e2e4 e7e5\ngo depth 5\nsetoption name Hash "
                        "value 16\nposition startpos moves e2e4 e7e5 g1f3\ngo depth 5\n",
                        2}),
    [](const ::testing::TestParamInfo<Transcript_Case> &info) { return info.param.name; });

// --- Commands during a search, through the input probe -----------------------------------------
// The bounds are generous so that a loaded machine does not fail them; an ignored command
// fails them all the same, because "go infinite" never ends by itself in this position.

const char *const middlegame = "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9";

bool Start_Infinite(Engine_Session &session) {
    if (!Start_Windows_Engine(session))
        return false;
    session.Send(std::string("uci\nposition fen ") + middlegame + "\ngo infinite\n");
    return Wait_For_Lines(session, "info  nps ", 3, 60);
}

// Waits for a complete bestmove line and reports how long the engine took to answer.
bool Answered(Engine_Session &session, double sent_at, const char *what) {
    const bool answered = Wait_For_Lines(session, "bestmove ", 1, 20);
    std::cout << what << " answered after " << Now_Seconds() - sent_at << " s\n";
    return answered;
}

TEST(Windows_During_Search, StopEndsIt) {
    Engine_Session session;
    ASSERT_TRUE(Start_Infinite(session));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Count_Lines_Starting(session.output, "bestmove "), 0);
    const double sent_at = Now_Seconds();
    session.Send("stop\n");
    ASSERT_TRUE(Answered(session, sent_at, "stop"));
    session.Close_Input();
    EXPECT_EQ(session.Wait_Exit(20), 0);
    const std::vector<std::string> lines = Split_Lines(session.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex("bestmove [a-h][1-8][a-h][1-8]\r")))
        << lines.back();
}

TEST(Windows_During_Search, IsreadyIsAnsweredAndTheSearchGoesOn) {
    Engine_Session session;
    ASSERT_TRUE(Start_Infinite(session));
    session.Send("isready\n");
    ASSERT_TRUE(session.Wait_For("readyok \r\n\r\n", 20));
    const size_t answered_at = session.output.find("readyok \r\n\r\n");
    // More search output after the reply: the search was not stopped by it.
    const double deadline = Now_Seconds() + 30;
    while (session.output.find("info currmove", answered_at) == std::string::npos &&
           Now_Seconds() < deadline)
        session.Wait_For(std::string(1, '\0'), 0.05);
    EXPECT_NE(session.output.find("info currmove", answered_at), std::string::npos);
    EXPECT_EQ(session.output.find("bestmove"), std::string::npos);
    session.Send("stop\n");
    ASSERT_TRUE(Wait_For_Lines(session, "bestmove ", 1, 20));
    session.Close_Input();
    EXPECT_EQ(session.Wait_Exit(20), 0);
}

// Both lines reach the engine's read-ahead at one read, so the pipe is empty when the poll after
// "isready" asks: the probe must count what the engine has already read.
TEST(Windows_During_Search, LinesArrivingTogetherAreAllSeen) {
    Engine_Session session;
    ASSERT_TRUE(Start_Infinite(session));
    const double sent_at = Now_Seconds();
    session.Send("isready\nstop\n");
    ASSERT_TRUE(Answered(session, sent_at, "isready and stop"));
    EXPECT_NE(session.output.find("readyok \r\n\r\n"), std::string::npos);
    session.Close_Input();
    EXPECT_EQ(session.Wait_Exit(20), 0);
}

TEST(Windows_During_Search, QuitEndsTheProcessWithStatusOneAndNoMove) {
    Engine_Session session;
    ASSERT_TRUE(Start_Infinite(session));
    const double sent_at = Now_Seconds();
    session.Send("quit\n");
    EXPECT_EQ(session.Wait_Exit(20), 1);
    std::cout << "quit answered after " << Now_Seconds() - sent_at << " s\n";
    EXPECT_EQ(session.output.find("bestmove"), std::string::npos);
}

// The relay closes the engine's pipe: the probe's PeekNamedPipe fails, which counts as waiting,
// and the read then meets the end of input.
TEST(Windows_During_Search, EndOfInputStopsItThenTheProcessEndsWithStatusZero) {
    Engine_Session session;
    ASSERT_TRUE(Start_Infinite(session));
    const double sent_at = Now_Seconds();
    session.Close_Input();
    EXPECT_EQ(session.Wait_Exit(20), 0);
    std::cout << "end of input answered after " << Now_Seconds() - sent_at << " s\n";
    EXPECT_EQ(Count_Lines_Starting(session.output, "bestmove "), 1);
}

// --- The tools: perft counts and the bench signature ------------------------------------------

// Runs a Windows tool under Wine with its input closed; the output and exit status.
Engine_Run Run_Windows_Tool(const std::vector<std::string> &command, double timeout_seconds) {
    Engine_Run run;
    Engine_Session session;
    if (!session.Start_Command(Under_Wine(command)))
        return run;
    session.Close_Input();
    run.exit_status = session.Wait_Exit(timeout_seconds);
    run.timed_out = run.exit_status == -1;
    run.output = session.output;
    return run;
}

// Deep enough to walk castling, en passant and promotions everywhere, shallow enough for CI.
constexpr uint64_t perft_node_budget = 5000000;

class Windows_Perft : public ::testing::TestWithParam<int> {};

TEST_P(Windows_Perft, PublishedCountOfTheDeepestAffordableDepth) {
    const std::vector<board_test::Perft_Position> positions = board_test::Classic_Positions();
    ASSERT_EQ(positions.size(), 6u);
    const board_test::Perft_Position &position = positions[GetParam()];
    size_t depth = 1;
    while (depth < position.counts.size() && position.counts[depth] <= perft_node_budget)
        ++depth;
    const Engine_Run run = Run_Windows_Tool(
        {ZANTOR_WINDOWS_64 "/zantor-perft.exe", position.fen, std::to_string(depth)}, 300);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_GE(depth, 4u);
    const std::vector<std::string> lines = Split_Lines(run.output);
    ASSERT_FALSE(lines.empty()) << run.output;
    EXPECT_EQ(lines.back(), std::to_string(position.counts[depth - 1]) + "\r") << position.fen;
}

INSTANTIATE_TEST_SUITE_P(Positions, Windows_Perft, ::testing::Range(0, 6));

TEST(Windows_Bench, TotalNodesMatchTheSignature) {
    const Engine_Run run = Run_Windows_Tool({ZANTOR_WINDOWS_64 "/zantor-bench.exe"}, 600);
    EXPECT_EQ(run.exit_status, 0);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, std::regex("total nodes ([0-9]+)\r\n")))
        << run.output;
    EXPECT_EQ(m[1], "6492845");
}

// --- The programs need nothing but Windows' own DLLs ------------------------------------------

struct Program_Case {
    const char *name;
    const char *path;
    const char *objdump;
    const char *format; // the object format objdump names
};

void PrintTo(const Program_Case &c, std::ostream *os) {
    *os << c.name;
}

class Windows_Programs : public ::testing::TestWithParam<Program_Case> {};

TEST_P(Windows_Programs, StaticallyLinkedForTheirProcessor) {
    const Program_Case &c = GetParam();
    const std::string command = std::string(c.objdump) + " -p '" + c.path + "'";
    int status = -1;
    const std::string output = Command_Output(command, status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find(std::string("file format ") + c.format + "\n"), std::string::npos)
        << output.substr(0, 200);
    // Windows' kernel and C runtime only: no C++ runtime, compiler helper or thread library.
    const std::set<std::string> system_dlls = {"KERNEL32.dll", "msvcrt.dll"};
    std::set<std::string> imported;
    const std::regex dll_line("DLL Name: (\\S+)");
    for (std::sregex_iterator it(output.begin(), output.end(), dll_line), end; it != end; ++it)
        imported.insert((*it)[1]);
    EXPECT_FALSE(imported.empty());
    for (const std::string &dll : imported)
        EXPECT_EQ(system_dlls.count(dll), 1u) << c.path << " imports " << dll;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Windows_Programs,
    ::testing::Values(
        Program_Case{"Engine64", ZANTOR_WINDOWS_64 "/zantor.exe", ZANTOR_OBJDUMP_64, "pei-x86-64"},
        Program_Case{"Perft64", ZANTOR_WINDOWS_64 "/zantor-perft.exe", ZANTOR_OBJDUMP_64,
                     "pei-x86-64"},
        Program_Case{"Bench64", ZANTOR_WINDOWS_64 "/zantor-bench.exe", ZANTOR_OBJDUMP_64,
                     "pei-x86-64"},
        Program_Case{"Engine32", ZANTOR_WINDOWS_32 "/zantor.exe", ZANTOR_OBJDUMP_32, "pei-i386"},
        Program_Case{"Perft32", ZANTOR_WINDOWS_32 "/zantor-perft.exe", ZANTOR_OBJDUMP_32,
                     "pei-i386"},
        Program_Case{"Bench32", ZANTOR_WINDOWS_32 "/zantor-bench.exe", ZANTOR_OBJDUMP_32,
                     "pei-i386"}),
    [](const ::testing::TestParamInfo<Program_Case> &info) { return info.param.name; });

} // namespace
