// The shard lines, and merging the shards' files.
#include "shard_merge.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// A '%' at the start of a line is PGN's escape, so PGN readers pass over these lines. The other
// marks are built from this one and must stay below it, since constants in a file are initialised
// in the order they are written.
const std::string shard_mark = "% zantor-annotate ";
const std::string header_mark = shard_mark + "shard ";
const std::string game_mark = shard_mark + "game ";
const std::string end_mark = shard_mark + "end, ";

bool Starts_With(const std::string &text, const std::string &start) {
    // A text shorter than start compares as unequal, so short and empty lines need no check of
    // their own.
    return text.compare(0, start.size(), start) == 0;
}

// A whole line with its line end ("\n"); false at the end of the file.
bool Read_Line(std::FILE *file, std::string &line) {
    line.clear();
    char buffer[4096];
    // fgets returns at most 4095 characters at a time, so a longer line is put together from
    // several reads until its line end arrives.
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        line += buffer;
        if (!line.empty() && line.back() == '\n')
            return true;
    }
    // A last line without its line end is still handed over. Callers that need it whole check for
    // the "\n" themselves.
    return !line.empty();
}

// The number at the start of text, followed by what must come after it.
bool Read_Count(const std::string &text, const std::string &after, long &value) {
    // The whole rest must equal after: "40 games in all\n" with after " games in all\n" gives 40,
    // while a line cut short fails. value is set only on success.
    const size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
    if (digits == 0 || digits > 12 || text.compare(digits, std::string::npos, after) != 0)
        return false;
    value = std::strtol(text.substr(0, digits).c_str(), nullptr, 10);
    return true;
}

// What a shard's file says of itself, read through.
struct Shard_File {
    std::string path;
    long shard = 0, shards = 0;
    std::string settings;
    long games = 0;     // games in the file
    long last_game = 0; // the last game's number
    long total = -1;    // from the end line; -1: none
};

bool Read_Shard_File(Shard_File &shard, std::string &why) {
    // Binary mode keeps the line ends as they are in the file, which the exact comparisons below
    // depend on.
    std::FILE *file = Open_File(shard.path, "rb");
    if (file == nullptr) {
        why = "cannot read " + shard.path;
        return false;
    }
    std::string line;
    bool ok = Read_Line(file, line) && Starts_With(line, header_mark);
    if (ok) {
        const std::string rest = line.substr(header_mark.size());
        const size_t slash = rest.find('/'), comma = rest.find(", ");
        long shard_number = 0, shards = 0;
        // Later code divides by the number of shards and indexes by shard - 1, so it relies on 1
        // <= shard <= shards from here.
        ok = slash != std::string::npos && comma != std::string::npos && slash < comma &&
             Read_Count(rest.substr(0, slash), "", shard_number) &&
             Read_Count(rest.substr(slash + 1, comma - slash - 1), "", shards) &&
             shard_number >= 1 && shard_number <= shards && line.back() == '\n';
        shard.shard = shard_number;
        shard.shards = shards;
        // The 3 is the comma, the space and the line end, which ok has confirmed. "2/3, depth
        // 11\n" has 14 characters and its comma at 3, so 8 are kept: "depth 11".
        shard.settings = ok ? rest.substr(comma + 2, rest.size() - comma - 3) : "";
    }
    if (!ok) {
        std::fclose(file);
        why = shard.path +
              " is not a file that zantor-annotate --shard wrote (it does not "
              "start with a \"" +
              header_mark + "K/N\" line)";
        return false;
    }
    while (ok && Read_Line(file, line)) {
        if (shard.total >= 0) {
            ok = false; // nothing follows the end line
        } else if (Starts_With(line, game_mark)) {
            long number = 0;
            // Numbers start at the shard's own and rise by the number of shards: shard 2/3 must
            // hold games 2, 5, 8 and so on, with no gap.
            ok = Read_Count(line.substr(game_mark.size()), "\n", number) &&
                 number == (shard.games == 0 ? shard.shard : shard.last_game + shard.shards);
            ++shard.games;
            shard.last_game = number;
        } else if (Starts_With(line, end_mark)) {
            ok = Read_Count(line.substr(end_mark.size()), " games in all\n", shard.total);
        } else {
            // Any other line is a game's text, which must follow a game line; an unknown line with
            // the shard mark is refused.
            ok = !Starts_With(line, shard_mark) && shard.games > 0;
        }
    }
    std::fclose(file);
    if (!ok) {
        why = shard.path + " (shard " + std::to_string(shard.shard) + "/" +
              std::to_string(shard.shards) + ") is damaged: its shard lines are out of order";
        return false;
    }
    if (shard.total < 0) {
        why = shard.path + " (shard " + std::to_string(shard.shard) + "/" +
              std::to_string(shard.shards) + ") is not finished: it ends after " +
              std::to_string(shard.games) +
              " games without its end line; run its command again to finish it";
        return false;
    }
    // With 10 games in all, shard 2/3 holds (10 - 2) / 3 + 1 = 3 of them: 2, 5 and 8. The case of
    // too few games is apart because division rounds toward zero: 1 game would give shard 2 (1 -
    // 2) / 3 + 1 = 1 instead of 0.
    const long expected =
        shard.total >= shard.shard ? (shard.total - shard.shard) / shard.shards + 1 : 0;
    if (shard.games != expected) {
        why = shard.path + " (shard " + std::to_string(shard.shard) + "/" +
              std::to_string(shard.shards) + ") holds " + std::to_string(shard.games) +
              " games where " + std::to_string(expected) + " belong";
        return false;
    }
    return true;
}

std::string Name(const Shard_File &shard) {
    return shard.path + " (shard " + std::to_string(shard.shard) + "/" +
           std::to_string(shard.shards) + ")";
}
} // namespace

bool In_Shard(long number, int shard, int shards) {
    // Zero shards means that the run is not split, and every game belongs; testing it first also
    // avoids a remainder by zero. Otherwise games are dealt in turn: game 5 of 3 shards has (5 -
    // 1) % 3 = 1, so it is shard 2's. Merge_Shards picks its files by the same rule.
    return shards == 0 || (number - 1) % shards == shard - 1;
}

bool Is_Shard_Line(const std::string &line) {
    return Starts_With(line, shard_mark);
}

bool Is_Shard_Game_Line(const std::string &line) {
    return Starts_With(line, game_mark);
}

// Read_Shard_File takes this line apart again, at the first '/' and the first ", ", so both must
// change together.
std::string Shard_Header(int shard, int shards, const std::string &settings) {
    return header_mark + std::to_string(shard) + "/" + std::to_string(shards) + ", " + settings +
           "\n";
}

std::string Shard_Game_Line(long number) {
    return game_mark + std::to_string(number) + "\n";
}

// The words after the number must match those that Read_Shard_File expects, or finished files
// count as damaged.
std::string Shard_End_Line(long games) {
    return end_mark + std::to_string(games) + " games in all\n";
}

bool Merge_Shards(const std::vector<std::string> &files, Game_Output &output, std::string &why) {
    // First the whole set is checked, so that a bad one writes nothing.
    std::vector<Shard_File> shards(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        shards[i].path = files[i];
        if (!Read_Shard_File(shards[i], why))
            return false;
    }
    // There must be at least one file: the first is the measure for all the others.
    const Shard_File &first = shards[0];
    // The files may be given in any order; here they are sorted by shard number. The pointers lead
    // into shards, which must not grow from here on.
    std::vector<const Shard_File *> by_number(static_cast<size_t>(first.shards), nullptr);
    for (const Shard_File &shard : shards) {
        if (shard.shards != first.shards) {
            why = Name(first) + " and " + Name(shard) + " are not of one set of shards";
            return false;
        }
        if (shard.settings != first.settings) {
            why = Name(first) + " was made with " + first.settings + ", " + Name(shard) + " with " +
                  shard.settings;
            return false;
        }
        if (shard.total != first.total) {
            why = Name(first) + " counts " + std::to_string(first.total) + " games in all, " +
                  Name(shard) + " " + std::to_string(shard.total) +
                  ": they were not made from the same input";
            return false;
        }
        const Shard_File *&place = by_number[static_cast<size_t>(shard.shard - 1)];
        if (place != nullptr) {
            why = "shard " + std::to_string(shard.shard) + "/" + std::to_string(shard.shards) +
                  " is given twice: " + place->path + " and " + shard.path;
            return false;
        }
        place = &shard;
    }
    // Repeats were refused above, so an empty place means a shard that was not given.
    for (size_t k = 0; k < by_number.size(); ++k) {
        if (by_number[k] == nullptr) {
            why = "shard " + std::to_string(k + 1) + "/" + std::to_string(first.shards) +
                  " is missing: merge wants the files of all " + std::to_string(first.shards) +
                  " shards";
            return false;
        }
    }

    // Then the games, taken in turn from the shards' files.
    std::vector<std::FILE *> inputs;
    // All files stay open together, since consecutive games come from different ones. The header
    // lines are read here and dropped.
    for (const Shard_File *shard : by_number) {
        inputs.push_back(Open_File(shard->path, "rb"));
        std::string header;
        if (inputs.back() == nullptr || !Read_Line(inputs.back(), header)) {
            why = "cannot read " + shard->path;
            for (std::FILE *input : inputs)
                if (input != nullptr)
                    std::fclose(input);
            return false;
        }
    }
    // Each file's next line is the game line of its next game (checked above); a game's text
    // runs up to the following shard line.
    std::string line;
    // This steps past each file's first game line, or past the end line of a shard without games,
    // which the loop below never asks for a game.
    for (std::FILE *input : inputs)
        Read_Line(input, line);
    bool written = Open_Output(output, why);
    for (long game = 1; written && game <= first.total; ++game) {
        std::FILE *input = inputs[static_cast<size_t>((game - 1) % first.shards)];
        std::string text;
        // The read that ends a game has also taken the file's next shard line, so the file stands
        // at its next game's text when its turn comes. Shard lines never reach the output.
        while (Read_Line(input, line) && !Is_Shard_Line(line))
            text += line;
        written = Write_Output(output, text, why);
    }
    for (std::FILE *input : inputs)
        std::fclose(input);
    return written;
}
