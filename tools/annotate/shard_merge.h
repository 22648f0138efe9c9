// Shards: --shard K/N annotates games K, K+N, K+2N, ... and marks its file with PGN escape lines
// (lines that begin with "%", which PGN readers pass over), so that --merge can put the shards'
// files back into the one file a single run writes, byte for byte:
//   % zantor-annotate shard K/N, <settings>     the file's first line
//   % zantor-annotate game G                    before each game, G its number in the input
//   % zantor-annotate end, T games in all       the last line, once the whole input was read
#pragma once
#include <string>
#include <vector>

#include "output_file.h"

bool In_Shard(long number, int shard, int shards);
// Whether a line (its start) is one of the shard lines, or a game line.
bool Is_Shard_Line(const std::string &line);
bool Is_Shard_Game_Line(const std::string &line);
std::string Shard_Header(int shard, int shards, const std::string &settings);
std::string Shard_Game_Line(long number);
std::string Shard_End_Line(long games);
// Checks that the files are one whole set of finished shards made with the same settings from
// the same input, then writes their games in input order. False, with why, when they are not
// (and nothing is written).
bool Merge_Shards(const std::vector<std::string> &files, Game_Output &output, std::string &why);
