// Child programs on Windows: CreateProcessW with an anonymous pipe for the child's input and a
// named pipe read with overlapped reads for its output, so that one thread can wait on many
// children at once (WaitForMultipleObjects).
#include "child_process.h"
#include "windows_text.h"

#include <windows.h>

// Lives on the heap behind the child's platform pointer, because a pending read keeps using
// overlapped and buffer after ReadFile returns; both must stay at one address until that read has
// finished or been cancelled.
struct Child_Platform {
    HANDLE process = nullptr;
    HANDLE to_child = nullptr;
    HANDLE from_child = nullptr;
    OVERLAPPED overlapped = {};
    bool reading = false; // a read is pending on from_child
    char buffer[65536];
};

// WaitForMultipleObjects takes no more handles than this in one call, and each watched child uses
// one event.
int Most_Children_Watched() {
    return MAXIMUM_WAIT_OBJECTS;
}

namespace {
// One argument quoted as the C runtime's command-line parser reads it back.
std::wstring Quoted(const std::wstring &word) {
    // An empty word still needs quotes, or it would vanish from the command line.
    if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos)
        return word;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote. One backslash followed by a quote becomes
        // three backslashes and the quote, read back as one of each; backslashes before any other
        // character are copied as they are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    // Trailing backslashes are doubled so that the last one does not escape the closing quote.
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

// Accepts both failure values, since CreatePipe and CreateEventW leave null but the file calls
// give INVALID_HANDLE_VALUE. Nulling the handle makes a second Close do nothing.
void Close(HANDLE &handle) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    handle = nullptr;
}

// Ends a pending read before its buffer goes.
void Cancel_Read(Child_Platform &platform) {
    if (!platform.reading)
        return;
    CancelIoEx(platform.from_child, &platform.overlapped);
    DWORD got = 0;
    // TRUE waits until the read is really over. CancelIoEx only asks for the cancellation, and
    // until it completes the system may still write into the buffer about to be freed.
    GetOverlappedResult(platform.from_child, &platform.overlapped, &got, TRUE);
    platform.reading = false;
}

void Free(Child_Process &child) {
    Child_Platform &platform = *child.platform;
    Cancel_Read(platform);
    Close(platform.to_child);
    Close(platform.from_child);
    Close(platform.overlapped.hEvent);
    Close(platform.process);
    delete child.platform;
    child.platform = nullptr;
}

// Starts a read if none is pending; marks the output ended when the pipe is broken.
void Start_Read(Child_Process &child) {
    Child_Platform &platform = *child.platform;
    if (platform.reading || child.output_ended)
        return;
    ResetEvent(platform.overlapped.hEvent);
    // A read that completes at once counts as pending too: its event is signalled all the same,
    // and Finish_Read collects the bytes in either case.
    if (ReadFile(platform.from_child, platform.buffer, sizeof platform.buffer, nullptr,
                 &platform.overlapped) ||
        GetLastError() == ERROR_IO_PENDING)
        platform.reading = true;
    else
        child.output_ended = true;
}

// Takes in a finished read, if there is one.
void Finish_Read(Child_Process &child) {
    Child_Platform &platform = *child.platform;
    if (!platform.reading)
        return;
    DWORD got = 0;
    // FALSE asks without waiting. ERROR_IO_INCOMPLETE leaves the read pending for a later call;
    // any other error, such as a broken pipe, ends the output.
    if (GetOverlappedResult(platform.from_child, &platform.overlapped, &got, FALSE)) {
        platform.reading = false;
        child.output.append(platform.buffer, got);
    } else if (GetLastError() != ERROR_IO_INCOMPLETE) {
        platform.reading = false;
        child.output_ended = true;
    }
}
} // namespace

bool Start_Child(Child_Process &child, const std::vector<std::string> &command, std::string &why) {
    if (command.empty()) {
        why = "no program named";
        return false;
    }
    // With the process id this makes each name unique: the second child of process 4120 gets a
    // name ending in 4120-2.
    static long pipes_made = 0;
    const std::wstring pipe_name = L"\\\\.\\pipe\\zantor-annotate-" +
                                   std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(++pipes_made);
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE child_input = nullptr, to_child = nullptr;
    if (!CreatePipe(&child_input, &to_child, &inherited, 0)) {
        why = Windows_Error_Text(GetLastError());
        return false;
    }
    // The child must not inherit the write end of its own input, or closing ours would never give
    // it end of file.
    SetHandleInformation(to_child, HANDLE_FLAG_INHERIT, 0);
    // Anonymous pipes do not support overlapped reads, hence the named one. Only this end is
    // overlapped; the child's end is opened below as an ordinary synchronous, inheritable handle.
    HANDLE from_child = CreateNamedPipeW(
        pipe_name.c_str(),
        PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
    HANDLE child_output = from_child == INVALID_HANDLE_VALUE
                              ? INVALID_HANDLE_VALUE
                              : CreateFileW(pipe_name.c_str(), GENERIC_WRITE, 0, &inherited,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (from_child == INVALID_HANDLE_VALUE || child_output == INVALID_HANDLE_VALUE ||
        event == nullptr) {
        why = Windows_Error_Text(GetLastError());
        Close(child_input);
        Close(to_child);
        Close(from_child);
        Close(child_output);
        Close(event);
        return false;
    }

    std::wstring line;
    for (const std::string &word : command)
        line += (line.empty() ? L"" : L" ") + Quoted(Wide_Text(word));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child_input;
    startup.hStdOutput = child_output;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    const std::wstring program = Wide_Text(command[0]);
    // CreateProcessW may modify the command line, so it gets the string's own writable buffer.
    const BOOL started = CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    // Saved before the Close calls, which could replace it.
    const DWORD error = GetLastError();
    // The child has its own copies now. If this process kept child_output open, the pipe would not
    // break when the child exits and its output would never end.
    Close(child_input);
    Close(child_output);
    if (!started) {
        why = Windows_Error_Text(error);
        Close(to_child);
        Close(from_child);
        Close(event);
        return false;
    }
    CloseHandle(process.hThread);
    child.platform = new Child_Platform;
    child.platform->process = process.hProcess;
    child.platform->to_child = to_child;
    child.platform->from_child = from_child;
    child.platform->overlapped.hEvent = event;
    child.output.clear();
    child.output_ended = false;
    return true;
}

bool Write_To_Child(Child_Process &child, const std::string &text) {
    if (child.platform == nullptr || child.platform->to_child == nullptr)
        return false;
    size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        const DWORD wanted = static_cast<DWORD>(text.size() - done);
        if (!WriteFile(child.platform->to_child, text.data() + done, wanted, &written, nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    return true;
}

bool Wait_For_Output(const std::vector<Child_Process *> &children) {
    std::vector<HANDLE> events;
    std::vector<Child_Process *> watched;
    for (Child_Process *child : children) {
        if (child->platform == nullptr || child->output_ended)
            continue;
        Start_Read(*child);
        // Returns at once so the caller sees the end. Reads already started for earlier children
        // stay pending, and the next call picks them up.
        if (child->output_ended)
            return true;
        events.push_back(child->platform->overlapped.hEvent);
        watched.push_back(child);
    }
    if (events.empty() || events.size() > MAXIMUM_WAIT_OBJECTS)
        return false;
    const DWORD woken =
        WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), FALSE, INFINITE);
    if (woken >= WAIT_OBJECT_0 + events.size())
        return false;
    // Several reads may have finished although the wait reports one index, so each watched child
    // is checked.
    for (Child_Process *child : watched)
        Finish_Read(*child);
    return true;
}

int End_Child(Child_Process &child) {
    if (child.platform == nullptr)
        return -1;
    // End of file on its input tells the child to quit, so this comes before the wait.
    Close(child.platform->to_child);
    Cancel_Read(*child.platform);
    // A child blocked writing to a full pipe now gets an error instead of hanging, which would
    // make the endless wait below hang too.
    Close(child.platform->from_child);
    DWORD status = 0;
    const bool waited = WaitForSingleObject(child.platform->process, INFINITE) == WAIT_OBJECT_0 &&
                        GetExitCodeProcess(child.platform->process, &status);
    Free(child);
    return waited ? static_cast<int>(status) : -1;
}

void Kill_Child(Child_Process &child) {
    if (child.platform == nullptr)
        return;
    // Ending the process first means that End_Child's wait does not depend on the child's
    // cooperation.
    TerminateProcess(child.platform->process, 1);
    End_Child(child);
}
