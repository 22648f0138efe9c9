// What the PGN tests share: games read from text through a real stream, and the sample files.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/annotate/pgn.h"

namespace pgn_test {

struct Read_Result {
    std::vector<Pgn_Game> games;
    bool not_pgn = false;
};

// Every game of text, read from a temporary file as the program reads its input.
inline Read_Result Read_Games(const std::string &text) {
    Read_Result result;
    FILE *file = std::tmpfile();
    if (file == nullptr) {
        ADD_FAILURE() << "no temporary file";
        return result;
    }
    if (!text.empty()) {
        EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    }
    std::rewind(file);
    Pgn_Reader reader;
    reader.input = file;
    Pgn_Game game;
    while (Read_Pgn_Game(reader, game))
        result.games.push_back(game);
    result.not_pgn = Pgn_Input_Not_Pgn(reader);
    std::fclose(file);
    return result;
}

inline std::string Data_File(const std::string &name) {
    std::ifstream in(std::string(ZANTOR_ANNOTATE_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline const char *const sample_files[] = {"classics.pgn", "crlf_bom.pgn", "broken.pgn"};

inline std::vector<std::string> Uci_Moves(const Pgn_Game &game) {
    std::vector<std::string> moves;
    for (const Pgn_Move &m : game.moves)
        moves.push_back(m.uci);
    return moves;
}

// The 1-based number of the first line of text that holds marker, 0 when none does.
inline long Line_Of(const std::string &text, const std::string &marker) {
    std::istringstream in(text);
    std::string line;
    for (long number = 1; std::getline(in, line); ++number)
        if (line.find(marker) != std::string::npos)
            return number;
    return 0;
}

} // namespace pgn_test
