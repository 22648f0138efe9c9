// libFuzzer target: arbitrary FEN text and move list, then a shallow search. The first byte
// picks the depth; the rest is "FEN\nmoves". After the search the position must be as it was,
// the engine must have printed no self-check diagnostic, and its answer must be a legal move
// of the position (or "0000" when there is none).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/move_text.h"
#include "eval/evaluate.h"
#include "fuzz_support.h"
#include "make/make_move.h"
#include "make/self_check.h"
#include "movegen/movegen.h"
#include "search/search.h"

namespace {

Board_Position record;

// The legal moves of the position in coordinate text.
std::string Legal_Move_Texts(Board_Position &p) {
    Move_List list;
    Generate_All_Moves(list, p);
    std::string texts = " ";
    for (int i = 0; i < list.move_count; ++i) {
        if (Move_Is_Legal(p, list, static_cast<uint8_t>(i))) {
            char text[6];
            Move_Text(list.moves[i], text);
            texts += text;
            texts += ' ';
        }
    }
    return texts;
}

void Fail(const char *what, const std::string &detail) {
    std::fprintf(stderr, "fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::Set_Up_Engine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 4096)
        return 0;
    const uint8_t depth = static_cast<uint8_t>(1 + data[0] % 3);
    std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    // One command line: no line ends or NULs inside it.
    for (char &c : rest)
        if (c == '\r' || c == '\0')
            c = ' ';
    const size_t split = rest.find('\n');
    std::string fen = rest.substr(0, split);
    std::string moves = split == std::string::npos ? "" : rest.substr(split + 1);
    for (char &c : moves)
        if (c == '\n')
            c = ' ';

    Clear_Position(record);
    search_age = 1;
    Hash_Clear();
    fuzz::Take_Output();
    const std::string line = "position fen " + fen + (moves.empty() ? "" : " moves " + moves);
    Uci_Position(record, line.c_str());

    // As the driver sees the position: exact material, minor-piece squares and key.
    record.value_white_material = static_cast<uint16_t>(White_Material_From_Scratch(record));
    record.value_black_material = static_cast<uint16_t>(Black_Material_From_Scratch(record));
    record.minor_square_balance = Minor_Square_Balance(record);
    Hash_Key_From_Scratch(record);
    Board_Position before = record;
    const std::string legal = Legal_Move_Texts(record);
    fuzz::Take_Output();

    // The move time only bounds a search that explodes in some crowded position.
    Search_Limits limits;
    limits.depth = depth;
    limits.movetime = 0.5;
    Iterative_Deepening(record, limits);
    const std::string output = fuzz::Take_Output();

    fuzz::Check_No_Diagnostics(output);
    if (!Same_Position(record, before))
        Fail("the search left the position changed", line);
    const size_t at = output.rfind("bestmove ");
    if (at == std::string::npos)
        Fail("no bestmove", line);
    const std::string answer = output.substr(at + 9, output.find_first_of(" \n", at + 9) - at - 9);
    if (answer == "0000") {
        if (Position_Is_Searchable(record) && legal != " ")
            Fail("no move given although there are legal moves", line + " |" + legal);
    } else if (legal.find(" " + answer + " ") == std::string::npos) {
        Fail("the answer is not a legal move", line + " -> " + answer + " |" + legal);
    }
    return 0;
}
