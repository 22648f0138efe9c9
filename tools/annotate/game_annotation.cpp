// From a game and its engine answers to the annotated PGN.
#include "game_annotation.h"

#include <algorithm>
#include <unordered_map>

// Replays a readable game into a plan with one entry per position, then turns the engine's answers
// for those positions into scores, notes, marks and tags. The plan's vectors run in parallel: a
// game of n moves gives n + 1 entries, and move i lies between positions i and i + 1.
// Review_Answers replays the same moves to word the engine's lines in SAN, and both the second
// look and the written PGN are built on its result, so they agree on which moves are marked. The
// answers must be indexed like the plan.
Game_Plan Plan_Game(const Pgn_Game &game) {
    Game_Plan plan;
    Board_Position position;
    std::string why;
    // The result is not examined, so the game must already be known to be readable; the same holds
    // for each move below.
    Set_Game_Position(position, game.start_fen, why);
    int halfmove_clock = Fen_Halfmove_Clock(game.start_fen);
    int move_number = Fen_Move_Number(game.start_fen);
    std::unordered_map<std::string, int> occurrences; // by repetition key
    const size_t plies = game.moves.size();
    // The loop has no condition of its own because the last position must be recorded before the
    // loop ends: three moves give four entries.
    for (size_t k = 0;; ++k) {
        plan.fens.push_back(Fen_Of(position, halfmove_clock, move_number));
        // The position's own end first: a mate on the fiftieth move is a mate.
        Game_State state = State_Of(position);
        // This visit is included in the count, so the third occurrence reads 3. A draw found here
        // does not end the loop, as the moves played after it still need their entries.
        const int seen = ++occurrences[Repetition_Key(position)];
        if (state == GAME_GOES_ON && seen >= 3)
            state = GAME_THREEFOLD_REPETITION;
        else if (state == GAME_GOES_ON && halfmove_clock >= FIFTY_MOVES_HALFMOVES)
            state = GAME_FIFTY_MOVES;
        plan.states.push_back(state);
        plan.white_to_move.push_back(position.colour_move == WHITE);
        // A game without moves still has its one position in the plan, but that position is not
        // searched.
        plan.searched.push_back(plies > 0 && state == GAME_GOES_ON);
        plan.openings.push_back(game.standard_start ? Opening_Of(position) : nullptr);
        // The final position has no move after it, so the loop must leave before moves[k] is read.
        if (k == plies)
            break;
        Move move;
        Move_From_Uci(position, game.moves[k].uci, move);
        halfmove_clock = Resets_Halfmove_Clock(move) ? 0 : halfmove_clock + 1;
        // The side to move is read before Play changes it: the number rises only after Black's
        // move, so 1. e4 keeps move number 1 and the reply makes it 2.
        if (position.colour_move == BLACK)
            ++move_number;
        Play(position, move);
    }
    return plan;
}

std::string Position_Command(const Game_Plan &plan, size_t k) {
    return "position fen " + plan.fens[k];
}

// Where the plan says the game is over, the answer is not read at all, so its entry may hold
// anything there.
Review_Score Score_Of(const Game_Plan &plan, size_t k, const Engine_Answer &answer) {
    const int sign = plan.white_to_move[k] ? 1 : -1;
    switch (plan.states[k]) {
    case GAME_CHECKMATE:
        // The side to move is the one mated, so the value's sign names the winner: with White to
        // move, sign is 1 and the value is -1, a win for Black.
        return {SCORE_CHECKMATED, -sign};
    case GAME_STALEMATE:
    case GAME_THREEFOLD_REPETITION:
    case GAME_FIFTY_MOVES:
        return {SCORE_CP, 0};
    case GAME_GOES_ON:
        break;
    }
    // The engine speaks for the side to move, so Black's answers change sign: 35 with Black to
    // move becomes -35, and a mate value of -3 becomes 3.
    return {answer.mate ? SCORE_MATE : SCORE_CP, sign * answer.value};
}

namespace {
// The note on a position where the game is over; empty where it goes on.
const char *Game_Over_Note(Game_State state) {
    switch (state) {
    case GAME_CHECKMATE:
        return "Checkmate.";
    case GAME_STALEMATE:
        return "Stalemate.";
    case GAME_THREEFOLD_REPETITION:
        return "Draw by threefold repetition.";
    case GAME_FIFTY_MOVES:
        return "Draw by the fifty-move rule.";
    case GAME_GOES_ON:
        break;
    }
    return "";
}
} // namespace

std::string Annotator_Text(const Annotator_Settings &settings) {
    std::string text = std::string("zantor-annotate ") + ZANTOR_VERSION + ", " +
                       settings.engine_name + ", depth " + std::to_string(settings.depth) +
                       ", hash " + std::to_string(settings.hash_megabytes);
    if (settings.second_look_depth != 0)
        text += ", second look " + std::to_string(settings.second_look_depth);
    // Options keep the order they were given in. When a file is resumed this text is compared as a
    // whole, so the same options in another order count as other settings.
    for (const std::string &option : settings.engine_options)
        text += ", " + option;
    return text;
}

// Needs an answers entry for each position from 0 to plies, including those the plan leaves
// unsearched. The scores are all computed first, since judging a move takes the score on either
// side of it.
Game_Review Review_Answers(const Pgn_Game &game, const Game_Plan &plan,
                           const std::vector<Engine_Answer> &answers) {
    Game_Review review;
    const size_t plies = game.moves.size();
    // A game without moves yields empty vectors and no opening; Review_Tags recognises it by its
    // empty notes.
    if (plies == 0)
        return review;

    std::vector<Review_Score> &scores = review.scores;
    for (size_t k = 0; k <= plies; ++k)
        scores.push_back(Score_Of(plan, k, answers[k]));
    // The notes: each move's eval, the game's end, and a mark with the better line.
    Board_Position before;
    std::string why;
    Set_Game_Position(before, game.start_fen, why);
    review.notes.resize(plies);
    review.marks.assign(plies, JUDGEMENT_NONE);
    review.best_san.resize(plies);
    review.line_san.resize(plies);
    int marks[2][3] = {}; // per side: inaccuracies, mistakes, blunders, as marked
    // Here k is the position after the move, so the move itself and its note have index k - 1: the
    // first move is judged from scores[0] to scores[1].
    for (size_t k = 1; k <= plies; ++k) {
        Ply_Note &note = review.notes[k - 1];
        note.eval = Eval_Text(scores[k]);
        note.game_over = Game_Over_Note(plan.states[k]);
        const Side mover = plan.white_to_move[k - 1] ? WHITE : BLACK;
        const Move_Advice advice = Advise_Move(scores[k - 1], scores[k], mover);
        const Engine_Answer &best = answers[k - 1];
        // SAN depends on the position, so the engine's move and line must be worded while the
        // board still stands before the played move.
        const std::vector<std::string> best_san = San_Line(before, {best.best_move});
        // As lichess does, a move the engine would have played itself gets no mark: its
        // better line would be the move itself (a search one ply deeper saw more).
        const bool played_best = best.best_move == game.moves[k - 1].uci;
        if (advice.judgement != JUDGEMENT_NONE && !best_san.empty() && !played_best) {
            note.nag = advice.nag;
            note.advice = advice.text + " " + best_san[0] + " was best.";
            note.line_uci = best.pv;
            review.marks[k - 1] = advice.judgement;
            review.best_san[k - 1] = best_san[0];
            review.line_san[k - 1] = San_Line(before, best.pv);
            // The subtraction turns the judgement into a column, 0 for an inaccuracy, so the three
            // judgements must keep consecutive values in the order of the table.
            ++marks[mover][advice.judgement - JUDGEMENT_INACCURACY];
        }
        // Only now does the board advance, which leaves it at position k for the next round.
        Move move;
        Move_From_Uci(before, game.moves[k - 1].uci, move);
        Play(before, move);
    }

    // The opening: its name after the last move that is still in the table.
    for (size_t k = plies; k >= 1; --k) {
        // The scan runs backwards, so the first hit is the latest named position. If positions 1
        // to 6 are named and later ones are not, it stops at k = 6 and the name goes on note 5.
        // Position 0 is left out, as no move leads to it.
        if (plan.openings[k] != nullptr) {
            review.opening = plan.openings[k];
            review.notes[k - 1].opening = review.opening->eco + " " + review.opening->name;
            break;
        }
    }

    // Each side's accuracy and loss where it moved, and its marks as the text shows them.
    Review_Game(scores, plan.white_to_move[0] ? WHITE : BLACK, review.sides);
    // This must follow Review_Game, so that the counts left in sides are the ones tallied above,
    // without the moves that went unmarked because they were the engine's own choice.
    for (const Side side : {WHITE, BLACK}) {
        review.sides[side].inaccuracies = marks[side][0];
        review.sides[side].mistakes = marks[side][1];
        review.sides[side].blunders = marks[side][2];
    }
    return review;
}

// Takes the marks from a full review, so it picks exactly the moves the text would mark. An empty
// result means no marked move has a searched position left to deepen. Like answers, deeper needs
// an entry for each position.
std::vector<size_t> Positions_To_Look_Again(const Pgn_Game &game, const Game_Plan &plan,
                                            const std::vector<Engine_Answer> &answers,
                                            const std::vector<bool> &deeper) {
    std::vector<size_t> positions;
    const Game_Review review = Review_Answers(game, plan, answers);
    for (size_t move = 0; move < review.marks.size(); ++move) {
        if (review.marks[move] == JUDGEMENT_NONE)
            continue;
        // Neighbouring marked moves share a position: marks on moves 4 and 5 ask for 4, 5 and 6,
        // with 5 listed once. Positions come up in rising order, so comparing with the last one
        // added is enough to avoid duplicates.
        for (const size_t k : {move, move + 1})
            if (plan.searched[k] && !deeper[k] && (positions.empty() || positions.back() != k))
                positions.push_back(k);
    }
    return positions;
}

std::vector<Pgn_Tag> Review_Tags(const Pgn_Game &game, const Game_Review &review,
                                 const std::string &annotator) {
    std::vector<Pgn_Tag> tags;
    // The game's own opening tags are kept.
    const auto has_tag = [&](const char *name) {
        return std::any_of(game.tags.begin(), game.tags.end(),
                           [&](const Pgn_Tag &tag) { return tag.name == name; });
    };
    // Either tag in the game holds back both, so a code from the game is never paired with a name
    // from the table.
    if (review.opening != nullptr && !has_tag("ECO") && !has_tag("Opening")) {
        tags.push_back({"ECO", review.opening->eco});
        tags.push_back({"Opening", review.opening->name});
    }
    tags.push_back({"Annotator", annotator});
    if (review.notes.empty())
        return tags;
    const Side_Review *sides = review.sides;
    // The names are indexed by Side, so BLACK must be 0 and WHITE 1.
    const char *names[2] = {"Black", "White"};
    for (const Side side : {WHITE, BLACK}) {
        // A side that made no move has no average to report. After a single move by White, Black
        // gets neither accuracy nor ACPL, yet its three counts are still written below as zeros.
        if (sides[side].moves == 0)
            continue;
        tags.push_back(
            {std::string(names[side]) + "Accuracy", Accuracy_Text(sides[side].accuracy)});
    }
    for (const Side side : {WHITE, BLACK}) {
        if (sides[side].moves == 0)
            continue;
        tags.push_back({std::string(names[side]) + "ACPL",
                        std::to_string(sides[side].average_centipawn_loss)});
    }
    for (const Side side : {WHITE, BLACK}) {
        const std::string name = names[side];
        tags.push_back({name + "Inaccuracies", std::to_string(sides[side].inaccuracies)});
        tags.push_back({name + "Mistakes", std::to_string(sides[side].mistakes)});
        tags.push_back({name + "Blunders", std::to_string(sides[side].blunders)});
    }
    return tags;
}

std::string Annotate_Game(const Pgn_Game &game, const Game_Plan &plan,
                          const std::vector<Engine_Answer> &answers, const std::string &annotator) {
    const Game_Review review = Review_Answers(game, plan, answers);
    return Write_Annotated_Game(game, Review_Tags(game, review, annotator), review.notes);
}
