// Child programs in WebAssembly under Node.js: each engine is a worker thread running the engine's
// WebAssembly program, with shared rings for its standard input and output
// (web/lib/child-engines.cjs, reached as Module.zantorChildren).
#include <emscripten.h>

#include "child_process.h"

struct Child_Platform {
    int id = 0;
};

// An engine's number, or 0 with the reason in why.
EM_JS(int, Engines_Start, (const char *program, char *why, int why_size), {
    try {
        return Module["zantorChildren"].start(UTF8ToString(program));
    } catch (error) {
        stringToUTF8(error.message, why, why_size);
        return 0;
    }
});

EM_JS(int, Engines_Write, (int id, const char *bytes, int size),
      { return Module["zantorChildren"].write(id, HEAPU8.subarray(bytes, bytes + size)) ? 1 : 0; });

EM_JS(void, Engines_Wait, (const int *ids, int count), {
    Module["zantorChildren"].wait(Array.from(HEAP32.subarray(ids >> 2, (ids >> 2) + count)));
});

// Bytes taken from the engine's output into buffer; -1 once its output has ended.
EM_JS(int, Engines_Take, (int id, char *buffer, int size), {
    const bytes = Module["zantorChildren"].take(id, size);
    if (!bytes)
        return -1;
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

EM_JS(int, Engines_End, (int id), { return Module["zantorChildren"].end(id); });

EM_JS(void, Engines_Kill, (int id), { Module["zantorChildren"].kill(id); });

int Most_Children_Watched() {
    return 1024;
}

bool Start_Child(Child_Process &child, const std::vector<std::string> &command, std::string &why) {
    if (command.empty()) {
        why = "no program named";
        return false;
    }
    char reason[512] = "";
    const int id = Engines_Start(command[0].c_str(), reason, sizeof reason);
    if (id == 0) {
        why = reason;
        return false;
    }
    child.platform = new Child_Platform;
    child.platform->id = id;
    child.output.clear();
    child.output_ended = false;
    return true;
}

bool Write_To_Child(Child_Process &child, const std::string &text) {
    if (child.platform == nullptr)
        return false;
    return Engines_Write(child.platform->id, text.data(), static_cast<int>(text.size())) == 1;
}

bool Wait_For_Output(const std::vector<Child_Process *> &children) {
    std::vector<int> ids;
    std::vector<Child_Process *> owners;
    for (Child_Process *child : children) {
        if (child->platform == nullptr || child->output_ended)
            continue;
        ids.push_back(child->platform->id);
        owners.push_back(child);
    }
    if (ids.empty())
        return false;
    Engines_Wait(ids.data(), static_cast<int>(ids.size()));
    // Not on the stack: newer Emscripten gives the program a stack of 64 KiB in all.
    static char buffer[65536];
    for (Child_Process *child : owners) {
        const int n = Engines_Take(child->platform->id, buffer, sizeof buffer);
        if (n < 0)
            child->output_ended = true;
        else
            child->output.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

int End_Child(Child_Process &child) {
    if (child.platform == nullptr)
        return -1;
    const int status = Engines_End(child.platform->id);
    delete child.platform;
    child.platform = nullptr;
    return status;
}

void Kill_Child(Child_Process &child) {
    if (child.platform == nullptr)
        return;
    Engines_Kill(child.platform->id);
    delete child.platform;
    child.platform = nullptr;
}
