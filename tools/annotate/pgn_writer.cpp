// The PGN writer: the export format (tags one to a line, movetext wrapped at 79 columns, NAGs as
// $n, move numbers after every comment and variation), the same bytes for the same game.
#include <algorithm>

#include "chess_text.h"
#include "pgn.h"

namespace {

constexpr size_t LINE_WIDTH = 79;

bool Is_Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool Is_Name_Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Control bytes, which no reader expects in text, as blanks.
std::string Without_Controls(std::string text) {
    for (char &c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && !Is_Space(c)) || c == 0x7F)
            c = ' ';
    return text;
}

// The words of a text, split at blanks; a "[%...]" command and a move number with the word after
// it each stay one unit, which a line break never splits.
std::vector<std::string> Units_Of(const std::string &text) {
    std::vector<std::string> units;
    bool open_command = false, open_number = false;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && Is_Space(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !Is_Space(text[i]))
            ++i;
        if (i == start)
            break;
        const std::string word = text.substr(start, i - start);
        if ((open_command || open_number) && !units.empty())
            units.back() += " " + word;
        else
            units.push_back(word);
        if (!open_command && word.compare(0, 2, "[%") == 0)
            open_command = true;
        if (open_command && word.back() == ']')
            open_command = false;
        // A number, also one that opens a variation: "12.", "(12...".
        const std::string number = word.substr(word[0] == '(' ? 1 : 0);
        open_number = !open_command && !open_number && !number.empty() && number[0] >= '0' &&
                      number[0] <= '9' && number.find('.') != std::string::npos &&
                      number.find_first_not_of("0123456789.") == std::string::npos;
    }
    return units;
}

// Movetext filled unit by unit into lines of at most LINE_WIDTH characters (a longer unit has a
// line of its own).
struct Movetext {
    std::string out;
    size_t column = 0;

    void Unit(const std::string &unit) {
        if (unit.empty())
            return;
        if (column > 0 && column + 1 + unit.size() > LINE_WIDTH) {
            out += '\n';
            column = 0;
        }
        if (column > 0) {
            out += ' ';
            ++column;
        } else if (unit[0] == '%' || (unit[0] == '[' && unit.size() > 1 && Is_Name_Char(unit[1])) ||
                   unit.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            // At the start of a line, '%' would make an escape line, "[Name" could read as a
            // tag pair and a byte-order mark would be passed over; a blank before them keeps
            // them inside the text.
            out += ' ';
            ++column;
        }
        out += unit;
        column += unit.size();
    }

    // The units of text with `before` glued to the first and `after` to the last.
    void Units(const std::string &text, const std::string &before, const std::string &after) {
        std::vector<std::string> units = Units_Of(text);
        if (units.empty()) {
            Unit(before + after);
            return;
        }
        units.front() = before + units.front();
        units.back() += after;
        for (const std::string &unit : units)
            Unit(unit);
    }

    // A comment in braces; braces in its text (a '}' would close it early) written as
    // parentheses.
    void Comment(const std::string &text) {
        std::string inside = Without_Controls(text);
        std::replace(inside.begin(), inside.end(), '{', '(');
        std::replace(inside.begin(), inside.end(), '}', ')');
        if (Units_Of(inside).empty())
            Unit("{ }");
        else
            Units(inside, "{ ", " }");
    }
};

std::string Tag_Line(const Pgn_Tag &tag) {
    std::string value;
    for (char c : Without_Controls(tag.value)) {
        if (c == '\\' || c == '"')
            value += '\\';
        value += Is_Space(c) ? ' ' : c;
    }
    return "[" + tag.name + " \"" + value + "\"]\n";
}

std::string Move_Number(int number, bool white) {
    return std::to_string(number) + (white ? "." : "...");
}

// The game written with the notes (none for an unannotated game) and, for an unreadable one,
// the comments that say why after its last move.
std::string Write_Game(const Pgn_Game &game, const std::vector<Pgn_Tag> &extra_tags,
                       const std::vector<Ply_Note> &notes) {
    std::string text;
    std::vector<Pgn_Tag> tags = game.tags;
    for (const Pgn_Tag &extra : extra_tags) {
        auto same = std::find_if(tags.begin(), tags.end(),
                                 [&](const Pgn_Tag &t) { return t.name == extra.name; });
        if (same != tags.end())
            same->value = extra.value;
        else
            tags.push_back(extra);
    }
    for (const Pgn_Tag &tag : tags)
        text += Tag_Line(tag);
    if (!tags.empty())
        text += '\n';

    // The position before each move, for the notes' lines in SAN.
    Board_Position position;
    std::string why;
    bool replayed = Set_Game_Position(position, game.start_fen, why);
    const bool white_first = !replayed || position.colour_move == WHITE;
    const int first_number = Fen_Move_Number(game.start_fen);

    // Why an unreadable game is not annotated, and the rest of it as read: after the last move's
    // comments, where a reader puts them back.
    std::vector<std::string> fault_comments;
    if (!game.readable) {
        std::string reason = "Not annotated: " + game.error;
        if (game.error_line > 0)
            reason += ", input line " + std::to_string(game.error_line);
        fault_comments.push_back(reason + ".");
        if (!game.unread_text.empty())
            fault_comments.push_back("The rest as read: " + game.unread_text);
    }

    Movetext m;
    for (const std::string &comment : game.leading_comments)
        m.Comment(comment);
    if (game.moves.empty())
        for (const std::string &comment : fault_comments)
            m.Comment(comment);
    bool number_due = true;
    for (size_t i = 0; i < game.moves.size(); ++i) {
        const Pgn_Move &move = game.moves[i];
        const size_t ply = i + (white_first ? 0 : 1);
        const bool white = ply % 2 == 0;
        const int number = first_number + static_cast<int>(ply / 2);
        // The number, the move and its NAGs stay on one line.
        std::string unit = white || number_due ? Move_Number(number, white) + " " : "";
        unit += move.san;
        for (int nag : move.nags)
            unit += " $" + std::to_string(nag);
        const Ply_Note *note = i < notes.size() ? &notes[i] : nullptr;
        if (note != nullptr && note->nag != 0 &&
            std::find(move.nags.begin(), move.nags.end(), note->nag) == move.nags.end())
            unit += " $" + std::to_string(note->nag);
        m.Unit(unit);
        number_due = false;
        if (note != nullptr) {
            if (!note->eval.empty())
                m.Comment("[%eval " + note->eval + "]");
            if (!note->game_over.empty())
                m.Comment(note->game_over);
            if (!note->advice.empty())
                m.Comment(note->advice);
            if (!note->opening.empty())
                m.Comment(note->opening);
            number_due = !note->eval.empty() || !note->game_over.empty() || !note->advice.empty() ||
                         !note->opening.empty();
        }
        for (const std::string &comment : move.comments)
            m.Comment(comment);
        if (i + 1 == game.moves.size()) {
            for (const std::string &comment : fault_comments)
                m.Comment(comment);
            number_due = number_due || !fault_comments.empty();
        }
        for (const std::string &variation : move.variations)
            m.Units(Without_Controls(variation), "(", ")");
        number_due = number_due || !move.comments.empty() || !move.variations.empty();
        Move played = 0;
        replayed = replayed && Move_From_Uci(position, move.uci, played);
        if (note != nullptr && !note->line_uci.empty() && replayed) {
            const std::vector<std::string> line = San_Line(position, note->line_uci);
            std::string words;
            for (size_t k = 0; k < line.size(); ++k) {
                const size_t line_ply = ply + k;
                if (k == 0 || line_ply % 2 == 0)
                    words += Move_Number(first_number + static_cast<int>(line_ply / 2),
                                         line_ply % 2 == 0) +
                             " ";
                words += line[k] + (k + 1 < line.size() ? " " : "");
            }
            if (!line.empty()) {
                m.Units(words, "(", ")");
                number_due = true;
            }
        }
        if (replayed)
            Play(position, played);
    }
    m.Unit(game.result.empty() ? "*" : game.result);
    return text + m.out + "\n\n";
}

} // namespace

std::string Write_Annotated_Game(const Pgn_Game &game, const std::vector<Pgn_Tag> &extra_tags,
                                 const std::vector<Ply_Note> &notes) {
    return Write_Game(game, extra_tags, notes);
}

std::string Write_Unannotated_Game(const Pgn_Game &game) {
    return Write_Game(game, {}, {});
}
