// The documents that state the bench signature state the one of expected_output.h, which the
// protocol suite checks that every build's bench gives: a change of the search that updates the
// signature there but not in the README or the man page fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "expected_output.h"

namespace {

TEST(StatedSignature, DocumentsStateTheBenchSignature) {
    struct Document {
        const char *path;      // below the project's folder
        const char *statement; // the sentence, with the total as its first group
    };
    const Document documents[] = {
        {"README.md", R"(signature: at the default depth \d+ it is\s+\*\*(\d+)\*\*)"},
        {"docs/performance.md", R"(signature: at the default depth \d+ it is\s+\*\*(\d+)\*\*)"},
        {"packaging/zantor.6", R"(At the default depth the total is (\d+) nodes)"},
    };
    for (const Document &document : documents) {
        SCOPED_TRACE(document.path);
        std::ifstream file(std::string(ZANTOR_TEST_DATA "/../../") + document.path);
        ASSERT_TRUE(file.good());
        std::ostringstream text;
        text << file.rdbuf();
        std::smatch found;
        const std::string contents = text.str();
        ASSERT_TRUE(std::regex_search(contents, found, std::regex(document.statement)))
            << "the statement of the signature is gone";
        EXPECT_EQ(found[1].str(), std::to_string(expected::bench_signature));
    }
}

} // namespace
