// libFuzzer target: the input is a PGN file. Every game read from it is written back, with a note
// on every move when it was readable, and the written text must read back as one game with the
// same moves and result: a difference aborts, as a crash would.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../tools/annotate/chess_text.h"
#include "../../tools/annotate/pgn.h"

namespace {

// The games of a memory buffer, read through a stream as the program reads a file.
std::vector<Pgn_Game> Read_All(const void *data, size_t size) {
    std::vector<Pgn_Game> games;
    FILE *in = size == 0 ? nullptr : fmemopen(const_cast<void *>(data), size, "rb");
    Pgn_Reader reader;
    reader.input = in;
    Pgn_Game game;
    while (Read_Pgn_Game(reader, game))
        games.push_back(game);
    if (in != nullptr)
        std::fclose(in);
    return games;
}

void Check(bool holds, const char *what) {
    if (!holds) {
        std::fprintf(stderr, "pgn_reader_fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (const Pgn_Game &game : Read_All(data, size)) {
        std::vector<Ply_Note> notes(game.moves.size());
        for (size_t i = 0; i < notes.size(); ++i) {
            notes[i].eval = i % 2 == 0 ? "0.17" : "#-3";
            notes[i].nag = i % 3 == 0 ? 2 : 0;
            notes[i].advice = i % 3 == 0 ? "(0.25 → -1.30) Mistake. Nf3 was best." : "";
            for (size_t k = i; k < game.moves.size() && k < i + 3; ++k)
                notes[i].line_uci.push_back(game.moves[k].uci);
        }
        const std::string written =
            game.readable ? Write_Annotated_Game(game, {{"Annotator", "Zantor"}}, notes)
                          : Write_Unannotated_Game(game);
        Check(written.size() >= 2 && written.compare(written.size() - 2, 2, "\n\n") == 0,
              "a written game does not end with an empty line");
        const std::vector<Pgn_Game> back = Read_All(written.data(), written.size());
        Check(back.size() == 1, "a written game reads back as another number of games");
        Check(back[0].moves.size() == game.moves.size(), "a written game lost or gained moves");
        for (size_t i = 0; i < game.moves.size(); ++i)
            Check(back[0].moves[i].uci == game.moves[i].uci, "a written game's moves differ");
        Check(back[0].result == game.result, "a written game's result differs");
    }
    return 0;
}
