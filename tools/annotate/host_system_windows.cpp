// The operating system's services for zantor-annotate on Windows.
#include "host_system.h"
#include "windows_text.h"

#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <vector>
#include <windows.h>

// Serves the host functions through the Win32 API. Paths are UTF-8 in the program's strings:
// Wide_Text converts them just before a wide call, and Narrow_Text converts what the system hands
// back. A Durable_File owns one open handle from Open_Durable_File until Close_Durable_File closes
// and deletes it, and Append_Durably continues at that handle's file pointer. When opening or
// appending fails, why receives the system's message from Windows_Error_Text.
struct Durable_File {
    HANDLE handle = INVALID_HANDLE_VALUE;
};

// The first call only measures, the second fills the buffer. The length is passed explicitly, so
// no terminating zero is counted: the two UTF-8 bytes of "é" give a length of 1. Empty text
// returns early because the API treats a length of zero as an error.
std::wstring Wide_Text(const std::string &text) {
    if (text.empty())
        return std::wstring();
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

std::string Narrow_Text(const std::wstring &text) {
    if (text.empty())
        return std::string();
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &narrow[0], length,
                        nullptr, nullptr);
    return narrow;
}

std::string Windows_Error_Text(unsigned long error) {
    char *text = nullptr;
    // With the allocate flag the system provides the buffer and stores its address in text, hence
    // the cast; it has to be released with LocalFree.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string message =
        length > 0 ? std::string(text, length) : "Windows error " + std::to_string(error);
    if (text != nullptr)
        LocalFree(text);
    // System messages end in a full stop and a line end, which would break up the sentence they
    // are put into: "Access is denied.\r\n" becomes "Access is denied".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return message;
}

namespace {
// Asking for no access rights is enough to query a file's identity, and full sharing lets this
// succeed beside other users of the file. The backup flag is what allows a folder to be opened.
// The caller closes the handle.
HANDLE Open_For_Identity(const std::string &path) {
    return CreateFileW(Wide_Text(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}
} // namespace

std::string Program_Folder(const char *) {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // When the buffer is too small the call returns the buffer's size, so a length that reaches it
    // means a path cut short.
    if (length == 0 || length >= path.size())
        return std::string();
    const std::string program = Narrow_Text(std::wstring(path.data(), length));
    const size_t separator = program.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : program.substr(0, separator + 1);
}

std::string Engine_File_Name() {
    return "zantor.exe";
}

std::string Find_Program(const std::string &name) {
    if (name.empty())
        return std::string();
    const bool has_folder = name.find_first_of("\\/:") != std::string::npos;
    // Only a dot after the last separator counts, so "my.dir\engine" has no extension. Without a
    // separator find_last_of gives npos, and adding 1 wraps to 0, which searches the whole name.
    const bool has_extension = name.find('.', name.find_last_of("\\/:") + 1) != std::string::npos;
    // As CreateProcess looks for a program: the name, then with ".exe" when it has no extension.
    const auto found = [&](const std::string &candidate) {
        if (File_Exists(candidate))
            return candidate;
        if (!has_extension && File_Exists(candidate + ".exe"))
            return candidate + ".exe";
        return std::string();
    };
    if (has_folder)
        return found(name);
    const wchar_t *path = _wgetenv(L"PATH");
    const std::string folders = path != nullptr ? Narrow_Text(path) : std::string();
    size_t start = 0;
    for (;;) {
        const size_t end = folders.find(';', start);
        const std::string folder =
            folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty entry is skipped; otherwise the candidate would be "\name", in the root of the
        // current drive. This also covers a missing PATH, which gives a single empty entry and so
        // an empty result.
        if (!folder.empty()) {
            const std::string program = found(folder + "\\" + name);
            if (!program.empty())
                return program;
        }
        if (end == std::string::npos)
            return std::string();
        start = end + 1;
    }
}

int Usable_Cores() {
    DWORD_PTR process_mask = 0, system_mask = 0;
    int count = 0;
    // Each step clears the lowest set bit, so the loop runs once per allowed processor: 1011 goes
    // to 1010, 1000 and 0, which counts 3.
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask))
        for (; process_mask != 0; process_mask &= process_mask - 1)
            ++count;
    // A count of zero means the mask could not be had or was empty; the system's processor number
    // then stands in.
    if (count > 0)
        return count;
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

void Pause_Microseconds(long long) {}

bool Standard_Error_Is_Terminal() {
    DWORD mode = 0;
    // The call succeeds only on a console handle, so standard error redirected to a file or pipe
    // gives false.
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void Use_Binary_Standard_Streams() {
    // In text mode the C runtime would write each "\n" as "\r\n" and drop the "\r" again on input.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

std::FILE *Open_File(const std::string &path, const char *mode) {
    return _wfopen(Wide_Text(path).c_str(), Wide_Text(mode).c_str());
}

bool File_Exists(const std::string &path) {
    return GetFileAttributesW(Wide_Text(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Same_File(const std::string &a, const std::string &b) {
    HANDLE first = Open_For_Identity(a), second = Open_For_Identity(b);
    BY_HANDLE_FILE_INFORMATION one = {}, two = {};
    // Both handles stay open until the comparison is done, as a file's index is only sure to
    // identify it while it is open. A file that cannot be opened makes the answer false.
    const bool same =
        first != INVALID_HANDLE_VALUE && second != INVALID_HANDLE_VALUE &&
        GetFileInformationByHandle(first, &one) && GetFileInformationByHandle(second, &two) &&
        one.dwVolumeSerialNumber == two.dwVolumeSerialNumber &&
        one.nFileIndexHigh == two.nFileIndexHigh && one.nFileIndexLow == two.nFileIndexLow;
    if (first != INVALID_HANDLE_VALUE)
        CloseHandle(first);
    if (second != INVALID_HANDLE_VALUE)
        CloseHandle(second);
    return same;
}

Durable_File *Open_Durable_File(const std::string &path, long long keep, std::string &why) {
    // Others may read the file while it is open here, but a second writer is refused.
    HANDLE handle = CreateFileW(Wide_Text(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size;
    size.QuadPart = keep;
    // The order matters: the pointer moves to keep, the file is cut there, and the cut is flushed
    // to disk. The pointer stays at the new end, so the first append lands right after the kept
    // bytes; a keep of 0 empties the file.
    if (handle == INVALID_HANDLE_VALUE || !SetFilePointerEx(handle, size, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(handle) || !FlushFileBuffers(handle)) {
        // The error is read before CloseHandle, which could replace it.
        why = Windows_Error_Text(GetLastError());
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        return nullptr;
    }
    Durable_File *file = new Durable_File;
    file->handle = handle;
    return file;
}

bool Append_Durably(Durable_File *file, const std::string &text, std::string &why) {
    size_t done = 0;
    // WriteFile may take fewer bytes than asked, so the loop goes on from done until the whole
    // text is handed over. Empty text skips the loop and is only flushed.
    while (done < text.size()) {
        DWORD written = 0;
        const DWORD wanted = static_cast<DWORD>(text.size() - done);
        if (!WriteFile(file->handle, text.data() + done, wanted, &written, nullptr) ||
            written == 0) {
            why = Windows_Error_Text(GetLastError());
            return false;
        }
        done += written;
    }
    // WriteFile may leave the data in the system's cache; success is reported only after the
    // flush.
    if (!FlushFileBuffers(file->handle)) {
        why = Windows_Error_Text(GetLastError());
        return false;
    }
    return true;
}

void Close_Durable_File(Durable_File *file) {
    // Null is accepted, so an output that never opened its file can be closed the same way.
    if (file == nullptr)
        return;
    CloseHandle(file->handle);
    delete file;
}
