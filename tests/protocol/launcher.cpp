/*
 * Loads a launcher description from a text file, keeps one such description for the whole process,
 * and starts programs from it. Load_Launcher fills a caller's object only; the shared copy changes
 * when Set_Current_Launcher is called, which has to come before the helpers that read it.
 * Timeouts, line ends and file names are converted by that copy's settings. Runs that must keep
 * standard error pass through a shell that redirects it to a temporary file, while the tool runs
 * go straight to Run_Program.
 */
#include "protocol/launcher.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {
Launcher current;
} // namespace

// Clears launcher before reading, so nothing from an earlier load survives; after a false return
// it may be partly filled. Keys that match no branch are skipped.
bool Load_Launcher(const std::string &path, Launcher &launcher, std::string &error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read the launcher file " + path;
        return false;
    }
    launcher = Launcher();
    std::string line;
    while (std::getline(file, line)) {
        // Only the first blank separates, so "engine /opt/my dir/zantor" gives one word with its
        // inner blank kept. A line without a blank is all key, with an empty value.
        const size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "name") {
            launcher.name = value;
        } else if (key == "engine") {
            launcher.engine.push_back(value);
        } else if (key == "perft") {
            launcher.perft.push_back(value);
        } else if (key == "bench") {
            launcher.bench.push_back(value);
        } else if (key == "annotate") {
            launcher.annotate.push_back(value);
        } else if (key == "annotate_absent") {
            launcher.annotate_absent = value;
        } else if (key == "annotate_engine") {
            launcher.annotate_engine.push_back(value);
        } else if (key == "windows_paths") {
            launcher.windows_paths = value == "yes";
        } else if (key == "line_end") {
            launcher.crlf = value == "CRLF";
        } else if (key == "status_variable") {
            launcher.status_variable = value;
        } else if (key == "time_scale" && !value.empty()) {
            launcher.time_scale = std::stod(value);
        }
    }
    if (launcher.name.empty() || launcher.engine.empty() || launcher.perft.empty() ||
        launcher.bench.empty()) {
        error = path + " lacks a name or one of the engine, perft and bench commands";
        return false;
    }
    // Equal emptiness means both are given or both are lacking; exactly one must be present.
    if (launcher.annotate.empty() == launcher.annotate_absent.empty()) {
        error = path + " needs either the annotate command or the reason for its absence";
        return false;
    }
    // A scale can lengthen timeouts but not shorten them: 0.5 becomes 1.0.
    if (launcher.time_scale < 1.0)
        launcher.time_scale = 1.0;
    return true;
}

const Launcher &Current_Launcher() {
    return current;
}

void Set_Current_Launcher(const Launcher &launcher) {
    current = launcher;
}

double Scaled(double seconds) {
    return seconds * current.time_scale;
}

std::string As_Written(const std::string &text) {
    if (!current.crlf)
        return text;
    std::string result;
    for (const char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

std::string Plain(const std::string &output) {
    if (!current.crlf)
        return output;
    std::string result;
    // Drops a "\r" only directly before "\n": "a\r\r\n" becomes "a\r\n", and a lone "\r" stays
    // visible to the tests.
    for (size_t i = 0; i < output.size(); ++i)
        if (!(output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n'))
            result += output[i];
    return result;
}

bool Start_Engine(Engine_Session &session) {
    session.status_variable = current.status_variable;
    return session.Start_Command(current.engine);
}

bool Start_Reference_Engine(Engine_Session &session) {
    return session.Start_Command({ZANTOR_ENGINE});
}

// With windows_paths, "/tmp/a.txt" becomes "Z:\tmp\a.txt".
std::string Program_Path(const std::string &path) {
    if (!current.windows_paths)
        return path;
    std::string windows = "Z:" + path;
    for (char &c : windows)
        if (c == '/')
            c = '\\';
    return windows;
}

namespace {
Program_Outcome Run_Into_Files(const std::vector<std::string> &command, const std::string &input,
                               double timeout_seconds, const std::string &status_variable) {
    char path[] = "/tmp/zantor-stderr-XXXXXX";
    // mkstemp writes the chosen name into path, which therefore has to be a writable array. The
    // descriptor is closed because the shell reopens the file by name.
    const int fd = mkstemp(path);
    Program_Outcome outcome;
    if (fd < 0) {
        outcome.error = "cannot make a file for standard error";
        return outcome;
    }
    close(fd);
    // The word after the script becomes $0, here the error file, and the command's words become
    // "$@", passed on unsplit. exec replaces the shell, so the exit status is the program's own.
    std::vector<std::string> wrapped = {"/bin/sh", "-c", "exec \"$@\" 2>\"$0\"", path};
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    outcome.run = Run_Program(wrapped, input, timeout_seconds, status_variable);
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    outcome.error = text.str();
    std::remove(path);
    return outcome;
}
} // namespace

Program_Outcome Run_Keeping_Error(const std::vector<std::string> &command, const std::string &input,
                                  double timeout_seconds) {
    Program_Outcome outcome =
        Run_Into_Files(command, input, timeout_seconds, current.status_variable);
    // Only the error text is normalised; run.output keeps its line ends so that a test can check
    // them.
    outcome.error = Plain(outcome.error);
    return outcome;
}

Program_Outcome Run_Reference_Annotate(const std::vector<std::string> &arguments,
                                       double timeout_seconds, const std::string &input) {
    std::vector<std::string> command = {ZANTOR_ANNOTATE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Run_Into_Files(command, input, timeout_seconds, "");
}

namespace {
// command is a copy, so appending arguments leaves the shared launcher unchanged for the next run.
Engine_Run Run_Tool(std::vector<std::string> command, const std::vector<std::string> &arguments,
                    double timeout_seconds) {
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Run_Program(command, "", timeout_seconds, current.status_variable);
}
} // namespace

Engine_Run Run_Perft(const std::vector<std::string> &arguments, double timeout_seconds) {
    return Run_Tool(current.perft, arguments, timeout_seconds);
}

Engine_Run Run_Bench(const std::vector<std::string> &arguments, double timeout_seconds) {
    return Run_Tool(current.bench, arguments, timeout_seconds);
}
