// Runs the built engine as a child process: writes its input, collects every output byte and
// its exit status. Shared by the end-to-end tests.
#pragma once
#include <string>
#include <vector>

struct Engine_Run {
    std::string output;   // everything written to standard output
    int exit_status = -1; // exit code, or 128 + signal number
    bool timed_out = false;
};

// Sends input and then closes the engine's standard input (unless keep_open is set, in which
// case input stays open until the timeout or the engine's exit). Kills the engine after
// timeout_seconds. A non-zero address_space_limit caps the engine's address space (bytes), so
// that a large allocation fails.
Engine_Run Run_Engine(const std::string &input, double timeout_seconds = 20.0,
                      bool keep_open = false, unsigned long long address_space_limit = 0);

// A session with an engine whose standard input stays open: send lines, wait for output.
struct Engine_Session {
    int pid = -1;
    int to_engine = -1;
    int from_engine = -1;
    std::string output;
    unsigned long long address_space_limit = 0; // bytes; 0: no limit
    // When set, the program finds in this environment variable the path of a file to write its
    // exit status into, and Wait_Exit takes the status from there when the process was killed
    // with SIGKILL after writing it. The Wine server kills a process whose Unix side is slow to
    // go after its last thread ended; the Windows program had ended, with a status Unix never
    // sees. The Wine relay writes the file.
    std::string status_variable;
    std::string status_path; // the file, made by Start_Command

    bool Start(const char *program = nullptr);
    // Starts command[0] with the rest as its arguments (found on PATH if it has no slash).
    bool Start_Command(const std::vector<std::string> &command);
    void Send(const std::string &text);
    // Reads until the output contains text or the timeout passes; true when found.
    bool Wait_For(const std::string &text, double timeout_seconds);
    // Closes the engine's input.
    void Close_Input();
    // Waits for the exit status; kills the engine after the timeout and returns -1.
    int Wait_Exit(double timeout_seconds);
    ~Engine_Session();
};

// Runs command[0] with the rest as its arguments, sends input, closes the input and collects
// the output and exit status; kills it after timeout_seconds.
Engine_Run Run_Program(const std::vector<std::string> &command, const std::string &input,
                       double timeout_seconds, const std::string &status_variable = "");

// Runs a shell command and returns what it wrote to standard output; status gets the raw wait
// status of pclose (-1 when the command could not be started).
std::string Command_Output(const std::string &command, int &status);

// Splits text into lines at "\n" (the line ends are dropped).
std::vector<std::string> Split_Lines(const std::string &text);
