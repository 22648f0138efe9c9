// The page's review through zantor-annotate's own reader, rules and writer, as JSON text.
#include "review_json.h"

#include "annotate_options.h"
#include "game_annotation.h"
#include "uci/uci.h"

namespace {

// A mate, or a game mated, as a graph's centipawns: beyond any score a search gives.
constexpr int MATE_CENTIPAWNS = 100000;

// JSON's list of items, each already JSON text.
std::string Json_List(const std::vector<std::string> &items) {
    // The comma goes in front of every item but the first, so no comma trails, which JSON forbids,
    // and an empty list comes out as "[]".
    std::string text = "[";
    for (size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : ",") + items[i];
    return text + "]";
}

// Json_List joins its items as they are, so each text must be quoted and escaped before it goes
// in.
std::string Json_Strings(const std::vector<std::string> &texts) {
    std::vector<std::string> items;
    for (const std::string &text : texts)
        items.push_back(Json_String(text));
    return Json_List(items);
}

std::string Json_Bool(bool value) {
    return value ? "true" : "false";
}

// The first game of text as zantor-annotate reads it, text before it that is no game (neither a
// tag nor a move) passed over; false, with why, when the text holds no game.
bool First_Game(const std::string &text, Pgn_Game &game, std::string &why) {
    // The reader keeps its place in the text between calls: the second read below goes on where
    // the first one ended.
    Pgn_Reader reader;
    reader.block = text; // the whole input at once: the reader reads no stream
    if (!Read_Pgn_Game(reader, game)) {
        why = Pgn_Input_Not_Pgn(reader) ? "the text is not PGN" : "the text holds no game";
        return false;
    }
    // A first read that found neither tag nor move may be only text ahead of the real game, so one
    // more read is tried. It goes into its own object: when it finds nothing, game keeps the first
    // result, and that still counts as a game.
    Pgn_Game next;
    if (Pgn_Is_No_Game(game) && Read_Pgn_Game(reader, next))
        game = std::move(next);
    return true;
}

// The empty text stands for a game that goes on. With no default case, a compiler that warns about
// switches can point out a new Game_State that has no name here.
const char *Game_State_Name(Game_State state) {
    switch (state) {
    case GAME_CHECKMATE:
        return "checkmate";
    case GAME_STALEMATE:
        return "stalemate";
    case GAME_THREEFOLD_REPETITION:
        return "threefold repetition";
    case GAME_FIFTY_MOVES:
        return "fifty-move rule";
    case GAME_GOES_ON:
        break;
    }
    return "";
}

const char *Judgement_Key(Judgement judgement) {
    switch (judgement) {
    case JUDGEMENT_INACCURACY:
        return "inaccuracy";
    case JUDGEMENT_MISTAKE:
        return "mistake";
    case JUDGEMENT_BLUNDER:
        return "blunder";
    case JUDGEMENT_NONE:
        break;
    }
    return "";
}

// White's centipawns for a graph, a mate at the graph's edge.
int Graph_Centipawns(Review_Score score) {
    // A searched score is passed on unclamped, unlike in Winning_Chances.
    if (score.kind == SCORE_CP)
        return score.value;
    // For a mate and for a finished mate alike only the sign counts: mate in 3 for White and a
    // game White has won by mate both give 100000, and Black's mate in 4 gives -100000.
    return score.value > 0 ? MATE_CENTIPAWNS : -MATE_CENTIPAWNS;
}

std::string Side_Json(const Side_Review &side) {
    // A side that made no move has no accuracy, and the text has no tag for it.
    return "{\"accuracy\":" + Json_String(side.moves > 0 ? Accuracy_Text(side.accuracy) : "") +
           ",\"acpl\":" + std::to_string(side.average_centipawn_loss) +
           ",\"inaccuracies\":" + std::to_string(side.inaccuracies) +
           ",\"mistakes\":" + std::to_string(side.mistakes) +
           ",\"blunders\":" + std::to_string(side.blunders) +
           ",\"moves\":" + std::to_string(side.moves) + "}";
}

// The nags go out as JSON numbers, so they are listed without quotes; comments and variations are
// free text and must pass through Json_Strings.
std::string Moves_Json(const Pgn_Game &game) {
    std::vector<std::string> moves;
    for (const Pgn_Move &move : game.moves) {
        std::vector<std::string> nags;
        for (int nag : move.nags)
            nags.push_back(std::to_string(nag));
        moves.push_back("{\"san\":" + Json_String(move.san) + ",\"uci\":" + Json_String(move.uci) +
                        ",\"nags\":" + Json_List(nags) +
                        ",\"comments\":" + Json_Strings(move.comments) +
                        ",\"variations\":" + Json_Strings(move.variations) + "}");
    }
    return Json_List(moves);
}

// A position's name in the opening table: {"eco", "name"}, or null.
std::string Opening_Json(const Opening *opening) {
    // This is JSON's bare null, not a quoted text, so a position without an opening differs from
    // one whose name is empty.
    if (opening == nullptr)
        return "null";
    return "{\"eco\":" + Json_String(opening->eco) + ",\"name\":" + Json_String(opening->name) +
           "}";
}

std::string Positions_Json(const Pgn_Game &game) {
    // An unreadable game is not planned. This also covers the stand-alone record that
    // Read_Game_Json fills in when the text holds no game.
    if (!game.readable)
        return "[]";
    const Game_Plan plan = Plan_Game(game);
    std::vector<std::string> positions;
    // The plan's lists run in step: index k is the position after k plies in each, with 0 the
    // start position.
    for (size_t k = 0; k < plan.states.size(); ++k)
        positions.push_back("{\"command\":" + Json_String(Position_Command(plan, k)) +
                            ",\"searched\":" + Json_Bool(plan.searched[k]) +
                            ",\"gameOver\":" + Json_String(Game_State_Name(plan.states[k])) +
                            ",\"opening\":" + Opening_Json(plan.openings[k]) + "}");
    return Json_List(positions);
}

std::string Plies_Json(const Game_Review &review, const std::vector<Engine_Answer> &answers) {
    std::vector<std::string> plies;
    // Index i is a ply in the review's notes, marks and moves, but a position in answers and
    // scores. Ply i leads from position i to position i + 1.
    for (size_t i = 0; i < review.notes.size(); ++i) {
        const Ply_Note &note = review.notes[i];
        const bool marked = review.marks[i] != JUDGEMENT_NONE;
        // The better move comes from the engine's answer for the position before the ply,
        // answers[i]. It is given only for a marked move; otherwise "best" is null.
        const std::string best = marked ? "{\"san\":" + Json_String(review.best_san[i]) +
                                              ",\"uci\":" + Json_String(answers[i].best_move) + "}"
                                        : "null";
        // The score shown is that of the position after the ply: for the first ply, i = 0, it is
        // scores[1], while scores[0] goes out separately as "startCp".
        plies.push_back("{\"eval\":" + Json_String(note.eval) +
                        ",\"cp\":" + std::to_string(Graph_Centipawns(review.scores[i + 1])) +
                        ",\"gameOver\":" + Json_String(note.game_over) +
                        ",\"judgement\":" + Json_String(Judgement_Key(review.marks[i])) +
                        ",\"nag\":" + std::to_string(note.nag) +
                        ",\"advice\":" + Json_String(note.advice) +
                        ",\"opening\":" + Json_String(note.opening) + ",\"best\":" + best +
                        ",\"line\":" + Json_Strings(review.line_san[i]) + "}");
    }
    return Json_List(plies);
}

} // namespace

std::string Json_String(const std::string &text) {
    static const char HEX[] = "0123456789abcdef";
    std::string json = "\"";
    for (const char c : text) {
        // Plain char may be signed. Without this cast a UTF-8 byte of 0x80 or more could be
        // negative, pass the test for < 0x20 and be escaped as a control character.
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (byte < 0x20) {
                json += "\\u00";
                json += HEX[byte >> 4];
                json += HEX[byte & 0xf];
            } else {
                json += c;
            }
        }
    }
    return json + "\"";
}

std::string Review_Settings_Json() {
    // The table size is the same constant that Annotate_Game_Json puts in its settings, so the two
    // stay in step; the depth there comes from the caller.
    return "{\"defaultDepth\":" + std::to_string(DEFAULT_DEPTH) +
           ",\"hashMegabytes\":" + std::to_string(DEFAULT_HASH_MEGABYTES) + "}";
}

std::string Read_Game_Json(const std::string &pgn_text) {
    Pgn_Game game;
    std::string why;
    if (!First_Game(pgn_text, game, why)) {
        // With no game, an unreadable one is filled in, so that the result keeps all its keys and
        // the reason goes out as "error".
        game.readable = false;
        game.error = why;
        game.start_fen = STANDARD_START_FEN;
        game.result = "*";
    }
    std::vector<std::string> tags;
    // Each tag is a two-item list, [name, value], which keeps the tags' order and a repeated name.
    for (const Pgn_Tag &tag : game.tags)
        tags.push_back(Json_Strings({tag.name, tag.value}));
    return "{\"readable\":" + Json_Bool(game.readable) + ",\"error\":" + Json_String(game.error) +
           ",\"errorLine\":" + std::to_string(game.error_line) + ",\"tags\":" + Json_List(tags) +
           ",\"startFen\":" + Json_String(game.start_fen) +
           ",\"leadingComments\":" + Json_Strings(game.leading_comments) +
           ",\"moves\":" + Moves_Json(game) + ",\"result\":" + Json_String(game.result) +
           ",\"positions\":" + Positions_Json(game) + "}";
}

bool Engine_Answers_Of(const std::string &answers_text, const Game_Plan &plan,
                       std::vector<Engine_Answer> &answers, std::string &why) {
    const size_t positions = plan.states.size();
    answers.assign(positions, Engine_Answer());
    std::vector<bool> answered(positions, false); // position k's bestmove line has been read
    size_t k = 0, line_start = 0;
    // The loop runs one step past the end and takes that step as a separator, so the last
    // position's final line is read too. Separators therefore stand between positions, not after
    // the last: two of them make three answers, and an empty text makes one.
    for (size_t at = 0; at <= answers_text.size(); ++at) {
        const char c = at < answers_text.size() ? answers_text[at] : ANSWER_SEPARATOR;
        if (c != '\n' && c != ANSWER_SEPARATOR)
            continue;
        // As zantor-annotate reads an engine: nothing after the bestmove line.
        const std::string line = answers_text.substr(line_start, at - line_start);
        // k may run past the last position when there are too many answers. It goes on counting
        // without storing, so that the message below can give the full number.
        if (k < positions && !answered[k])
            answered[k] = Read_Engine_Line(line, answers[k]);
        line_start = at + 1;
        if (c == ANSWER_SEPARATOR)
            ++k;
    }
    if (k != positions) {
        why = "the game has " + std::to_string(positions) + " positions, the answers are for " +
              std::to_string(k);
        return false;
    }
    for (k = 0; k < positions; ++k) {
        // A position that the plan does not search may have an empty answer, but it still needs
        // its place between the separators.
        if (plan.searched[k] && !answered[k]) {
            why = "the answer for position " + std::to_string(k) + " has no bestmove line";
            return false;
        }
    }
    return true;
}

std::string Annotate_Game_Json(const std::string &pgn_text, const std::string &answers_text,
                               int depth) {
    // The page searches with Zantor's own engine, at the default table size.
    Annotator_Settings settings;
    settings.engine_name = ENGINE_NAME;
    settings.depth = depth;
    settings.hash_megabytes = DEFAULT_HASH_MEGABYTES;
    const std::string annotator = Annotator_Text(settings);
    Pgn_Game game;
    std::string why;
    std::string pgn;
    Game_Review review;
    std::vector<Engine_Answer> answers;
    // When there is no game, or an unreadable one, review and answers stay empty: "plies" is then
    // an empty list, and "pgn" is empty or the game written without a review.
    if (First_Game(pgn_text, game, why)) {
        if (game.readable) {
            const Game_Plan plan = Plan_Game(game);
            // Answers that do not fit end the call here, with "error" as the only key, before
            // anything is reviewed from them.
            if (!Engine_Answers_Of(answers_text, plan, answers, why))
                return "{\"error\":" + Json_String(why) + "}";
            review = Review_Answers(game, plan, answers);
            pgn = Write_Annotated_Game(game, Review_Tags(game, review, annotator), review.notes);
        } else {
            pgn = Write_Unannotated_Game(game);
        }
    }
    // Without a review there is no scores[0] to read; "startEval" is then empty and "startCp"
    // null.
    const bool scored = !review.scores.empty();
    return "{\"pgn\":" + Json_String(pgn) + ",\"annotator\":" + Json_String(annotator) +
           ",\"sides\":{\"white\":" + Side_Json(review.sides[WHITE]) +
           ",\"black\":" + Side_Json(review.sides[BLACK]) +
           "},\"plies\":" + Plies_Json(review, answers) +
           ",\"startEval\":" + Json_String(scored ? Eval_Text(review.scores[0]) : "") +
           ",\"startCp\":" +
           (scored ? std::to_string(Graph_Centipawns(review.scores[0])) : std::string("null")) +
           "}";
}
