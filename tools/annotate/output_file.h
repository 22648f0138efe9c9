// Where annotated games go: standard output, or a file (-o) that holds only whole games. Each
// game is appended in one write and is on the disk before the next begins, so an interrupted
// run leaves whole games and at most the start of one more.
//
// Resume: a run whose file already exists reads it back with the PGN reader. Every game that
// another game follows was written whole; the last game found may be cut short, so the file is
// cut at its start and that game is annotated again (the same bytes: the same game gives the
// same notes). Before anything is cut, the kept games are checked against the input as it is
// read: the same moves, and the same Annotator tag (program version and depth). A file from
// another input or other settings is refused and left as it is.
#pragma once
#include <cstdio>
#include <string>

#include "host_system.h"
#include "pgn.h"

struct Game_Output {
    std::string path;             // empty: standard output
    std::string shard_header;     // a shard's first line; empty: not a shard
    Durable_File *file = nullptr; // open once the kept games are checked
    // Resume: what the existing file holds.
    long found_games = 0;             // games found in it (the last one is written again)
    long long keep_bytes = 0;         // its bytes before the first game written again
    std::FILE *check_input = nullptr; // the file, read again game by game to check it
    Pgn_Reader check_reader;
    long checked_games = 0;
};

// Looks at an existing output file. False, with why, when it cannot be read or is not what
// this command writes.
bool Prepare_Output(Game_Output &output, const std::string &path, const std::string &shard_header,
                    std::string &why);
// Whether games of this output are still being checked rather than written.
bool Checking_Output(const Game_Output &output);
// Checks the output's next game against the input's game (annotated or passed through) and,
// after the last game found, cuts the file and opens it for writing.
bool Check_Output_Game(Game_Output &output, const Pgn_Game &input_game,
                       const std::string &annotator, std::string &why);
// Opens the output for writing, cut after the kept games, and starts a fresh shard's output with
// its header, on standard output too (call when no game is left to check).
bool Open_Output(Game_Output &output, std::string &why);
// Writes text whole (and durably, to a file).
bool Write_Output(Game_Output &output, const std::string &text, std::string &why);
void Close_Output(Game_Output &output);
