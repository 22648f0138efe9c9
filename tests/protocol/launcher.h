// How one build's programs are started: the Linux binaries, the Windows ones under Wine, and
// any other build that joins the protocol suite. The suite runs once per launcher; CMake writes
// each launcher's file and passes it as --launcher=FILE.
#pragma once
#include <string>
#include <vector>

#include "engine_process.h"

struct Launcher {
    std::string name;
    std::vector<std::string> engine;   // starts the engine on standard input and output
    std::vector<std::string> perft;    // the perft tool; the arguments are appended
    std::vector<std::string> bench;    // the bench tool; the arguments are appended
    std::vector<std::string> annotate; // zantor-annotate; the arguments are appended
    std::string annotate_absent;       // why the build has no zantor-annotate (then empty)
    // The engine command zantor-annotate must be handed (--engine) when it cannot start the
    // engine beside it, as under an emulator; empty when it can.
    std::vector<std::string> annotate_engine;
    bool windows_paths = false; // the programs name files as Windows does (the root as drive Z)
    bool crlf = false;          // the program writes every line end as "\r\n"
    double time_scale = 1.0;    // emulators and Wine start and run slower
    // The environment variable through which the programs are told where to write their exit
    // status (see Engine_Session::status_variable); empty when their Unix status is reliable.
    std::string status_variable;
};

// Reads a launcher file: one "key value" per line, a command as one line per word. False, with
// the reason in error, when the file is missing or incomplete (zantor-annotate is there or its
// absence is explained).
bool Load_Launcher(const std::string &path, Launcher &launcher, std::string &error);

// The launcher the suite runs against, loaded by the suite's main.
const Launcher &Current_Launcher();
void Set_Current_Launcher(const Launcher &launcher);

// A timeout for the current launcher: seconds as on the native build, scaled.
double Scaled(double seconds);

// What the engine writes for text written with "\n" line ends.
std::string As_Written(const std::string &text);

// The output with the launcher's line ends made "\n".
std::string Plain(const std::string &output);

// The engine of the current launcher, started in a session.
bool Start_Engine(Engine_Session &session);

// The native Linux engine of this build, the reference for transcripts.
bool Start_Reference_Engine(Engine_Session &session);

// A file of this machine as the current launcher's programs name it.
std::string Program_Path(const std::string &path);

// A program's run with what it wrote to standard error, line ends made "\n".
struct Program_Outcome {
    Engine_Run run;
    std::string error;
};

// Runs command (a launcher's command with its arguments) with this input, standard error going
// into a file (the suite's sessions leave standard error to the terminal).
Program_Outcome Run_Keeping_Error(const std::vector<std::string> &command, const std::string &input,
                                  double timeout_seconds);

// The native Linux zantor-annotate of this build with these arguments and this input, the
// reference for the launchers' (standard error as Run_Keeping_Error keeps it).
Program_Outcome Run_Reference_Annotate(const std::vector<std::string> &arguments,
                                       double timeout_seconds, const std::string &input = "");

// Runs a tool of the current launcher with these arguments and its input closed.
Engine_Run Run_Perft(const std::vector<std::string> &arguments, double timeout_seconds);
Engine_Run Run_Bench(const std::vector<std::string> &arguments, double timeout_seconds);
