// The opening names, read from the embedded table into positions the first time one is asked.
#include "openings.h"

#include <sstream>
#include <unordered_map>

#include "chess_text.h"

namespace {
// Each named position's opening, by its repetition key; where two lines reach one position, the
// first line's name stands.
std::unordered_map<std::string, Opening> Read_Table() {
    std::unordered_map<std::string, Opening> table;
    std::istringstream text(OPENING_TABLE_TEXT);
    std::string row;
    while (std::getline(text, row)) {
        const size_t name_at = row.find('\t');
        const size_t line_at = name_at == std::string::npos ? name_at : row.find('\t', name_at + 1);
        if (line_at == std::string::npos || row.compare(0, name_at, "eco") == 0)
            continue;
        Board_Position p;
        if (!Play_San_Line(p, row.substr(line_at + 1)))
            continue;
        table.emplace(Repetition_Key(p), Opening{row.substr(0, name_at),
                                                 row.substr(name_at + 1, line_at - name_at - 1)});
    }
    return table;
}
} // namespace

const Opening *Opening_Of(const Board_Position &p) {
    static const std::unordered_map<std::string, Opening> table = Read_Table();
    const auto found = table.find(Repetition_Key(p));
    return found == table.end() ? nullptr : &found->second;
}
