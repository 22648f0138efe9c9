// zantor-annotate: reviews the games of PGN files with Zantor, as lichess's computer analysis
// does, and writes them back as PGN (docs/annotate.md). One thread reads the games, hands their
// positions to --jobs engine processes, and writes the games in input order; at most a few
// games per engine are held at once, so memory stays flat however many games come.
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "annotate_options.h"
#include "engine_pool.h"
#include "game_annotation.h"
#include "host_system.h"
#include "output_file.h"
#include "pgn.h"
#include "progress.h"
#include "shard_merge.h"

namespace {
const char program_name[] = "zantor-annotate";

int Fail(const std::string &why, int status) {
    std::fprintf(stderr, "%s: %s\n", program_name, why.c_str());
    return status;
}

// The input: the named files one after another (or standard input), as one stream of games
// numbered from 1.
struct Input_Stream {
    std::vector<std::string> paths; // "-": standard input
    size_t current = 0;
    std::FILE *file = nullptr;
    Pgn_Reader reader;
    long games = 0;
    long long bytes_before = 0; // the sizes of the files already read
    long long bytes = 0;        // all files' sizes; 0 when one of them is a pipe
};

std::string Input_Name(const std::string &path) {
    return path == "-" ? "standard input" : path;
}

long long File_Size(std::FILE *file) {
    if (file == stdin || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(file);
    std::rewind(file);
    return size;
}

bool Open_Next_Input(Input_Stream &input, std::string &why) {
    const std::string &path = input.paths[input.current];
    input.file = path == "-" ? stdin : Open_File(path, "rb");
    if (input.file == nullptr) {
        why = "cannot read " + path;
        return false;
    }
    input.reader = Pgn_Reader();
    input.reader.input = input.file;
    return true;
}

// The next game of the input; false at its end or on a fault (why set).
bool Read_Input_Game(Input_Stream &input, Pgn_Game &game, std::string &why) {
    for (;;) {
        if (input.file == nullptr && !Open_Next_Input(input, why))
            return false;
        const bool read = Read_Pgn_Game(input.reader, game);
        if (Pgn_Input_Not_Pgn(input.reader)) {
            why = Input_Name(input.paths[input.current]) + " is not PGN";
            return false;
        }
        if (read) {
            game.number = ++input.games;
            return true;
        }
        if (input.file != stdin) {
            input.bytes_before += File_Size(input.file);
            std::fclose(input.file);
        }
        input.file = nullptr;
        if (++input.current == input.paths.size())
            return false;
    }
}

long long Bytes_Read(const Input_Stream &input) {
    if (input.file == nullptr || input.file == stdin)
        return input.bytes_before;
    const long at = std::ftell(input.file);
    return input.bytes_before + (at > 0 ? at : 0);
}

// A game in the window: read, being searched, or finished and waiting for its turn.
struct Game_Slot {
    long long serial = 0;
    Pgn_Game game;
    Game_Plan plan;
    std::vector<Engine_Answer> answers;
    size_t next = 0;    // the next position to hand out
    size_t waiting = 0; // positions handed out and not answered yet
    // The second look: positions searched again deeper, those still to hand out, and whether
    // the answers coming in now are the deeper ones.
    std::vector<bool> deeper;
    std::vector<size_t> look_again;
    size_t look_next = 0;
    bool looking = false;
    bool finished = false;
    std::string text; // the game's output, once finished
};

constexpr long long TASKS_PER_GAME = 1 << 20; // above the plies a game can have

bool Has_Unsent(Game_Slot &slot) {
    while (slot.next < slot.plan.searched.size() && !slot.plan.searched[slot.next])
        ++slot.next;
    return !slot.finished &&
           (slot.next < slot.plan.searched.size() || slot.look_next < slot.look_again.size());
}

struct Annotation_Run {
    Annotate_Options options;
    std::string annotator; // the Annotator tag's value, once the engines have said their name
    Engine_Pool pool;
    Input_Stream input;
    Game_Output output;
    Progress progress;
    std::deque<Game_Slot> window;
    long long serials = 0;
    long games_written = 0;
    long long positions_searched = 0;
    bool some_not_annotated = false;
};

void Finish_Game(Annotation_Run &run, Game_Slot &slot) {
    const std::string text = slot.game.readable
                                 ? Annotate_Game(slot.game, slot.plan, slot.answers, run.annotator)
                                 : Write_Unannotated_Game(slot.game);
    slot.text = run.options.shards != 0 ? Shard_Game_Line(slot.game.number) + text : text;
    slot.finished = true;
    // The game's text is all that is kept of it.
    slot.game = Pgn_Game();
    slot.plan = Game_Plan();
    slot.answers.clear();
    slot.deeper.clear();
}

// Every answer of the game is in: its second look begins or goes on, or it is finished.
void Game_Answered(Annotation_Run &run, Game_Slot &slot) {
    if (run.options.second_look_depth != 0) {
        slot.look_again = Positions_To_Look_Again(slot.game, slot.plan, slot.answers, slot.deeper);
        slot.look_next = 0;
        slot.looking = !slot.look_again.empty();
        if (slot.looking)
            return;
    }
    Finish_Game(run, slot);
}

// Takes the next game of the input into the window, or passes it by. False at the end of the
// input or on a fault (status set).
bool Take_Game(Annotation_Run &run, int &status) {
    Game_Slot slot;
    std::string why;
    if (!Read_Input_Game(run.input, slot.game, why)) {
        if (!why.empty())
            status = Fail(why, EXIT_USAGE);
        return false;
    }
    Pgn_Game &game = slot.game;
    if (!In_Shard(game.number, run.options.shard, run.options.shards))
        return true;
    if (!game.readable) {
        run.some_not_annotated = true;
        Progress_Message(run.progress,
                         std::string(program_name) + ": game " + std::to_string(game.number) +
                             " (" + Input_Name(run.input.paths[run.input.current]) + " line " +
                             std::to_string(game.error_line) + "): " + game.error + ": \"" +
                             game.error_text + "\"; passed through unannotated");
    }
    // A game that the output file already holds is checked, not annotated again; the last one
    // found there is written again.
    if (Checking_Output(run.output)) {
        const bool last = run.output.checked_games + 1 == run.output.found_games;
        if (!Check_Output_Game(run.output, game, run.annotator, why)) {
            status = Fail(why, EXIT_USAGE);
            return false;
        }
        if (!last)
            return true;
    }
    slot.serial = run.serials++;
    if (game.readable) {
        slot.plan = Plan_Game(game);
        slot.answers.resize(slot.plan.searched.size());
        slot.deeper.assign(slot.plan.searched.size(), false);
    }
    if (!Has_Unsent(slot))
        Finish_Game(run, slot);
    run.window.push_back(std::move(slot));
    return true;
}

bool Window_Has_Unsent(Annotation_Run &run) {
    for (Game_Slot &slot : run.window)
        if (Has_Unsent(slot))
            return true;
    return false;
}

// The games this run writes, once the whole input is read.
long Games_Out(const Annotation_Run &run) {
    return run.games_written + static_cast<long>(run.window.size());
}

// Reads, searches and writes until the input ends; returns the exit status.
int Annotate_Stream(Annotation_Run &run) {
    const size_t window_limit = run.pool.engines.size() * 2 + 4;
    bool input_ended = false;
    int status = EXIT_ALL_ANNOTATED;
    std::string why;
    for (;;) {
        // More games while engines would otherwise wait.
        while (!input_ended && run.window.size() < window_limit && !Window_Has_Unsent(run)) {
            if (!Take_Game(run, status)) {
                if (status != EXIT_ALL_ANNOTATED)
                    return status;
                input_ended = true;
            }
        }
        // Every idle engine gets the first position nobody searches yet.
        for (Game_Slot &slot : run.window) {
            int engine;
            while (Has_Unsent(slot) && (engine = Idle_Engine(run.pool)) >= 0) {
                const bool first = slot.next < slot.plan.searched.size();
                const size_t position = first ? slot.next++ : slot.look_again[slot.look_next++];
                const long long task =
                    slot.serial * TASKS_PER_GAME + static_cast<long long>(position);
                const int depth = first ? run.options.depth : run.options.second_look_depth;
                if (!Start_Search(run.pool, engine, task, Position_Command(slot.plan, position),
                                  depth, why))
                    return Fail(why, EXIT_ENGINE_FAILED);
                ++slot.waiting;
            }
        }
        // Finished games go out in input order.
        while (!run.window.empty() && run.window.front().finished) {
            if (!Write_Output(run.output, run.window.front().text, why))
                return Fail(why, EXIT_USAGE);
            run.window.pop_front();
            ++run.games_written;
        }
        Show_Progress(run.progress, run.games_written, run.positions_searched,
                      Bytes_Read(run.input), input_ended ? Games_Out(run) : 0, false);
        if (run.window.empty() && input_ended)
            break;
        if (!Any_Searching(run.pool))
            continue;
        long long task;
        Engine_Answer answer;
        if (!Next_Answer(run.pool, task, answer, why))
            return Fail(why, EXIT_ENGINE_FAILED);
        Game_Slot &slot =
            run.window[static_cast<size_t>(task / TASKS_PER_GAME - run.window.front().serial)];
        const size_t position = static_cast<size_t>(task % TASKS_PER_GAME);
        if (!answer.scored)
            return Fail("the engine gave no score for game " + std::to_string(slot.game.number) +
                            " after " + std::to_string(position) + " plies (\"" +
                            Position_Command(slot.plan, position) + "\")",
                        EXIT_ENGINE_FAILED);
        slot.answers[position] = answer;
        if (slot.looking)
            slot.deeper[position] = true;
        --slot.waiting;
        ++run.positions_searched;
        if (slot.waiting == 0 && !Has_Unsent(slot))
            Game_Answered(run, slot);
    }
    if (Checking_Output(run.output))
        return Fail(run.output.path + " holds more games than this command writes: remove it or "
                                      "name another file",
                    EXIT_USAGE);
    if (run.options.shards != 0 && !Write_Output(run.output, Shard_End_Line(run.input.games), why))
        return Fail(why, EXIT_USAGE);
    return run.some_not_annotated ? EXIT_SOME_NOT_ANNOTATED : EXIT_ALL_ANNOTATED;
}

int Annotate(const Annotate_Options &options, const char *argv0) {
    Annotation_Run run;
    run.options = options;
    run.input.paths = options.inputs.empty() ? std::vector<std::string>{"-"} : options.inputs;
    for (const std::string &path : run.input.paths) {
        if (path == "-")
            continue;
        std::FILE *file = File_Exists(path) ? Open_File(path, "rb") : nullptr;
        if (file == nullptr)
            return Fail(path + (File_Exists(path) ? " cannot be read" : ": no such file"),
                        EXIT_USAGE);
        const long long size = File_Size(file);
        std::fclose(file);
        if (!options.output.empty() && File_Exists(options.output) &&
            Same_File(path, options.output))
            return Fail("the output file " + options.output + " is also an input", EXIT_USAGE);
        run.input.bytes += size > 0 ? size : 0;
    }
    for (const std::string &path : run.input.paths)
        if (path == "-")
            run.input.bytes = 0;

    // The engines first: the Annotator tag that the output is checked against names them.
    Engine_Settings engine;
    const std::string program =
        options.engine.empty() ? Program_Folder(argv0) + Engine_File_Name() : options.engine;
    const std::string found = Find_Program(program);
    if (found.empty())
        return Fail("cannot find the engine " + program + " (name it with --engine PROGRAM)",
                    EXIT_ENGINE_FAILED);
    engine.command = {found};
    engine.command.insert(engine.command.end(), options.engine_arguments.begin(),
                          options.engine_arguments.end());
    engine.hash_megabytes = options.hash_megabytes;
    for (const std::string &option : options.engine_options) {
        const size_t equals = option.find('=');
        engine.options.push_back({option.substr(0, equals), option.substr(equals + 1)});
    }
    int jobs = options.jobs > 0 ? options.jobs : Usable_Cores();
    if (jobs > Most_Children_Watched())
        jobs = Most_Children_Watched();
    std::string why;
    bool usage = false;
    if (!Start_Engines(run.pool, engine, jobs, usage, why))
        return Fail(why, usage ? EXIT_USAGE : EXIT_ENGINE_FAILED);
    Annotator_Settings settings;
    settings.engine_name = run.pool.engine_name;
    settings.depth = options.depth;
    settings.hash_megabytes = options.hash_megabytes;
    settings.second_look_depth = options.second_look_depth;
    settings.engine_options = options.engine_options;
    run.annotator = Annotator_Text(settings);

    const std::string header =
        options.shards != 0 ? Shard_Header(options.shard, options.shards, run.annotator) : "";
    if (!Prepare_Output(run.output, options.output, header, why) ||
        (!Checking_Output(run.output) && !Open_Output(run.output, why))) {
        Stop_Engines(run.pool);
        return Fail(why, EXIT_USAGE);
    }

    Start_Progress(run.progress, !options.quiet && Standard_Error_Is_Terminal(), run.input.bytes);
    const int status = Annotate_Stream(run);
    Show_Progress(run.progress, run.games_written, run.positions_searched, Bytes_Read(run.input), 0,
                  true);
    Stop_Engines(run.pool);
    Close_Output(run.output);
    return status;
}
} // namespace

int main(int argc, char **argv) {
    Use_Binary_Standard_Streams();
    Annotate_Options options;
    std::string why;
    if (!Parse_Options(std::vector<std::string>(argv + 1, argv + argc), options, why))
        return Fail(why, EXIT_USAGE);
    if (options.help) {
        std::fputs(Usage_Text().c_str(), stdout);
        return EXIT_ALL_ANNOTATED;
    }
    if (options.version) {
        std::printf("%s (Zantor) %s\n", program_name, ZANTOR_VERSION);
        return EXIT_ALL_ANNOTATED;
    }
    if (options.merge) {
        Game_Output output;
        output.path = options.output;
        for (const std::string &path : options.inputs)
            if (!output.path.empty() && File_Exists(path) && File_Exists(output.path) &&
                Same_File(path, output.path))
                return Fail("the output file " + output.path + " is also an input", EXIT_USAGE);
        if (!Merge_Shards(options.inputs, output, why)) {
            Close_Output(output);
            return Fail(why, EXIT_USAGE);
        }
        Close_Output(output);
        return EXIT_ALL_ANNOTATED;
    }
    return Annotate(options, argv[0]);
}
