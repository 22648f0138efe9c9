// The engines that zantor-annotate searches with: one child process each, spoken to in UCI as a
// GUI would. Every search starts from a cleared table (ucinewgame) and runs to a fixed depth, so
// its result depends on the position, the depth and the table size only, never on which engine
// ran it or when.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "child_process.h"

// What the engine said about one position: its last info line with a score, and its best move.
struct Engine_Answer {
    bool scored = false;         // an info line with a score came
    bool mate = false;           // the score is a mate distance
    int value = 0;               // centipawns, or moves to mate (< 0: the side to move is mated),
                                 // from the side to move's point of view
    std::vector<std::string> pv; // that line's principal variation, coordinate moves
    std::string best_move;       // the bestmove line's move
};

struct Engine_Settings {
    std::string path;
    int hash_megabytes = 16;
    int depth = 12;
};

struct Engine_Pool {
    Engine_Settings settings;
    std::vector<Child_Process> engines;
    std::vector<long long> task_of;       // per engine: the task it searches, or -1 when idle
    std::vector<Engine_Answer> answer_of; // per engine: the answer being read
    std::vector<std::chrono::steady_clock::time_point> started_at; // per engine: its search's start
};

// Starts count engines and waits for each to finish its UCI handshake (uci, the Hash option,
// isready). On failure every engine started is stopped again and why says what went wrong.
bool Start_Engines(Engine_Pool &pool, const Engine_Settings &settings, int count, std::string &why);
// An engine with nothing to do, or -1.
int Idle_Engine(const Engine_Pool &pool);
// Hands a search to an idle engine: position_command is the whole "position ..." line without
// its line end. task is the caller's number for it, given back with the answer.
bool Start_Search(Engine_Pool &pool, int engine, long long task,
                  const std::string &position_command, std::string &why);
// Waits until some engine finishes its search and returns its task and answer. False when an
// engine stopped or no search runs; why says which and how.
bool Next_Answer(Engine_Pool &pool, long long &task, Engine_Answer &answer, std::string &why);
// Reads one engine output line into the answer being built; true on the bestmove line.
bool Read_Engine_Line(const std::string &line, Engine_Answer &answer);
// Ends every engine (their input closed, as a GUI that quits).
void Stop_Engines(Engine_Pool &pool);
