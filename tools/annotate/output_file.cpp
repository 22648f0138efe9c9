// The output: standard output or a file of whole games, and resuming such a file.
#include "output_file.h"

#include "shard_merge.h"

namespace {
// Walks the lines of a file without holding it: visit(offset, start) for each line, start being
// its first bytes (at most 200, without the line end). blank_only tells whether the file holds
// nothing but blanks and line ends, size its length. False when the file cannot be read.
template <class Visit>
bool Scan_Lines(const std::string &path, bool &blank_only, long long &size, Visit visit) {
    std::FILE *file = Open_File(path, "rb");
    if (file == nullptr)
        return false;
    constexpr size_t kept = 200;
    blank_only = true;
    long long offset = 0, line_offset = 0;
    std::string start;
    bool in_line = false;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        for (size_t i = 0; i < got; ++i, ++offset) {
            const char c = buffer[i];
            if (!in_line) {
                in_line = true;
                line_offset = offset;
                start.clear();
            }
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                blank_only = false;
            if (c == '\n') {
                visit(line_offset, start);
                in_line = false;
            } else if (start.size() < kept) {
                start.push_back(c);
            }
        }
    }
    if (in_line)
        visit(line_offset, start);
    size = offset;
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

const std::string *Tag_Value(const Pgn_Game &game, const std::string &name) {
    for (const Pgn_Tag &tag : game.tags)
        if (tag.name == name)
            return &tag.value;
    return nullptr;
}

// A shard's file: its first line is the header, and each game follows a game line.
bool Find_Shard_Games(Game_Output &output, std::string &why) {
    const std::string &header = output.shard_header;
    std::string first_line;
    bool blank_only = true;
    long long size = 0;
    output.found_games = 0;
    output.keep_bytes = static_cast<long long>(header.size());
    const bool read =
        Scan_Lines(output.path, blank_only, size, [&](long long offset, const std::string &start) {
            if (offset == 0)
                first_line = start;
            else if (Is_Shard_Game_Line(start)) {
                ++output.found_games;
                output.keep_bytes = offset;
            }
        });
    if (!read) {
        why = "cannot read " + output.path;
        return false;
    }
    // Nothing yet, or the header cut short: the file starts afresh.
    if (size < static_cast<long long>(header.size()) &&
        header.compare(0, static_cast<size_t>(size), first_line) == 0) {
        output.keep_bytes = 0;
        return true;
    }
    if (first_line + "\n" != header) {
        why = output.path + " was not written by this shard's command (its first line is not \"" +
              header.substr(0, header.size() - 1) + "\"): remove it or name another file";
        return false;
    }
    return true;
}

// A plain output file: its games as the PGN reader finds them.
bool Find_Plain_Games(Game_Output &output, std::string &why) {
    std::FILE *file = Open_File(output.path, "rb");
    if (file == nullptr) {
        why = "cannot read " + output.path;
        return false;
    }
    Pgn_Reader reader;
    reader.input = file;
    Pgn_Game game;
    long last_first_line = 0;
    output.found_games = 0;
    while (Read_Pgn_Game(reader, game)) {
        ++output.found_games;
        last_first_line = game.first_line;
    }
    const bool not_pgn = Pgn_Input_Not_Pgn(reader);
    std::fclose(file);
    // The byte where the last game's first line starts.
    bool blank_only = true, shard = false;
    char first_byte = '\0';
    long line = 0;
    long long size = 0;
    output.keep_bytes = 0;
    const bool read =
        Scan_Lines(output.path, blank_only, size, [&](long long offset, const std::string &start) {
            if (++line == 1) {
                shard = Is_Shard_Line(start);
                first_byte = start.empty() ? '\0' : start[0];
            }
            if (line == last_first_line)
                output.keep_bytes = offset;
        });
    if (!read) {
        why = "cannot read " + output.path;
        return false;
    }
    if (shard) {
        why = output.path + " is a shard's file: finish it with the same --shard, or name "
                            "another file";
        return false;
    }
    // A file with no game may hold the start of the first one, cut short in its first tag.
    if (output.found_games == 0 && (blank_only || first_byte == '['))
        return true;
    if (not_pgn || output.found_games == 0) {
        why = output.path + " exists and holds no games of this program: remove it or name "
                            "another file";
        return false;
    }
    return true;
}
} // namespace

bool Prepare_Output(Game_Output &output, const std::string &path, const std::string &shard_header,
                    std::string &why) {
    output.path = path;
    output.shard_header = shard_header;
    if (path.empty() || !File_Exists(path))
        return true;
    const bool found =
        shard_header.empty() ? Find_Plain_Games(output, why) : Find_Shard_Games(output, why);
    if (!found)
        return false;
    if (output.found_games > 0) {
        output.check_input = Open_File(path, "rb");
        if (output.check_input == nullptr) {
            why = "cannot read " + path;
            return false;
        }
        output.check_reader.input = output.check_input;
    }
    return true;
}

bool Checking_Output(const Game_Output &output) {
    return output.checked_games < output.found_games;
}

bool Check_Output_Game(Game_Output &output, const Pgn_Game &input_game,
                       const std::string &annotator, std::string &why) {
    Pgn_Game written;
    const bool read = Read_Pgn_Game(output.check_reader, written);
    ++output.checked_games;
    const bool last = output.checked_games == output.found_games;
    // The kept games are this input's, annotated with these settings; the last one, written
    // again, may be cut short anywhere.
    bool same = read && written.moves.size() <= input_game.moves.size() &&
                (last || written.moves.size() == input_game.moves.size());
    for (size_t i = 0; same && i < written.moves.size(); ++i)
        same = written.moves[i].uci == input_game.moves[i].uci;
    const std::string *tag = read ? Tag_Value(written, "Annotator") : nullptr;
    if (same && input_game.readable)
        same = tag != nullptr ? *tag == annotator : last && written.moves.empty();
    if (!same) {
        why = output.path + " holds other games than this command writes (its game " +
              std::to_string(output.checked_games) + " differs): remove it or name another file";
        return false;
    }
    if (!last)
        return true;
    std::fclose(output.check_input);
    output.check_input = nullptr;
    return Open_Output(output, why);
}

bool Open_Output(Game_Output &output, std::string &why) {
    // A shard's games on standard output make a shard's file too, for --merge to take.
    if (output.path.empty())
        return output.shard_header.empty() || Write_Output(output, output.shard_header, why);
    if (output.file != nullptr)
        return true;
    std::string reason;
    output.file = Open_Durable_File(output.path, output.keep_bytes, reason);
    if (output.file == nullptr) {
        why = "cannot write " + output.path + ": " + reason;
        return false;
    }
    if (!output.shard_header.empty() && output.keep_bytes == 0)
        return Write_Output(output, output.shard_header, why);
    return true;
}

bool Write_Output(Game_Output &output, const std::string &text, std::string &why) {
    if (output.path.empty()) {
        if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
            std::fflush(stdout) == 0)
            return true;
        why = "cannot write to standard output";
        return false;
    }
    std::string reason;
    if (Append_Durably(output.file, text, reason))
        return true;
    why = "cannot write " + output.path + ": " + reason;
    return false;
}

void Close_Output(Game_Output &output) {
    if (output.check_input != nullptr)
        std::fclose(output.check_input);
    output.check_input = nullptr;
    Close_Durable_File(output.file);
    output.file = nullptr;
}
