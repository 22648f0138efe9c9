// The protocol suite's entry: which build to run comes from --launcher=FILE.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "protocol/launcher.h"

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char *prefix = "--launcher=";
    std::string path;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            path = argv[i] + std::strlen(prefix);
    // CTest lists the tests without a launcher; the list is the same for every one.
    if (path.empty() && ::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (path.empty()) {
        std::fprintf(stderr, "usage: %s --launcher=FILE [gtest options]\n", argv[0]);
        return 2;
    }
    Launcher launcher;
    std::string error;
    if (!Load_Launcher(path, launcher, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    Set_Current_Launcher(launcher);
    return RUN_ALL_TESTS();
}
