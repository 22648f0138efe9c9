// The engines that zantor-annotate searches with: one child process each, spoken to in UCI as a
// GUI would. Every search starts from a cleared table (ucinewgame) and runs to a fixed depth on
// one thread, so its result depends on the position, the depth, the table size and the options
// given only, never on which engine ran it or when.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "child_process.h"

// What the engine said about one position: its last info line with an exact score, and its best
// move.
struct Engine_Answer {
    bool scored = false;         // an info line with an exact score came
    bool mate = false;           // the score is a mate distance
    int value = 0;               // centipawns, or moves to mate (< 0: the side to move is mated),
                                 // from the side to move's point of view
    std::vector<std::string> pv; // that line's principal variation, coordinate moves
    std::string best_move;       // the bestmove line's move
};

struct Engine_Option {
    std::string name, value;
};

struct Engine_Settings {
    std::vector<std::string> command; // the program (a path) and its arguments
    int hash_megabytes = 16;
    std::vector<Engine_Option> options; // set after the program's own, in this order
};

// One engine process and the search it runs.
struct Pool_Engine {
    Child_Process process;
    long long task = -1;         // the task it searches, or -1 when idle
    std::string search_commands; // "position ...\ngo depth N\n", sent once it is ready
    bool awaiting_ready = false; // ucinewgame and isready sent, readyok not read yet
    Engine_Answer answer;        // the answer being read
    std::chrono::steady_clock::time_point started_at; // its search's start
};

struct Engine_Pool {
    Engine_Settings settings;
    std::string engine_name; // the first engine's "id name"
    std::vector<Pool_Engine> engines;
};

// Starts count engines and waits for each to finish its UCI handshake (uci, then Hash, Threads
// and MultiPV where offered and the settings' options, then isready). On failure every engine
// started is stopped again and why says what went wrong; usage is set when the fault is the
// command line's (an option the engine does not offer).
bool Start_Engines(Engine_Pool &pool, const Engine_Settings &settings, int count, bool &usage,
                   std::string &why);
// An engine with nothing to do, or -1.
int Idle_Engine(const Engine_Pool &pool);
// Whether some engine is searching.
bool Any_Searching(const Engine_Pool &pool);
// Hands a search to an idle engine: position_command is the whole "position ..." line without
// its line end, searched to depth. task is the caller's number for it, given back with the
// answer.
bool Start_Search(Engine_Pool &pool, int engine, long long task,
                  const std::string &position_command, int depth, std::string &why);
// Waits until some engine finishes its search and returns its task and answer. False when an
// engine stopped or no search runs; why says which and how.
bool Next_Answer(Engine_Pool &pool, long long &task, Engine_Answer &answer, std::string &why);
// Reads one engine output line into the answer being built; true on the bestmove line. Only an
// exact score counts: info strings, bounds and lines of a multipv other than 1 are passed over.
bool Read_Engine_Line(const std::string &line, Engine_Answer &answer);
// The name of a UCI "option name NAME type ..." line; empty for any other line.
std::string Offered_Option(const std::string &line);
// Ends every engine (their input closed, as a GUI that quits).
void Stop_Engines(Engine_Pool &pool);
