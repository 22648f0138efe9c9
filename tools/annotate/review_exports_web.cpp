// The page's review module's C functions (Emscripten only): JSON text in and out. Each result is
// a copy the caller frees with free(), so that calls do not share a buffer.
#include <cstdlib>
#include <cstring>
#include <emscripten.h>

#include "review_json.h"

namespace {
char *Caller_Copy(const std::string &text) {
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}
} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char *zantor_review_settings() {
    return Caller_Copy(Review_Settings_Json());
}

EMSCRIPTEN_KEEPALIVE char *zantor_read_game(const char *pgn_text) {
    return Caller_Copy(Read_Game_Json(pgn_text));
}

// answers_text: each position's engine lines apart by '\n', the positions apart by
// ANSWER_SEPARATOR.
EMSCRIPTEN_KEEPALIVE char *zantor_annotate_game(const char *pgn_text, const char *answers_text,
                                                int depth) {
    return Caller_Copy(Annotate_Game_Json(pgn_text, answers_text, depth));
}
}
