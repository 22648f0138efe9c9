// zantor-annotate's command line.
#pragma once
#include <string>
#include <vector>

// The search depth when --depth is not given: a position takes about 0.36 s of one core at this
// depth (0.15 s at 10, 0.88 s at 12), so a 40-move game (81 positions) is reviewed in about
// 15 seconds on a 2-core machine (docs/annotate.md, "Default depth").
constexpr int DEFAULT_DEPTH = 11;
constexpr int MAX_DEPTH = 60;
// Each position starts from a cleared table: a small one is quick to clear and plenty for one
// search at the default depth.
constexpr int DEFAULT_HASH_MEGABYTES = 16;
constexpr int MAX_HASH_MEGABYTES = 1024;

// Exit statuses (docs/annotate.md, "Exit statuses").
enum Exit_Status {
    EXIT_ALL_ANNOTATED = 0,
    EXIT_SOME_NOT_ANNOTATED = 1, // games that could not be read were passed through unannotated
    EXIT_USAGE = 2,              // bad option, missing or unwritable file, input that is not PGN,
                                 // an output file from another run, a bad set of shards
    EXIT_ENGINE_FAILED = 3,      // the engine could not be started, or it stopped
};

struct Annotate_Options {
    std::vector<std::string> inputs; // PGN files ("-": standard input); none: standard input
    std::string output;              // -o FILE; empty: standard output
    int depth = DEFAULT_DEPTH;
    int hash_megabytes = DEFAULT_HASH_MEGABYTES;
    int second_look_depth = 0; // 0: none; else deeper than depth
    int jobs = 0;              // 0: one per usable core
    bool quiet = false;
    int shard = 0, shards = 0; // --shard K/N; 0/0: all games
    bool merge = false;        // the inputs are shard files to put back together
    std::string engine;        // empty: zantor beside this program
    std::vector<std::string> engine_arguments;
    std::vector<std::string> engine_options; // "NAME=VALUE", in the order given
    bool help = false, version = false;
};

// Reads the arguments after the program's name. On failure why says what is wrong.
bool Parse_Options(const std::vector<std::string> &arguments, Annotate_Options &options,
                   std::string &why);
// The --help text.
std::string Usage_Text();
