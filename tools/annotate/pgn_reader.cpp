// The PGN reader: bytes to lines, lines to tokens, tokens to games. Every limit is checked where
// text is kept, so that no input can make it grow without bound, and a game with a fault is
// still returned with what was read of it and the rest as read.
#include <cstring>

#include "chess_text.h"
#include "pgn.h"

namespace {

constexpr size_t BLOCK_BYTES = 1 << 16;
// What a kept tag, move or comment costs beside its text, counted against the game's limit.
constexpr size_t ENTRY_BYTES = 64;

// Bytes ----------------------------------------------------------------------------------------

int Raw_Byte(Pgn_Reader &r) {
    if (r.block_at >= r.block.size()) {
        if (r.input_ended || r.input == nullptr)
            return -1;
        r.block.resize(BLOCK_BYTES);
        const size_t got = std::fread(&r.block[0], 1, BLOCK_BYTES, r.input);
        r.block.resize(got);
        r.block_at = 0;
        if (got == 0) {
            r.input_ended = true;
            return -1;
        }
    }
    ++r.bytes_read;
    return static_cast<unsigned char>(r.block[r.block_at++]);
}

// The next byte, with CR LF and a lone CR read as one LF; -1 at the end of input.
int Next_Byte(Pgn_Reader &r) {
    int c = r.pushed_byte;
    r.pushed_byte = -1;
    if (c < 0)
        c = Raw_Byte(r);
    if (c == '\r') {
        const int d = Raw_Byte(r);
        if (d != '\n')
            r.pushed_byte = d;
        return '\n';
    }
    return c;
}

// Lines ----------------------------------------------------------------------------------------

// Reads the next line into r.line (a longer one in pieces of PGN_MAX_LINE_BYTES); false at the
// end of input.
bool Load_Line(Pgn_Reader &r) {
    if (r.line_loaded && r.line_number == r.kept_line_number)
        r.kept_line = r.line;
    if (r.line_loaded && !r.line_fresh) {
        r.previous_line.swap(r.line);
        r.previous_line_number = r.line_number;
    }
    r.line.clear();
    r.at = 0;
    const bool continued = r.line_cut;
    r.line_cut = false;
    bool any = false;
    for (;;) {
        const int c = Next_Byte(r);
        if (c < 0)
            break;
        any = true;
        if (c == '\n')
            break;
        r.line.push_back(static_cast<char>(c));
        if (r.line.size() >= PGN_MAX_LINE_BYTES) {
            r.line_cut = true;
            break;
        }
    }
    if (!any) {
        r.line_loaded = false;
        return false;
    }
    if (!continued)
        ++r.line_number;
    r.line_continued = continued;
    r.line_fresh = !continued;
    r.line_loaded = true;
    // A byte-order mark, at the start of the input or of a file joined to it.
    if (!continued && r.line.compare(0, 3, "\xEF\xBB\xBF") == 0)
        r.at = 3;
    return true;
}

bool Is_Blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool Is_Name_Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A line that opens with a tag pair: inside a comment or a variation, the sign that it was
// never closed and a new game starts.
bool Looks_Like_Tag_Line(const std::string &line, size_t from) {
    size_t i = from;
    if (i >= line.size() || line[i] != '[')
        return false;
    ++i;
    const size_t name = i;
    while (i < line.size() && Is_Name_Char(line[i]))
        ++i;
    if (i == name || i >= line.size() || !Is_Blank(line[i]))
        return false;
    while (i < line.size() && Is_Blank(line[i]))
        ++i;
    return i < line.size() && line[i] == '"';
}

// Tokens ---------------------------------------------------------------------------------------

enum Token_Kind {
    TOKEN_END,
    TOKEN_SYMBOL,
    TOKEN_NAG,
    TOKEN_COMMENT,
    TOKEN_LINE_COMMENT,
    TOKEN_STRING,
    TOKEN_OPEN,
    TOKEN_CLOSE,
    TOKEN_TAG_OPEN,
    TOKEN_TAG_CLOSE,
    TOKEN_STAR,
    TOKEN_BAD
};

struct Token {
    Token_Kind kind = TOKEN_END;
    std::string text; // a comment's or string's inside, else the token itself
    long line = 0;    // where it starts
    bool line_start = false;
    bool unterminated = false;  // a comment the input never closed
    bool too_long = false;      // a comment cut at PGN_MAX_COMMENT_BYTES
    std::string why;            // for TOKEN_BAD
    std::string open_line_text; // of a comment never closed, the line it opened on
};

// Passes blanks, line ends and escape lines; false at the end of input.
bool Skip_Blanks(Pgn_Reader &r) {
    for (;;) {
        if (!r.line_loaded || r.at >= r.line.size()) {
            if (!Load_Line(r))
                return false;
            continue;
        }
        const char c = r.line[r.at];
        if (c == '%' && r.line_fresh && r.at == 0) {
            r.at = r.line.size();
            continue;
        }
        if (!Is_Blank(c))
            return true;
        ++r.at;
    }
}

// True when the next token opens a tag pair at the start of a line: a new game's tags.
bool At_Tag_Line(Pgn_Reader &r) {
    return Skip_Blanks(r) && r.line_fresh && r.line[r.at] == '[';
}

// The name of the tag pair that opens the next line; empty when no tag pair does.
std::string Next_Line_Tag_Name(Pgn_Reader &r) {
    if (!At_Tag_Line(r) || !Looks_Like_Tag_Line(r.line, r.at))
        return "";
    size_t end = r.at + 1;
    while (end < r.line.size() && Is_Name_Char(r.line[end]))
        ++end;
    return r.line.substr(r.at + 1, end - r.at - 1);
}

bool Is_Delimiter(char c) {
    return Is_Blank(c) || std::strchr("{}();[]\"$*", c) != nullptr || c == '\0';
}

void Read_Comment(Pgn_Reader &r, Token &t) {
    t.kind = TOKEN_COMMENT;
    ++r.at;
    const bool keep = r.kept_line_number == 0;
    if (keep)
        r.kept_line_number = t.line;
    for (;;) {
        if (r.at >= r.line.size()) {
            if (!Load_Line(r) || (!r.line_continued && Looks_Like_Tag_Line(r.line, r.at))) {
                t.unterminated = true;
                while (!t.text.empty() && t.text.back() == '\n')
                    t.text.pop_back();
                if (t.line == r.kept_line_number)
                    t.open_line_text = r.kept_line;
                if (keep)
                    r.kept_line_number = 0;
                return;
            }
            if (!r.line_continued && !t.too_long)
                t.text += '\n';
            continue;
        }
        const size_t close = r.line.find('}', r.at);
        const size_t end = close == std::string::npos ? r.line.size() : close;
        const size_t room = PGN_MAX_COMMENT_BYTES - t.text.size();
        if (end - r.at > room)
            t.too_long = true;
        t.text.append(r.line, r.at, std::min(end - r.at, room));
        r.at = end;
        if (close != std::string::npos) {
            ++r.at;
            if (keep)
                r.kept_line_number = 0;
            return;
        }
    }
}

void Read_String(Pgn_Reader &r, Token &t) {
    size_t i = r.at + 1;
    while (i < r.line.size() && r.line[i] != '"') {
        if (r.line[i] == '\\' && i + 1 < r.line.size())
            ++i;
        ++i;
    }
    if (i >= r.line.size()) {
        t.kind = TOKEN_BAD;
        t.why = "a tag value without its closing quote";
        t.text = r.line.substr(r.at);
        r.at = r.line.size();
        return;
    }
    t.kind = TOKEN_STRING;
    t.text = r.line.substr(r.at + 1, i - r.at - 1);
    r.at = i + 1;
}

void Read_Symbol(Pgn_Reader &r, Token &t) {
    const std::string &s = r.line;
    size_t i = r.at;
    // A move number takes its dots and no more: "12.e4" is "12." and "e4".
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    if (i > r.at && i < s.size() && s[i] == '.') {
        while (i < s.size() && s[i] == '.')
            ++i;
    } else {
        while (i < s.size() && !Is_Delimiter(s[i]))
            ++i;
    }
    if (i == r.at) // a NUL byte
        ++i;
    if (i - r.at > PGN_MAX_TOKEN_BYTES) {
        t.kind = TOKEN_BAD;
        t.why = "text longer than " + std::to_string(PGN_MAX_TOKEN_BYTES) + " bytes";
        t.text = s.substr(r.at, PGN_MAX_TOKEN_BYTES);
    } else {
        t.kind = TOKEN_SYMBOL;
        t.text = s.substr(r.at, i - r.at);
    }
    r.at = i;
}

void Read_Nag(Pgn_Reader &r, Token &t) {
    size_t i = r.at + 1;
    while (i < r.line.size() && r.line[i] >= '0' && r.line[i] <= '9' && i - r.at < 5)
        ++i;
    t.text = r.line.substr(r.at, i - r.at);
    r.at = i;
    const bool sound =
        t.text.size() >= 2 && t.text.size() <= 4 && std::stoi(t.text.substr(1)) <= 255;
    t.kind = sound ? TOKEN_NAG : TOKEN_BAD;
    if (!sound)
        t.why = "unexpected text " + t.text;
}

Token Next_Token(Pgn_Reader &r) {
    Token t;
    if (!Skip_Blanks(r))
        return t;
    t.line = r.line_number;
    t.line_start = r.line_fresh;
    const char c = r.line[r.at];
    switch (c) {
    case '{':
        Read_Comment(r, t);
        break;
    case ';':
        t.kind = TOKEN_LINE_COMMENT;
        t.text = r.line.substr(r.at + 1);
        r.at = r.line.size();
        break;
    case '"':
        Read_String(r, t);
        break;
    case '$':
        Read_Nag(r, t);
        break;
    case '(':
    case ')':
    case '[':
    case ']':
    case '*':
    case '}':
        t.kind = c == '('   ? TOKEN_OPEN
                 : c == ')' ? TOKEN_CLOSE
                 : c == '[' ? TOKEN_TAG_OPEN
                 : c == ']' ? TOKEN_TAG_CLOSE
                 : c == '*' ? TOKEN_STAR
                            : TOKEN_BAD;
        t.text = std::string(1, c);
        if (t.kind == TOKEN_BAD)
            t.why = "unexpected '}'";
        ++r.at;
        break;
    default:
        Read_Symbol(r, t);
    }
    // A comment cut short by a new game's tags leaves that line untouched.
    if (!t.unterminated)
        r.line_fresh = false;
    return t;
}

// The token as it stands in the input.
std::string Raw_Text(const Token &t) {
    switch (t.kind) {
    case TOKEN_COMMENT:
        return "{" + t.text + (t.unterminated ? "" : "}");
    case TOKEN_LINE_COMMENT:
        return ";" + t.text;
    case TOKEN_STRING:
        return "\"" + t.text + "\"";
    default:
        return t.text;
    }
}

// Games ----------------------------------------------------------------------------------------

bool Is_Result(const std::string &s) {
    return s == "1-0" || s == "0-1" || s == "1/2-1/2" || s == "*";
}

// Move numbers ("12", "12.", "12...") and lone dots: nothing to keep.
bool Is_Move_Number(const std::string &s) {
    for (char c : s)
        if (c != '.' && (c < '0' || c > '9'))
            return false;
    return true;
}

// A mark written apart from its move, as a NAG number; 0 for text that is none.
int Glyph_Nag(const std::string &s) {
    static const struct {
        const char *glyph;
        int nag;
    } glyphs[] = {{"!", 1},    {"?", 2},    {"!!", 3},   {"??", 4},   {"!?", 5},
                  {"?!", 6},   {"=", 10},   {"+=", 14},  {"+/=", 14}, {"=+", 15},
                  {"=/+", 15}, {"+/-", 16}, {"-/+", 17}, {"+-", 18},  {"-+", 19}};
    for (const auto &g : glyphs)
        if (s == g.glyph)
            return g.nag;
    return 0;
}

std::string Unescape_Tag_Value(const std::string &raw) {
    std::string value;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\'))
            ++i;
        value += raw[i];
    }
    return value;
}

std::string Lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The state of one game being read.
struct Game_Reading {
    Pgn_Reader &r;
    Pgn_Game &g;
    Board_Position position{};
    int first_move_number = 1;
    bool white_first = true;
    size_t kept = 0;
    bool unread_cut = false;
    long last_unread_line = 0;
    long last_line = 0; // of the last token read
    int depth = 0;      // variations open in the unread text
    unsigned long long start_bytes = 0;

    Game_Reading(Pgn_Reader &reader, Pgn_Game &game)
        : r(reader), g(game), start_bytes(reader.bytes_read) {}

    // Counts n more bytes against the game's limit; false when they do not fit.
    bool Keep(size_t n) {
        if (kept + n > PGN_MAX_GAME_BYTES)
            return false;
        kept += n;
        return true;
    }

    // An input line, as read, when the reader still holds it.
    std::string Line_Text(long line) const {
        if (line == r.line_number && r.line_loaded)
            return r.line;
        if (line == r.kept_line_number)
            return r.kept_line;
        if (line == r.previous_line_number)
            return r.previous_line;
        return "";
    }

    // The first fault makes the game unreadable; its reason is shown with control bytes masked.
    void Fault(long line, const std::string &text, const std::string &why) {
        if (!g.readable)
            return;
        g.readable = false;
        g.error_line = line;
        g.error_text = text;
        g.error = why;
        for (char &c : g.error)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = '?';
    }
    void Fault(const Token &t, const std::string &why) {
        Fault(t.line, t.unterminated ? t.open_line_text : Line_Text(t.line), why);
    }

    Token Next() {
        Token t = Next_Token(r);
        if (t.kind != TOKEN_END)
            last_line = t.line;
        return t;
    }

    // Adds text to the unread rest, a token at a time, on the line it came from.
    void Add_Unread(const std::string &text, long line) {
        if (unread_cut)
            return;
        const size_t n = text.size() + 1;
        if (!Keep(n)) {
            g.unread_text += " (the rest of the game is left out: longer than the reader keeps)";
            unread_cut = true;
            return;
        }
        if (!g.unread_text.empty() && line != last_unread_line)
            g.unread_text += '\n';
        else if (!g.unread_text.empty() && g.unread_text.back() != '(' && text != ")")
            g.unread_text += ' ';
        g.unread_text += text;
        last_unread_line = line;
    }
    void Add_Unread(const Token &t) { Add_Unread(Raw_Text(t), t.line); }

    // "White's move 12" for the move about to be read.
    std::string Move_Place() const {
        const size_t plies = g.moves.size() + (white_first ? 0 : 1);
        return std::string(plies % 2 == 0 ? "White's" : "Black's") + " move " +
               std::to_string(first_move_number + static_cast<long>(plies / 2));
    }

    void Add_Comment(const std::string &text) {
        if (!Keep(text.size() + ENTRY_BYTES)) {
            Fault(r.line_number, r.line, "game text longer than the reader keeps");
            Add_Unread("{" + text + "}", r.line_number);
            return;
        }
        if (g.moves.empty())
            g.leading_comments.push_back(text);
        else
            g.moves.back().comments.push_back(text);
    }

    void Add_Nag(int nag) {
        if (!g.moves.empty() && Keep(sizeof(int)))
            g.moves.back().nags.push_back(nag);
    }

    void Read_Tags(Token &t);
    bool Next_In_Tags(Token &t);
    void Set_Up();
    void Read_Variation(const Token &open);
    bool Read_Move(const Token &t);
    void Read_Movetext(Token t);
    void Read_Unread(Token t);
};

// Tag pairs while the tokens open one, and comments before the moves; t is left at the first
// token after them.
void Game_Reading::Read_Tags(Token &t) {
    while (t.kind == TOKEN_TAG_OPEN || t.kind == TOKEN_COMMENT || t.kind == TOKEN_LINE_COMMENT) {
        if (t.kind != TOKEN_TAG_OPEN) {
            if (t.kind == TOKEN_COMMENT && (t.unterminated || t.too_long)) {
                Fault(t, t.unterminated ? "a comment not closed" : "a comment too long");
                Add_Unread(t);
            } else {
                Add_Comment(t.text);
            }
            if (!Next_In_Tags(t))
                return;
            continue;
        }
        const long line = t.line;
        const std::string line_text = Line_Text(line);
        const Token name = Next();
        const Token value = name.kind == TOKEN_SYMBOL ? Next() : Token{};
        const Token close = value.kind == TOKEN_STRING ? Next() : Token{};
        bool named = name.kind == TOKEN_SYMBOL && !name.text.empty();
        for (char c : name.text)
            named = named && Is_Name_Char(c);
        if (!named || value.kind != TOKEN_STRING || close.kind != TOKEN_TAG_CLOSE) {
            // A broken tag pair: the rest of its line is passed through with the movetext.
            Fault(line, line_text,
                  value.kind == TOKEN_BAD ? value.why : "a tag pair that is not [Name \"value\"]");
            Add_Unread(line_text, line);
            if (r.line_number == line)
                r.at = r.line.size();
            if (!Next_In_Tags(t))
                return;
            continue;
        }
        const std::string text = Unescape_Tag_Value(value.text);
        if (text.size() > PGN_MAX_TAG_BYTES) {
            Fault(line, line_text, "a tag value longer than the reader keeps");
            Add_Unread(line_text, line);
        } else if (!Keep(name.text.size() + text.size() + ENTRY_BYTES)) {
            Fault(line, line_text, "game text longer than the reader keeps");
        } else {
            g.tags.push_back({name.text, text});
        }
        std::string why;
        Board_Position p;
        if (name.text == "FEN" && !Set_Game_Position(p, text, why))
            Fault(line, line_text, "bad FEN tag: " + why);
        const std::string variant = Lower(text);
        if (name.text == "Variant" && variant != "standard" && variant != "chess" &&
            variant != "normal" && variant != "from position" && variant != "fromposition" &&
            !variant.empty())
            Fault(line, line_text, "the variant " + text + " is not played");
        if (!Next_In_Tags(t))
            return;
    }
}

// The token after a tag pair or a comment among the tags into t; false, with t at the end, when
// the next tags are another game's. A tag name never repeats within a game: a tag pair after a
// line with none (a blank line) that repeats a name read opens the next game, and this one has
// no moves. Without the blank line the tags stay one game's, so that no written game splits.
bool Game_Reading::Next_In_Tags(Token &t) {
    const std::string name = Next_Line_Tag_Name(r);
    if (!name.empty() && r.line_number > last_line + 1)
        for (const Pgn_Tag &tag : g.tags)
            if (tag.name == name) {
                t = Token{};
                return false;
            }
    t = Next();
    return true;
}

// The start position from the tags, once they are read.
void Game_Reading::Set_Up() {
    g.start_fen = STANDARD_START_FEN;
    for (const Pgn_Tag &tag : g.tags)
        if (tag.name == "FEN")
            g.start_fen = Normal_Fen(tag.value);
    g.standard_start = g.start_fen == STANDARD_START_FEN;
    first_move_number = Fen_Move_Number(g.start_fen);
    std::string why;
    if (!Set_Game_Position(position, g.start_fen, why)) {
        Fault(g.first_line, Line_Text(g.first_line), "bad FEN tag: " + why);
        return;
    }
    white_first = position.colour_move == WHITE;
}

// A variation, from its '(' to the matching ')', kept as its tokens' text with one blank between.
void Game_Reading::Read_Variation(const Token &open) {
    std::string text;
    int open_depth = 1;
    const bool keep = r.kept_line_number == 0;
    if (keep)
        r.kept_line_number = open.line;
    for (;;) {
        if (!Skip_Blanks(r) || (r.line_fresh && r.line[r.at] == '[')) {
            Fault(open, "a variation not closed");
            Add_Unread("(" + text, open.line);
            depth = open_depth;
            break;
        }
        Token t = Next();
        std::string piece;
        bool sound = true;
        switch (t.kind) {
        case TOKEN_OPEN:
            ++open_depth;
            piece = "(";
            break;
        case TOKEN_CLOSE:
            --open_depth;
            piece = ")";
            break;
        case TOKEN_COMMENT:
            sound = !t.unterminated && !t.too_long;
            piece = Raw_Text(t);
            break;
        case TOKEN_LINE_COMMENT:
            // Written back inside braces, where a line end no longer closes it.
            for (char &c : t.text)
                if (c == '}')
                    c = ')';
            piece = "{" + t.text + "}";
            break;
        case TOKEN_SYMBOL:
        case TOKEN_NAG:
        case TOKEN_STAR:
            piece = t.text;
            break;
        default:
            sound = false;
            piece = Raw_Text(t);
        }
        if (!sound || !Keep(piece.size() + 1)) {
            const std::string why =
                !sound ? (t.kind == TOKEN_COMMENT ? std::string("a comment not closed")
                                                  : "unexpected " + piece + " in a variation")
                       : "game text longer than the reader keeps";
            Fault(t, why);
            Add_Unread("(" + text + " " + piece, open.line);
            depth = open_depth;
            break;
        }
        if (open_depth == 0) {
            g.moves.back().variations.push_back(text);
            break;
        }
        if (!text.empty() && text.back() != '(' && piece != ")")
            text += ' ';
        text += piece;
    }
    if (keep)
        r.kept_line_number = 0;
}

// A move in SAN on the board; false with a fault when it is not one.
bool Game_Reading::Read_Move(const Token &t) {
    std::string san = t.text;
    int nag = 0;
    // A mark written on the move ("e4!?"); "!" and "?" are never part of a move.
    size_t mark = san.size();
    while (mark > 0 && (san[mark - 1] == '!' || san[mark - 1] == '?'))
        --mark;
    if (mark < san.size() && mark > 0) {
        nag = Glyph_Nag(san.substr(mark));
        san.resize(mark);
    }
    Move m;
    std::string why;
    if (!Move_From_San(position, san, m, why)) {
        Fault(t, why + " (" + Move_Place() + ")");
        return false;
    }
    if (g.moves.size() >= PGN_MAX_GAME_PLIES || !Keep(ENTRY_BYTES)) {
        Fault(t, "game longer than the reader keeps");
        return false;
    }
    Pgn_Move move;
    move.san = San_Of(position, m);
    move.uci = Uci_Of(m);
    if (nag != 0)
        move.nags.push_back(nag);
    g.moves.push_back(std::move(move));
    Play(position, m);
    return true;
}

// What follows a fault, up to the game's end, kept as read.
void Game_Reading::Read_Unread(Token t) {
    for (;;) {
        if (t.kind == TOKEN_END)
            return;
        if (depth == 0 && (t.kind == TOKEN_STAR || (t.kind == TOKEN_SYMBOL && Is_Result(t.text)))) {
            g.result = t.text;
            return;
        }
        if (t.kind == TOKEN_OPEN)
            ++depth;
        if (t.kind == TOKEN_CLOSE && depth > 0)
            --depth;
        Add_Unread(t);
        // Text before the first game is not followed further than a game's limit.
        if (At_Tag_Line(r) || (!r.real_game_seen && g.tags.empty() && g.moves.empty() &&
                               r.bytes_read - start_bytes > PGN_MAX_GAME_BYTES))
            return;
        t = Next();
    }
}

// The movetext from its first token t to the game's end.
void Game_Reading::Read_Movetext(Token t) {
    for (;;) {
        if (!g.readable) {
            Read_Unread(t);
            return;
        }
        switch (t.kind) {
        case TOKEN_END:
            return;
        case TOKEN_STAR:
            g.result = "*";
            return;
        case TOKEN_SYMBOL:
            if (Is_Result(t.text)) {
                g.result = t.text;
                return;
            }
            if (Is_Move_Number(t.text) ||
                ((t.text == "e.p." || t.text == "ep") && !g.moves.empty()))
                break;
            if (const int nag = Glyph_Nag(t.text)) {
                Add_Nag(nag);
                break;
            }
            if (!Read_Move(t))
                Add_Unread(t);
            break;
        case TOKEN_NAG:
            Add_Nag(std::stoi(t.text.substr(1)));
            break;
        case TOKEN_COMMENT:
            if (t.unterminated || t.too_long) {
                Fault(t, t.unterminated ? "a comment not closed" : "a comment too long");
                Add_Unread(t);
                break;
            }
            Add_Comment(t.text);
            break;
        case TOKEN_LINE_COMMENT:
            Add_Comment(t.text);
            break;
        case TOKEN_OPEN:
            if (g.moves.empty()) {
                Fault(t, "a variation before the first move");
                Add_Unread(t);
                depth = 1;
                break;
            }
            Read_Variation(t);
            break;
        case TOKEN_BAD:
            Fault(t, t.why);
            Add_Unread(t);
            break;
        default:
            Fault(t, "unexpected " + Raw_Text(t));
            Add_Unread(t);
        }
        if (At_Tag_Line(r))
            return;
        t = Next();
    }
}

// One game from the next token on, numbered by the caller; false at the end of input.
bool Read_One_Game(Pgn_Reader &r, Pgn_Game &game) {
    game = Pgn_Game();
    Game_Reading reading(r, game);
    Token t = reading.Next();
    if (t.kind == TOKEN_END)
        return false;
    game.first_line = t.line;
    reading.Read_Tags(t);
    reading.Set_Up();
    // The moves of a game whose tags are at fault are not played: all of them pass through.
    if (game.readable)
        reading.Read_Movetext(t);
    else
        reading.Read_Unread(t);
    if (game.result.empty()) {
        // The input ended, or a new game's tags began, before this game's result.
        reading.Fault(reading.last_line, reading.Line_Text(reading.last_line),
                      "the game ends without a result");
        game.result = "*";
        for (const Pgn_Tag &tag : game.tags)
            if (tag.name == "Result" && Is_Result(tag.value))
                game.result = tag.value;
    }
    return true;
}

} // namespace

bool Pgn_Is_No_Game(const Pgn_Game &g) {
    return !g.readable && g.tags.empty() && g.moves.empty();
}

bool Read_Pgn_Game(Pgn_Reader &r, Pgn_Game &game) {
    if (r.has_held) {
        game = std::move(r.held);
        r.held = Pgn_Game();
        r.has_held = false;
        game.number = ++r.games_read;
        return true;
    }
    if (r.not_pgn || !Read_One_Game(r, game))
        return false;
    if (!r.real_game_seen && Pgn_Is_No_Game(game)) {
        // Text before the first game: if no game follows soon, the input is no PGN at all.
        const unsigned long long junk_start = r.bytes_read;
        Pgn_Game next;
        for (;;) {
            if (!Read_One_Game(r, next) || r.bytes_read - junk_start > PGN_MAX_GAME_BYTES) {
                r.not_pgn = true;
                game = Pgn_Game();
                return false;
            }
            if (!Pgn_Is_No_Game(next))
                break;
            if (game.unread_text.size() + next.unread_text.size() < PGN_MAX_GAME_BYTES)
                game.unread_text += "\n" + next.unread_text;
        }
        r.held = std::move(next);
        r.has_held = true;
    }
    r.real_game_seen = true;
    game.number = ++r.games_read;
    return true;
}

bool Pgn_Input_Not_Pgn(const Pgn_Reader &reader) {
    return reader.not_pgn;
}
