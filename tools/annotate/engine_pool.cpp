// The engines' UCI dialogue: the handshake, one search per position, reading the answers.
#include "engine_pool.h"
#include "host_system.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <sstream>

namespace {
std::vector<std::string> Words(const std::string &line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

bool Read_Int(const std::string &text, int &value) {
    if (text.empty())
        return false;
    errno = 0;
    char *end = nullptr;
    const long read = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || read < INT_MIN || read > INT_MAX)
        return false;
    value = static_cast<int>(read);
    return true;
}

std::string Engine_Name(const Engine_Pool &pool) {
    return "the engine " + pool.settings.path;
}

// An engine whose output ended: it stopped. Says how, and ends it for good.
std::string Engine_Stopped(Engine_Pool &pool, int engine, const std::string &while_doing) {
    const int status = End_Child(pool.engines[engine]);
    return Engine_Name(pool) + " stopped " + while_doing + " (exit status " +
           std::to_string(status) + ")";
}

// Waits until every engine has written a line whose first word is reply.
bool Wait_For_Reply(Engine_Pool &pool, const std::string &reply, const std::string &while_doing,
                    std::string &why) {
    std::vector<bool> replied(pool.engines.size(), false);
    std::vector<Child_Process *> waiting;
    for (;;) {
        waiting.clear();
        for (size_t i = 0; i < pool.engines.size(); ++i) {
            std::string line;
            while (!replied[i] && Take_Line(pool.engines[i], line)) {
                const std::vector<std::string> words = Words(line);
                replied[i] = !words.empty() && words[0] == reply;
            }
            if (replied[i])
                continue;
            if (pool.engines[i].output_ended) {
                why = Engine_Stopped(pool, static_cast<int>(i), while_doing);
                return false;
            }
            waiting.push_back(&pool.engines[i]);
        }
        if (waiting.empty())
            return true;
        if (!Wait_For_Output(waiting)) {
            why = Engine_Name(pool) + " cannot be read " + while_doing;
            return false;
        }
    }
}

// An engine writes its output a few words at a time, thousands of writes in one search, and
// waking for each cost this process and the engine 5% of the search's time at depth 11. A pause
// before each wait lets the words gather: at most a millisecond, and at most a hundredth of the
// time the youngest search has run, so that no answer is taken up more than 1% later.
constexpr long long GATHER_MOST_MICROSECONDS = 1000;
constexpr long long GATHER_SHARE_OF_SEARCH = 100;

long long Gather_Microseconds(const Engine_Pool &pool) {
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    long long youngest = GATHER_MOST_MICROSECONDS * GATHER_SHARE_OF_SEARCH;
    for (size_t i = 0; i < pool.engines.size(); ++i) {
        if (pool.task_of[i] < 0)
            continue;
        const long long ran =
            std::chrono::duration_cast<std::chrono::microseconds>(now - pool.started_at[i]).count();
        youngest = std::min(youngest, ran);
    }
    return youngest / GATHER_SHARE_OF_SEARCH;
}

bool Send_To_All(Engine_Pool &pool, const std::string &text, const std::string &while_doing,
                 std::string &why) {
    for (size_t i = 0; i < pool.engines.size(); ++i) {
        if (!Write_To_Child(pool.engines[i], text)) {
            why = Engine_Stopped(pool, static_cast<int>(i), while_doing);
            return false;
        }
    }
    return true;
}
} // namespace

bool Read_Engine_Line(const std::string &line, Engine_Answer &answer) {
    const std::vector<std::string> words = Words(line);
    if (words.empty())
        return false;
    if (words[0] == "bestmove") {
        answer.best_move = words.size() > 1 ? words[1] : "";
        return true;
    }
    if (words[0] != "info")
        return false;
    // The score and the moves after " pv " of an info line; a line without a readable score
    // (currmove lines) leaves the answer as it was.
    Engine_Answer read;
    size_t i = 1;
    for (; i < words.size() && words[i] != "pv"; ++i) {
        if (words[i] != "score" || i + 2 >= words.size())
            continue;
        read.mate = words[i + 1] == "mate";
        if ((words[i + 1] != "cp" && !read.mate) || !Read_Int(words[i + 2], read.value))
            return false;
        read.scored = true;
    }
    if (!read.scored)
        return false;
    if (i < words.size())
        read.pv.assign(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());
    read.best_move = answer.best_move;
    answer = read;
    return false;
}

bool Start_Engines(Engine_Pool &pool, const Engine_Settings &settings, int count,
                   std::string &why) {
    pool.settings = settings;
    pool.engines.assign(static_cast<size_t>(count), Child_Process());
    pool.task_of.assign(static_cast<size_t>(count), -1);
    pool.answer_of.assign(static_cast<size_t>(count), Engine_Answer());
    pool.started_at.assign(static_cast<size_t>(count), std::chrono::steady_clock::time_point());
    for (Child_Process &engine : pool.engines) {
        std::string reason;
        if (!Start_Child(engine, {settings.path}, reason)) {
            why = "cannot start " + Engine_Name(pool) + ": " + reason;
            Stop_Engines(pool);
            return false;
        }
    }
    const std::string hash =
        "setoption name Hash value " + std::to_string(settings.hash_megabytes) + "\nisready\n";
    const bool ready = Send_To_All(pool, "uci\n", "at its start", why) &&
                       Wait_For_Reply(pool, "uciok", "before its uciok", why) &&
                       Send_To_All(pool, hash, "at its start", why) &&
                       Wait_For_Reply(pool, "readyok", "before its readyok", why);
    if (!ready)
        Stop_Engines(pool);
    return ready;
}

int Idle_Engine(const Engine_Pool &pool) {
    for (size_t i = 0; i < pool.task_of.size(); ++i)
        if (pool.task_of[i] < 0)
            return static_cast<int>(i);
    return -1;
}

bool Start_Search(Engine_Pool &pool, int engine, long long task,
                  const std::string &position_command, std::string &why) {
    pool.task_of[engine] = task;
    pool.answer_of[engine] = Engine_Answer();
    pool.started_at[engine] = std::chrono::steady_clock::now();
    const std::string commands = "ucinewgame\n" + position_command + "\ngo depth " +
                                 std::to_string(pool.settings.depth) + "\n";
    if (Write_To_Child(pool.engines[engine], commands))
        return true;
    why = Engine_Stopped(pool, engine, "when given a position");
    return false;
}

bool Next_Answer(Engine_Pool &pool, long long &task, Engine_Answer &answer, std::string &why) {
    std::vector<Child_Process *> busy;
    for (;;) {
        busy.clear();
        for (size_t i = 0; i < pool.engines.size(); ++i) {
            if (pool.task_of[i] < 0)
                continue;
            std::string line;
            while (Take_Line(pool.engines[i], line)) {
                if (Read_Engine_Line(line, pool.answer_of[i])) {
                    task = pool.task_of[i];
                    answer = pool.answer_of[i];
                    pool.task_of[i] = -1;
                    return true;
                }
            }
            if (pool.engines[i].output_ended) {
                why = Engine_Stopped(pool, static_cast<int>(i), "during a search");
                return false;
            }
            busy.push_back(&pool.engines[i]);
        }
        if (busy.empty()) {
            why = "no search is running";
            return false;
        }
        Pause_Microseconds(Gather_Microseconds(pool));
        if (!Wait_For_Output(busy)) {
            why = Engine_Name(pool) + " cannot be read during a search";
            return false;
        }
    }
}

void Stop_Engines(Engine_Pool &pool) {
    // An engine in the middle of a search is killed rather than waited for.
    for (size_t i = 0; i < pool.engines.size(); ++i) {
        if (pool.engines[i].platform == nullptr)
            continue;
        if (i < pool.task_of.size() && pool.task_of[i] >= 0)
            Kill_Child(pool.engines[i]);
        else
            End_Child(pool.engines[i]);
    }
    pool.engines.clear();
    pool.task_of.clear();
    pool.answer_of.clear();
    pool.started_at.clear();
}
