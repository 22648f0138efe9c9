// Helpers for the search's end-to-end tests: drive the engine through whole searches and read
// its report lines back.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "engine_process.h"

namespace search_test {

inline double Now_Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Complete lines (line end received) that begin with prefix.
inline int Count_Lines_Starting(const std::string &text, const std::string &prefix) {
    int count = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n')
            continue;
        if (text.compare(start, prefix.size(), prefix) == 0 && i - start >= prefix.size())
            ++count;
        start = i + 1;
    }
    return count;
}

// Reads output until `count` complete lines starting with prefix have arrived. A failure says
// what it waited for, how long, what came and the output so far.
inline ::testing::AssertionResult Wait_For_Lines(Engine_Session &session, const std::string &prefix,
                                                 int count, double timeout_seconds) {
    const double deadline = Now_Seconds() + timeout_seconds;
    while (Count_Lines_Starting(session.output, prefix) < count) {
        if (Now_Seconds() > deadline || session.from_engine < 0)
            return ::testing::AssertionFailure()
                   << "waited " << timeout_seconds << " s for " << count << " line(s) starting \""
                   << prefix << "\", got " << Count_Lines_Starting(session.output, prefix)
                   << (session.from_engine < 0 ? " before the output ended" : "")
                   << "; the output:\n"
                   << session.output;
        // Never found: reads whatever arrives for a short while.
        session.Wait_For(std::string(1, '\0'), 0.01);
    }
    return ::testing::AssertionSuccess();
}

struct Search_Run {
    std::string output;
    int exit_status = -1;
    bool answered = false; // every expected bestmove line arrived
};

// Sends "uci" and the given lines, waits for `searches` bestmove lines, and only then closes
// the input (an input that ends during a search stops it), and waits for the exit.
inline Search_Run Run_Searches(const std::string &lines, int searches = 1,
                               double timeout_seconds = 60.0) {
    Search_Run run;
    Engine_Session session;
    if (!session.Start())
        return run;
    session.Send("uci\n" + lines);
    run.answered =
        static_cast<bool>(Wait_For_Lines(session, "bestmove ", searches, timeout_seconds));
    session.Close_Input();
    run.exit_status = session.Wait_Exit(10.0);
    run.output = session.output;
    return run;
}

inline std::vector<std::string> Lines_Starting(const std::string &text, const std::string &prefix) {
    std::vector<std::string> found;
    for (const std::string &line : Split_Lines(text))
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

// The speed figure of the iteration lines depends on the machine; everything else must not.
// Written as N here, in the lines of expected_output.h as well.
inline std::string Without_Speed(const std::string &text) {
    static const std::regex speed("info  nps -?[0-9]+ ");
    return std::regex_replace(text, speed, "info  nps N ");
}

// The iteration line, with two blanks after "info"; the speed is not deterministic.
inline const std::regex &Iteration_Line() {
    static const std::regex pattern("info  nps (\\d+) depth (\\d+) seldepth (\\d+) "
                                    "score (cp|mate) (-?\\d+) nodes (\\d+) pv ((?:\\S+ )*)");
    return pattern;
}

struct Iteration {
    int depth = 0;
    int seldepth = 0;
    std::string score_kind; // "cp" or "mate"
    int score = 0;
    long long nodes = 0;
    std::vector<std::string> pv;
};

inline std::vector<std::string> Words(const std::string &text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Every iteration line of the output, in order; a line that does not match the format exactly
// is returned with depth 0 so that the caller sees it.
inline std::vector<Iteration> Iterations(const std::string &text) {
    std::vector<Iteration> found;
    for (const std::string &line : Lines_Starting(text, "info  nps")) {
        std::smatch m;
        Iteration it;
        if (std::regex_match(line, m, Iteration_Line())) {
            it.depth = std::stoi(m[2]);
            it.seldepth = std::stoi(m[3]);
            it.score_kind = m[4];
            it.score = std::stoi(m[5]);
            it.nodes = std::stoll(m[6]);
            it.pv = Words(m[7]);
        }
        found.push_back(it);
    }
    return found;
}

// The move of the one bestmove line, or "" when there is not exactly one.
inline std::string Bestmove(const std::string &text) {
    const std::vector<std::string> lines = Lines_Starting(text, "bestmove ");
    if (lines.size() != 1)
        return "";
    return lines[0].substr(9);
}

// The last iteration line must be well formed and its line's first move must be the answer.
inline void Expect_Answer_Follows_Last_Iteration(const std::string &output) {
    const std::vector<Iteration> iterations = Iterations(output);
    ASSERT_FALSE(iterations.empty());
    for (const Iteration &it : iterations)
        ASSERT_GT(it.depth, 0) << "an iteration line out of format";
    ASSERT_FALSE(iterations.back().pv.empty());
    EXPECT_EQ(Bestmove(output), iterations.back().pv[0]);
    EXPECT_EQ(output.find("ERROR"), std::string::npos);
}

} // namespace search_test
