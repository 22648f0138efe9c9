// The Windows programs, cross-built with MinGW-w64, are linked statically: they import only
// Windows' own DLLs, so that zantor.exe can be copied to a Windows machine on its own. What they
// do under Wine is the protocol suite's (launcher windows64).
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <set>
#include <string>

#include "engine_process.h"

namespace {

// --- The programs need nothing but Windows' own DLLs ------------------------------------------

struct Program_Case {
    const char *name;
    const char *path;
    const char *objdump;
    const char *format; // the object format objdump names
};

void PrintTo(const Program_Case &c, std::ostream *os) {
    *os << c.name;
}

class Windows_Programs : public ::testing::TestWithParam<Program_Case> {};

TEST_P(Windows_Programs, StaticallyLinkedForTheirProcessor) {
    const Program_Case &c = GetParam();
    const std::string command = std::string(c.objdump) + " -p '" + c.path + "'";
    int status = -1;
    const std::string output = Command_Output(command, status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find(std::string("file format ") + c.format + "\n"), std::string::npos)
        << output.substr(0, 200);
    // Windows' kernel and C runtime only: no C++ runtime, compiler helper or thread library.
    const std::set<std::string> system_dlls = {"KERNEL32.dll", "msvcrt.dll"};
    std::set<std::string> imported;
    const std::regex dll_line("DLL Name: (\\S+)");
    for (std::sregex_iterator it(output.begin(), output.end(), dll_line), end; it != end; ++it)
        imported.insert((*it)[1]);
    EXPECT_FALSE(imported.empty());
    for (const std::string &dll : imported)
        EXPECT_EQ(system_dlls.count(dll), 1u) << c.path << " imports " << dll;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Windows_Programs,
    ::testing::Values(
        Program_Case{"Engine64", ZANTOR_WINDOWS_64 "/zantor.exe", ZANTOR_OBJDUMP_64, "pei-x86-64"},
        Program_Case{"Perft64", ZANTOR_WINDOWS_64 "/zantor-perft.exe", ZANTOR_OBJDUMP_64,
                     "pei-x86-64"},
        Program_Case{"Bench64", ZANTOR_WINDOWS_64 "/zantor-bench.exe", ZANTOR_OBJDUMP_64,
                     "pei-x86-64"},
        Program_Case{"Annotate64", ZANTOR_WINDOWS_64 "/zantor-annotate.exe", ZANTOR_OBJDUMP_64,
                     "pei-x86-64"},
        Program_Case{"Engine32", ZANTOR_WINDOWS_32 "/zantor.exe", ZANTOR_OBJDUMP_32, "pei-i386"},
        Program_Case{"Perft32", ZANTOR_WINDOWS_32 "/zantor-perft.exe", ZANTOR_OBJDUMP_32,
                     "pei-i386"},
        Program_Case{"Bench32", ZANTOR_WINDOWS_32 "/zantor-bench.exe", ZANTOR_OBJDUMP_32,
                     "pei-i386"},
        Program_Case{"Annotate32", ZANTOR_WINDOWS_32 "/zantor-annotate.exe", ZANTOR_OBJDUMP_32,
                     "pei-i386"}),
    [](const ::testing::TestParamInfo<Program_Case> &info) { return info.param.name; });

} // namespace
