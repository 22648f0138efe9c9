// What zantor-annotate asks of the operating system beyond child processes: where it was
// started from, how many cores it may use, whether standard error is a terminal, files named
// in UTF-8, files written durably and short pauses. host_system_posix.cpp with
// host_files_posix.cpp and durable_file_posix.cpp, host_system_windows.cpp, and
// host_system_web.cpp (WebAssembly under Node.js) with host_files_posix.cpp and
// durable_file_web.cpp.
#pragma once
#include <cstdio>
#include <string>

// The folder holding this program, ending in its separator; empty when it cannot be told.
// argv0 is the program's first argument, used where the system has no better source.
std::string Program_Folder(const char *argv0);
// The engine's file name in that folder: "zantor", or "zantor.exe" on Windows.
std::string Engine_File_Name();
// The program a command names, found as a shell finds it: a name with a folder in it as it is,
// a bare name in the folders of PATH (on Windows also with ".exe" added). Empty when there is
// none.
std::string Find_Program(const std::string &name);
// The processors this process may run on (its affinity, as a batch system sets it).
int Usable_Cores();
// Whether standard error is a terminal that shows progress.
bool Standard_Error_Is_Terminal();
// Standard input and output pass bytes unchanged (no line-end translation).
void Use_Binary_Standard_Streams();
// Opens a file named in UTF-8, as fopen does.
std::FILE *Open_File(const std::string &path, const char *mode);
// Whether a file or folder of that name exists.
bool File_Exists(const std::string &path);
// Whether two names reach the same file (both must exist).
bool Same_File(const std::string &a, const std::string &b);
// Sleeps about that many microseconds (on Windows not at all: a sleep there lasts a timer tick,
// about 15.6 ms, far longer than the pauses asked for).
void Pause_Microseconds(long long microseconds);

// A file that whole pieces are appended to, each one on the disk before the call returns.
struct Durable_File;
// Opens (creating it if need be) for appending, after cutting it to keep bytes.
Durable_File *Open_Durable_File(const std::string &path, long long keep, std::string &why);
// Appends text in one write and waits until it is on the disk.
bool Append_Durably(Durable_File *file, const std::string &text, std::string &why);
void Close_Durable_File(Durable_File *file);
