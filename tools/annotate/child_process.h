// Child programs with pipes to their standard input and output, waited on together from one
// thread: the engines of zantor-annotate. The operating system's side lives in
// child_process_posix.cpp and child_process_windows.cpp (and child_process_web.cpp, where the
// children are worker threads running the WebAssembly engine); splitting output into lines is
// shared (child_process.cpp).
#pragma once
#include <string>
#include <vector>

// The platform's handles of one child (processes, pipes, a pending read).
struct Child_Platform;

struct Child_Process {
    Child_Platform *platform = nullptr;
    std::string output;        // bytes read from the child, not yet taken as lines
    bool output_ended = false; // the child closed its output (it ended, or it is ending)
};

// The most children Wait_For_Output watches at once on this system.
int Most_Children_Watched();

// Starts command[0] (a path) with the rest as its arguments; its standard error is this
// program's. On failure why says what went wrong, for a person.
bool Start_Child(Child_Process &child, const std::vector<std::string> &command, std::string &why);
// Writes all of text to the child's standard input; false when the child no longer reads.
bool Write_To_Child(Child_Process &child, const std::string &text);
// Blocks until at least one of the children has new output or has closed its output, and
// appends what came to their output fields. Children whose output ended are not waited on.
// False when none of them can produce anything any more.
bool Wait_For_Output(const std::vector<Child_Process *> &children);
// Takes the next whole line (without its line end, "\r\n" or "\n") from the child's output.
bool Take_Line(Child_Process &child, std::string &line);
// Closes the child's standard input, waits for its end and frees its handles; returns its exit
// status (128 + signal for a POSIX child killed by a signal).
int End_Child(Child_Process &child);
// Kills the child at once and frees its handles.
void Kill_Child(Child_Process &child);
