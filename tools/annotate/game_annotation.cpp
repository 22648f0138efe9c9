// From a game and its engine answers to the annotated PGN.
#include "game_annotation.h"

Game_Plan Plan_Game(const Pgn_Game &game) {
    Game_Plan plan;
    plan.command_start = game.standard_start ? "position startpos moves"
                                             : "position fen " + game.start_fen + " moves";
    Board_Position position;
    std::string why;
    Set_Game_Position(position, game.start_fen, why);
    const size_t plies = game.moves.size();
    plan.moves_end.push_back(0);
    for (size_t k = 0;; ++k) {
        plan.states.push_back(State_Of(position));
        plan.white_to_move.push_back(position.colour_move == WHITE);
        plan.searched.push_back(plies > 0 && plan.states.back() == GAME_GOES_ON);
        if (k == plies)
            break;
        Move move;
        Move_From_Uci(position, game.moves[k].uci, move);
        Play(position, move);
        plan.moves_text += " " + game.moves[k].uci;
        plan.moves_end.push_back(plan.moves_text.size());
    }
    return plan;
}

std::string Position_Command(const Game_Plan &plan, size_t k) {
    return plan.command_start + plan.moves_text.substr(0, plan.moves_end[k]);
}

Review_Score Score_Of(const Game_Plan &plan, size_t k, const Engine_Answer &answer) {
    const int sign = plan.white_to_move[k] ? 1 : -1;
    switch (plan.states[k]) {
    case GAME_CHECKMATE:
        return {SCORE_CHECKMATED, -sign};
    case GAME_STALEMATE:
        return {SCORE_CP, 0};
    case GAME_GOES_ON:
        break;
    }
    return {answer.mate ? SCORE_MATE : SCORE_CP, sign * answer.value};
}

std::string Annotator_Text(int depth) {
    return std::string("Zantor ") + ZANTOR_VERSION + ", depth " + std::to_string(depth);
}

Game_Review Review_Answers(const Pgn_Game &game, const Game_Plan &plan,
                           const std::vector<Engine_Answer> &answers) {
    Game_Review review;
    const size_t plies = game.moves.size();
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
    for (size_t k = 1; k <= plies; ++k) {
        Ply_Note &note = review.notes[k - 1];
        note.eval = Eval_Text(scores[k]);
        if (plan.states[k] == GAME_CHECKMATE)
            note.game_over = "Checkmate.";
        if (plan.states[k] == GAME_STALEMATE)
            note.game_over = "Stalemate.";
        const Side mover = plan.white_to_move[k - 1] ? WHITE : BLACK;
        const Move_Advice advice = Advise_Move(scores[k - 1], scores[k], mover);
        const Engine_Answer &best = answers[k - 1];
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
            ++marks[mover][advice.judgement - JUDGEMENT_INACCURACY];
        }
        Move move;
        Move_From_Uci(before, game.moves[k - 1].uci, move);
        Play(before, move);
    }

    // Each side's accuracy and loss where it moved, and its marks as the text shows them.
    Review_Game(scores, plan.white_to_move[0] ? WHITE : BLACK, review.sides);
    for (const Side side : {WHITE, BLACK}) {
        review.sides[side].inaccuracies = marks[side][0];
        review.sides[side].mistakes = marks[side][1];
        review.sides[side].blunders = marks[side][2];
    }
    return review;
}

std::vector<Pgn_Tag> Review_Tags(const Game_Review &review, int depth) {
    std::vector<Pgn_Tag> tags = {{"Annotator", Annotator_Text(depth)}};
    if (review.notes.empty())
        return tags;
    const Side_Review *sides = review.sides;
    const char *names[2] = {"Black", "White"};
    for (const Side side : {WHITE, BLACK}) {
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
                          const std::vector<Engine_Answer> &answers, int depth) {
    const Game_Review review = Review_Answers(game, plan, answers);
    return Write_Annotated_Game(game, Review_Tags(review, depth), review.notes);
}
