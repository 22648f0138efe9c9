// zantor-annotate's command line: options with a value take it as the next argument or after
// "=", and "--" ends the options.
#include "annotate_options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {
// Only plain digits pass, so a sign, a blank or an empty text is refused. The limit of 9 digits
// keeps the largest text, 999999999, inside a 32-bit long and an int, so neither the conversion
// nor the cast below can overflow. value is written on success only, which leaves a default
// standing after a refusal.
bool Read_Number(const std::string &text, int low, int high, int &value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 9)
        return false;
    const long read = std::strtol(text.c_str(), nullptr, 10);
    if (read < low || read > high)
        return false;
    value = static_cast<int>(read);
    return true;
}

// NAME=VALUE for the engine. The table size and the threads have options of their own here,
// since the annotator's promises rest on them.
bool Read_Engine_Option(const std::string &text, std::string &why) {
    // The first "=" splits the text, so a value may hold further "=" signs, and it may be empty.
    // annotate_main.cpp splits at the same place without testing for a missing "=", and relies on
    // this check for that.
    const size_t equals = text.find('=');
    const std::string name = equals == std::string::npos ? "" : text.substr(0, equals);
    // Three faults end here: no "=" at all, nothing before it ("=10"), and a name of blanks alone.
    if (name.empty() || name.find_first_not_of(' ') == std::string::npos) {
        why = "--engine-option wants NAME=VALUE (such as \"Skill Level=10\"), not \"" + text + "\"";
        return false;
    }
    // UCI option names do not depend on case, so "HASH" and "Hash" must be caught alike. The cast
    // to unsigned char is needed because tolower is undefined for negative char values.
    std::string lower;
    for (const char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "hash") {
        why = "--engine-option cannot set Hash: use --hash";
        return false;
    }
    if (lower == "threads") {
        why = "--engine-option cannot set Threads: each engine searches on one thread, so that "
              "the output is the same on every run; use --jobs for more engines";
        return false;
    }
    return true;
}

// N is read first because it is the upper bound for K: "2/8" sets shards to 8 and then accepts 2
// from the range 1 to 8, while "9/8" fails on its second step. A second slash fails too, since
// "2/3" in "1/2/3" is not all digits. After a failure shards may already be changed, so the caller
// must give up.
bool Read_Shard(const std::string &text, int &shard, int &shards) {
    const size_t slash = text.find('/');
    return slash != std::string::npos && Read_Number(text.substr(slash + 1), 1, 1000000, shards) &&
           Read_Number(text.substr(0, slash), 1, shards, shard);
}
} // namespace

// One pass from left to right; the first fault ends it with why set and options partly filled. A
// repeated option with a single value keeps the last one, while inputs, engine arguments and
// engine options add up. Rules that join two options wait until after the loop, because options
// may come in any order.
bool Parse_Options(const std::vector<std::string> &arguments, Annotate_Options &options,
                   std::string &why) {
    bool options_ended = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string word = arguments[i];
        // A lone "-" is an input, not an option. The test for an empty word must stand before
        // word[0] is looked at.
        if (options_ended || word == "-" || word.empty() || word[0] != '-') {
            options.inputs.push_back(word);
            continue;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        // The value of an option that takes one: after "=", or the next argument.
        std::string value;
        bool has_value = false;
        const size_t equals = word.find('=');
        // Splitting at the first "=" keeps later ones in the value: "--engine-option=Skill
        // Level=10" gives the value "Skill Level=10". Short options are not split, so "-o=x" stays
        // one unknown word.
        if (word.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = word.substr(equals + 1);
            word.resize(equals);
            has_value = true;
        }
        // This list must agree with the chain of branches below. An option with a value that is
        // missing here would be refused in its "=" form, and in its other form would get an empty
        // value while its argument became an input.
        const bool takes_value = word == "-o" || word == "--output" || word == "--depth" ||
                                 word == "--hash" || word == "--jobs" || word == "--shard" ||
                                 word == "--engine" || word == "--engine-arg" ||
                                 word == "--second-look" || word == "--engine-option";
        if (takes_value && !has_value) {
            if (i + 1 == arguments.size()) {
                why = "option " + word + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, so "--engine-arg --flag" hands
            // "--flag" to the engine.
            value = arguments[++i];
            has_value = true;
        }
        if (has_value && !takes_value) {
            why = "option " + word + " takes no value";
            return false;
        }
        if (word == "-o" || word == "--output") {
            options.output = value;
        } else if (word == "--depth") {
            if (!Read_Number(value, 1, MAX_DEPTH, options.depth)) {
                why = "--depth wants a number from 1 to " + std::to_string(MAX_DEPTH) + ", not \"" +
                      value + "\"";
                return false;
            }
        } else if (word == "--second-look") {
            // The lowest value is 2 because a second look must go deeper than --depth, which is at
            // least 1.
            if (!Read_Number(value, 2, MAX_DEPTH, options.second_look_depth)) {
                why = "--second-look wants a depth from 2 to " + std::to_string(MAX_DEPTH) +
                      ", not \"" + value + "\"";
                return false;
            }
        } else if (word == "--hash") {
            if (!Read_Number(value, 1, MAX_HASH_MEGABYTES, options.hash_megabytes)) {
                why = "--hash wants megabytes from 1 to " + std::to_string(MAX_HASH_MEGABYTES) +
                      ", not \"" + value + "\"";
                return false;
            }
        } else if (word == "--jobs") {
            if (!Read_Number(value, 1, 100000, options.jobs)) {
                why = "--jobs wants a number of engines of at least 1, not \"" + value + "\"";
                return false;
            }
        } else if (word == "--shard") {
            if (!Read_Shard(value, options.shard, options.shards)) {
                why = "--shard wants K/N with 1 <= K <= N (such as 2/8), not \"" + value + "\"";
                return false;
            }
        } else if (word == "--engine") {
            options.engine = value;
        } else if (word == "--engine-arg") {
            options.engine_arguments.push_back(value);
        } else if (word == "--engine-option") {
            if (!Read_Engine_Option(value, why))
                return false;
            options.engine_options.push_back(value);
        } else if (word == "--merge") {
            options.merge = true;
        } else if (word == "--quiet" || word == "-q") {
            options.quiet = true;
        } else if (word == "--help" || word == "-h") {
            options.help = true;
        } else if (word == "--version") {
            options.version = true;
        } else {
            why = "unknown option " + word + " (--help lists them)";
            return false;
        }
    }
    // shards is nonzero exactly when --shard was given, as Read_Shard accepts no N below 1.
    if (options.merge && options.shards != 0) {
        why = "--merge and --shard do not go together: merge the files the shards wrote";
        return false;
    }
    // Equal depths are refused too, and the default depth counts: without --depth, "--second-look
    // 11" fails and 12 passes.
    if (options.second_look_depth != 0 && options.second_look_depth <= options.depth) {
        why = "--second-look wants a depth above --depth (" + std::to_string(options.depth) + ")";
        return false;
    }
    // Without inputs an annotating run reads standard input, but a merge has no such fallback.
    if (options.merge && options.inputs.empty()) {
        why = "--merge wants the shard files to merge";
        return false;
    }
    return true;
}

// The defaults are put in from the header's constants, so the text follows when they change. The
// final line break matters because main prints the text with fputs, which adds none.
std::string Usage_Text() {
    return "Usage: zantor-annotate [OPTION]... [FILE]...\n"
           "       zantor-annotate --merge [-o OUT] SHARD_FILE...\n"
           "Annotates the games of PGN files (or standard input) with Zantor's evaluations,\n"
           "marks for inaccuracies, mistakes and blunders, better lines and each side's\n"
           "accuracy, and writes them as PGN to standard output, in input order.\n"
           "\n"
           "  -o, --output FILE  write to FILE, whole games only; run the same command again\n"
           "                     after an interruption to go on where it stopped\n"
           "  --depth N          search depth per position (default " +
           std::to_string(DEFAULT_DEPTH) +
           ")\n"
           "  --second-look D    search the positions around each marked move again to\n"
           "                     depth D (above --depth) and judge them by that\n"
           "  --hash MB          each engine's table size in megabytes (default " +
           std::to_string(DEFAULT_HASH_MEGABYTES) +
           ")\n"
           "  --jobs N           engines searching at once (default: one per core)\n"
           "  --shard K/N        annotate only games K, K+N, K+2N, ... for a later --merge\n"
           "  --merge            put the files of shards 1/N to N/N back in input order\n"
           "  --engine PROGRAM   the UCI engine to search with: a path, or a name looked up\n"
           "                     on PATH (default: zantor beside this program)\n"
           "  --engine-arg ARG   an argument for the engine (repeatable)\n"
           "  --engine-option NAME=VALUE\n"
           "                     a UCI option for the engine (repeatable); Threads and\n"
           "                     MultiPV are set to 1 where the engine has them\n"
           "  -q, --quiet        no progress on standard error\n"
           "  -h, --help         this text\n"
           "  --version          the program's version\n"
           "\n"
           "Exit status: 0 all games annotated, 1 some games could not be read and were\n"
           "passed through unannotated, 2 a usage error, a missing file or input that is not\n"
           "PGN, 3 the engine could not be started or stopped.\n";
}
