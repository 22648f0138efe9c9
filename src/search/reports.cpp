#include "search/reports.h"

#include <cstdlib>

#include "board/move_text.h"
#include "io/output.h"

// Mates in own moves for the side at the root, else centipawns from its side.
static void Write_Score(uint8_t white_at_root, int32_t score, uint8_t pv_length) {
    const int32_t v = white_at_root ? score : -score;
    if (v > MATE_THRESHOLD) {
        Out(" score mate ");
        Out_Number((pv_length + 1) / 2);
    } else if (v < -MATE_THRESHOLD) {
        Out(" score mate ");
        Out_Number(-(pv_length / 2));
    } else {
        Out(" score cp ");
        Out_Number(v);
    }
}

static void Write_Pv_Moves(const PV_Line &line) {
    Out(" pv ");
    for (int i = 0; i < line.pv_length; ++i) {
        Write_Move_Text(line.pv_move[i]);
        Out(" ");
    }
}

void Print_Currmove(const Move_List &list, uint8_t move_number, uint8_t move_index, uint8_t depth) {
    // The squares only (the text's first four characters): no promotion letter here.
    char text[MOVE_TEXT_SIZE];
    Move_Text(list.moves[move_index], text);
    text[SQUARES_TEXT_LENGTH] = '\0';
    Out("info currmove ");
    Out(text);
    Out(" currmovenumber ");
    Out_Number(move_number);
    Out(" depth ");
    Out_Number(depth);
    Out("\n");
    Out_Flush();
}

void Print_Pv_Line(uint8_t white_at_root, const PV_Line &line, int32_t score, uint8_t depth) {
    // Remembered across calls and searches: the last line written in full. The first score
    // stands below any score a search can give, so the first line is written in full.
    static int32_t last_score = -999999999;
    static uint8_t last_depth = 0;
    // 1. A repeated score gives an empty line, and nothing more at the same depth.
    if (score == last_score) {
        Out("\n");
        if (depth == last_depth)
            return;
    }
    // 2. Remember this line.
    last_score = score;
    last_depth = depth;
    // 3. Its depth, score and nodes.
    Out("info ");
    Out(" depth ");
    Out_Number(depth);
    Out(" seldepth ");
    Out_Number(line.pv_length);
    Write_Score(white_at_root, score, line.pv_length);
    Out(" nodes ");
    Out_Unsigned(node_count + root_node_count);
    // 4. A line whose score disagrees with the root's is reported as an error.
    if (std::llabs(static_cast<long long>(line.score_move)) !=
        std::llabs(static_cast<long long>(score))) {
        Out("\n");
        Out("ERROR LINE ");
        Out("\n");
        Out(" value = ");
        Out_Number(score);
        Out("\n");
        Out(" p_PV_best_point.score_move = ");
        Out_Number(line.score_move);
        Out("\n");
        Out("**********************");
        Out("\n");
        Out("  ");
        Out("\n");
        Out("\n");
    } else {
        // 5. Otherwise its moves.
        Write_Pv_Moves(line);
        Out("\n");
    }
    // 6. The GUI sees the line at once.
    Out_Flush();
}

void Print_Iteration_Line(uint8_t white_at_root, uint8_t depth, int32_t score, uint64_t nodes,
                          double elapsed) {
    // The speed as a signed 32-bit number, truncated.
    constexpr double SPEED_MAX = INT32_MAX;
    double speed = nodes / elapsed;
    if (speed > SPEED_MAX)
        speed = SPEED_MAX;
    Out("info ");
    Out(" nps ");
    Out_Number(static_cast<int32_t>(speed));
    Out(" depth ");
    Out_Number(depth);
    Out(" seldepth ");
    Out_Number(principal_variation.pv_length);
    Write_Score(white_at_root, score, principal_variation.pv_length);
    Out(" nodes ");
    Out_Unsigned(nodes);
    Write_Pv_Moves(principal_variation);
    Out("\n");
}

void Print_Bestmove(Move m) {
    Out("bestmove ");
    if (m == 0) {
        Out("0000");
    } else {
        Write_Move_Text(m);
    }
    Out("\n");
}
