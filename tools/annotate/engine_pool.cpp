// The engines' UCI dialogue: the handshake, one search per position, reading the answers.
#include "engine_pool.h"
#include "host_system.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <sstream>

namespace {
// Options the annotator sets itself to 1 where an engine offers them: one thread, so that the
// same position gives the same answer on every run; one line, the one that is read.
constexpr const char *SINGLE_VALUED_OPTIONS[] = {"Threads", "MultiPV"};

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
    return "the engine " + pool.settings.command[0];
}

// An engine whose output ended: it stopped. Says how, and ends it for good.
std::string Engine_Stopped(Engine_Pool &pool, int engine, const std::string &while_doing) {
    const int status = End_Child(pool.engines[engine].process);
    return Engine_Name(pool) + " stopped " + while_doing + " (exit status " +
           std::to_string(status) + ")";
}

// Waits until every engine has written a line whose first word is reply; the lines before it go
// to said (one list per engine) when it is given.
bool Wait_For_Reply(Engine_Pool &pool, const std::string &reply, const std::string &while_doing,
                    std::vector<std::vector<std::string>> *said, std::string &why) {
    std::vector<bool> replied(pool.engines.size(), false);
    if (said != nullptr)
        said->assign(pool.engines.size(), {});
    std::vector<Child_Process *> waiting;
    for (;;) {
        waiting.clear();
        for (size_t i = 0; i < pool.engines.size(); ++i) {
            Child_Process &process = pool.engines[i].process;
            std::string line;
            while (!replied[i] && Take_Line(process, line)) {
                const std::vector<std::string> words = Words(line);
                replied[i] = !words.empty() && words[0] == reply;
                if (!replied[i] && said != nullptr)
                    (*said)[i].push_back(line);
            }
            if (replied[i])
                continue;
            if (process.output_ended) {
                why = Engine_Stopped(pool, static_cast<int>(i), while_doing);
                return false;
            }
            waiting.push_back(&process);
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
    for (const Pool_Engine &engine : pool.engines) {
        if (engine.task < 0)
            continue;
        const long long ran =
            std::chrono::duration_cast<std::chrono::microseconds>(now - engine.started_at).count();
        youngest = std::min(youngest, ran);
    }
    return youngest / GATHER_SHARE_OF_SEARCH;
}

bool Send_To_All(Engine_Pool &pool, const std::string &text, const std::string &while_doing,
                 std::string &why) {
    for (size_t i = 0; i < pool.engines.size(); ++i) {
        if (!Write_To_Child(pool.engines[i].process, text)) {
            why = Engine_Stopped(pool, static_cast<int>(i), while_doing);
            return false;
        }
    }
    return true;
}

bool Same_Option_Name(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The engine's own spelling of an option it offers (UCI's names ignore case), or empty.
std::string Offered_Name(const std::vector<std::string> &offered, const std::string &name) {
    for (const std::string &option : offered)
        if (Same_Option_Name(option, name))
            return option;
    return std::string();
}

// The text after "id name" on the engine's identity line, or empty.
std::string Identity_Name(const std::string &line) {
    const std::vector<std::string> words = Words(line);
    if (words.size() < 3 || words[0] != "id" || words[1] != "name")
        return std::string();
    const size_t at = line.find(words[2], line.find("name") + 4);
    std::string name = line.substr(at);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.pop_back();
    return name;
}

// The program's file name without its folder, for an engine that gives no name.
std::string Program_Name(const std::string &path) {
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// After uciok: the table size, one thread and one line where offered, the caller's options.
bool Configure_Engines(Engine_Pool &pool, const std::vector<std::string> &said, bool &usage,
                       std::string &why) {
    std::vector<std::string> offered;
    for (const std::string &line : said) {
        const std::string option = Offered_Option(line);
        if (!option.empty())
            offered.push_back(option);
        if (pool.engine_name.empty())
            pool.engine_name = Identity_Name(line);
    }
    if (pool.engine_name.empty())
        pool.engine_name = Program_Name(pool.settings.command[0]);
    std::string commands =
        "setoption name Hash value " + std::to_string(pool.settings.hash_megabytes) + "\n";
    for (const char *single : SINGLE_VALUED_OPTIONS) {
        const std::string name = Offered_Name(offered, single);
        if (!name.empty())
            commands += "setoption name " + name + " value 1\n";
    }
    for (const Engine_Option &option : pool.settings.options) {
        const std::string name = Offered_Name(offered, option.name);
        if (name.empty()) {
            usage = true;
            why = Engine_Name(pool) + " (" + pool.engine_name + ") has no option \"" + option.name +
                  "\"";
            return false;
        }
        commands += "setoption name " + name + " value " + option.value + "\n";
    }
    return Send_To_All(pool, commands + "isready\n", "at its start", why);
}
} // namespace

std::string Offered_Option(const std::string &line) {
    const std::vector<std::string> words = Words(line);
    if (words.size() < 3 || words[0] != "option" || words[1] != "name")
        return std::string();
    std::string name;
    for (size_t i = 2; i < words.size() && words[i] != "type"; ++i)
        name += (name.empty() ? "" : " ") + words[i];
    return name;
}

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
    // The score and the moves after " pv " of an info line; a line without an exact score
    // (currmove lines, a bound of an aspiration window, another line of a multipv search, a
    // string) leaves the answer as it was. Whatever follows "string" is text.
    Engine_Answer read;
    size_t i = 1;
    for (; i < words.size() && words[i] != "pv"; ++i) {
        if (words[i] == "string" || words[i] == "lowerbound" || words[i] == "upperbound")
            return false;
        if (words[i] == "multipv" && (i + 1 >= words.size() || words[i + 1] != "1"))
            return false;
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

bool Start_Engines(Engine_Pool &pool, const Engine_Settings &settings, int count, bool &usage,
                   std::string &why) {
    usage = false;
    pool.settings = settings;
    pool.engine_name.clear();
    pool.engines.assign(static_cast<size_t>(count), Pool_Engine());
    for (Pool_Engine &engine : pool.engines) {
        std::string reason;
        if (!Start_Child(engine.process, settings.command, reason)) {
            why = "cannot start " + Engine_Name(pool) + ": " + reason;
            Stop_Engines(pool);
            return false;
        }
    }
    // The engines are one program: the first one's identity and options stand for all.
    std::vector<std::vector<std::string>> said;
    const bool ready = Send_To_All(pool, "uci\n", "at its start", why) &&
                       Wait_For_Reply(pool, "uciok", "before its uciok", &said, why) &&
                       Configure_Engines(pool, said[0], usage, why) &&
                       Wait_For_Reply(pool, "readyok", "before its readyok", nullptr, why);
    if (!ready)
        Stop_Engines(pool);
    return ready;
}

int Idle_Engine(const Engine_Pool &pool) {
    for (size_t i = 0; i < pool.engines.size(); ++i)
        if (pool.engines[i].task < 0)
            return static_cast<int>(i);
    return -1;
}

bool Any_Searching(const Engine_Pool &pool) {
    return std::any_of(pool.engines.begin(), pool.engines.end(),
                       [](const Pool_Engine &engine) { return engine.task >= 0; });
}

bool Start_Search(Engine_Pool &pool, int engine, long long task,
                  const std::string &position_command, int depth, std::string &why) {
    Pool_Engine &one = pool.engines[engine];
    one.task = task;
    one.answer = Engine_Answer();
    one.started_at = std::chrono::steady_clock::now();
    // The position follows once the engine says it is ready after clearing its table.
    one.search_commands = position_command + "\ngo depth " + std::to_string(depth) + "\n";
    one.awaiting_ready = true;
    if (Write_To_Child(one.process, "ucinewgame\nisready\n"))
        return true;
    why = Engine_Stopped(pool, engine, "when given a position");
    return false;
}

bool Next_Answer(Engine_Pool &pool, long long &task, Engine_Answer &answer, std::string &why) {
    std::vector<Child_Process *> busy;
    for (;;) {
        busy.clear();
        for (size_t i = 0; i < pool.engines.size(); ++i) {
            Pool_Engine &one = pool.engines[i];
            if (one.task < 0)
                continue;
            std::string line;
            while (Take_Line(one.process, line)) {
                if (one.awaiting_ready) {
                    const std::vector<std::string> words = Words(line);
                    if (words.empty() || words[0] != "readyok")
                        continue;
                    one.awaiting_ready = false;
                    if (!Write_To_Child(one.process, one.search_commands)) {
                        why = Engine_Stopped(pool, static_cast<int>(i), "when given a position");
                        return false;
                    }
                } else if (Read_Engine_Line(line, one.answer)) {
                    task = one.task;
                    answer = one.answer;
                    one.task = -1;
                    return true;
                }
            }
            if (one.process.output_ended) {
                why = Engine_Stopped(pool, static_cast<int>(i), "during a search");
                return false;
            }
            busy.push_back(&one.process);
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
    for (Pool_Engine &engine : pool.engines) {
        if (engine.process.platform == nullptr)
            continue;
        if (engine.task >= 0)
            Kill_Child(engine.process);
        else
            End_Child(engine.process);
    }
    pool.engines.clear();
}
