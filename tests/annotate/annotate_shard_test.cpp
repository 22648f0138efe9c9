// --shard K/N and --merge: the shards' files merged in any order are the single run's file byte
// for byte, whatever N; a set that is not whole, finished and alike is refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "annotate_program.h"

namespace {
// Owns a scratch folder and the files one test makes in it. Paths are noted in made as they are
// handed out, and the destructor removes them before the folder, because rmdir takes away only an
// empty one.
struct Shard_Files {
    // Must stay declared before input: member initialisers run in declaration order, and input is
    // built from folder.
    std::string folder = Scratch_Folder();
    std::string input = folder + "/games.pgn";
    std::vector<std::string> made;
    Shard_Files() {
        Write_Text(input, Read_Text(Sample("classics.pgn")) + Read_Text(Sample("broken.pgn")));
        made.push_back(input);
    }
    ~Shard_Files() {
        // A path can stand here twice, as when a test runs the same shard again; the second remove
        // then fails and its result is ignored.
        for (const std::string &path : made)
            std::remove(path.c_str());
        rmdir(folder.c_str());
    }
    // Runs shard k of n into its own file and returns the file's name.
    std::string Shard(int k, int n, const std::string &depth = "2") {
        // The depth is part of the name, so shard 2 of 3 at depth 3 goes to shard-2-of-3-3 and
        // leaves the depth 2 file shard-2-of-3-2 alone.
        const std::string path =
            folder + "/shard-" + std::to_string(k) + "-of-" + std::to_string(n) + "-" + depth;
        // Noted before the run, so that the file is cleaned up even when the run fails half way.
        made.push_back(path);
        const std::string shard = std::to_string(k) + "/" + std::to_string(n);
        const Annotate_Result run =
            Run_Annotate({"--depth", depth, "--jobs", "2", "--shard", shard, "-o", path, input});
        // Status 1 where the shard has one of the input's unreadable games.
        EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << run.err;
        return path;
    }
    std::string Copy(const std::string &name, const std::string &text) {
        made.push_back(folder + "/" + name);
        Write_Text(made.back(), text);
        return made.back();
    }
};

// Takes the list by value, so putting the flag in front does not alter the caller's files.
Annotate_Result Merge(std::vector<std::string> files) {
    files.insert(files.begin(), "--merge");
    return Run_Annotate(files);
}

TEST(AnnotateShard, MergedInAnyOrderIsTheSingleRun) {
    Shard_Files files;
    const Annotate_Result single = Run_Annotate({"--depth", "2", "--jobs", "2", files.input});
    ASSERT_EQ(single.status, 1) << single.err;
    // The input has 17 games: 3 shards share them unevenly, 20 leave some shards empty.
    for (const int n : {1, 3, 20}) {
        std::vector<std::string> shards;
        for (int k = 1; k <= n; ++k)
            shards.push_back(files.Shard(k, n));
        // With 3 shards the order 1, 2, 3 becomes 3, 2, 1 here and 2, 1, 3 after the rotation,
        // neither rising nor falling.
        std::reverse(shards.begin(), shards.end());
        if (n > 2)
            std::rotate(shards.begin(), shards.begin() + 1, shards.end());
        const Annotate_Result merged = Merge(shards);
        // The unreadable games give the single run status 1, but merging their shards still ends
        // with 0.
        EXPECT_EQ(merged.status, 0) << merged.err;
        EXPECT_TRUE(merged.out == single.out) << n << " shards";
    }
}

TEST(AnnotateShard, AKilledShardResumesToTheSameFile) {
    Shard_Files files;
    const std::string whole = Read_Text(files.Shard(2, 3));
    const std::string path = files.Shard(2, 3);
    // The file is cut near its start, in its middle and 5 bytes short of its end. The cast gives
    // the list one element type, without which the loop does not compile.
    for (const size_t cut : {size_t(10), whole.size() / 2, whole.size() - 5}) {
        Write_Text(path, whole.substr(0, cut));
        const Annotate_Result run = Run_Annotate(
            {"--depth", "2", "--jobs", "2", "--shard", "2/3", "-o", path, files.input});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(Read_Text(path), whole) << "cut at " << cut;
    }
    // Another shard's command does not take this file over.
    const Annotate_Result other =
        Run_Annotate({"--depth", "2", "--shard", "1/3", "-o", path, files.input});
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("was not written by this shard's command"), std::string::npos)
        << other.err;
    // The last round left the file whole, so this shows that the refusal came without touching it.
    EXPECT_EQ(Read_Text(path), whole);
}

TEST(AnnotateShard, MergeRefusesASetThatIsNotWholeFinishedAndAlike) {
    Shard_Files files;
    const std::string one = files.Shard(1, 3), two = files.Shard(2, 3), three = files.Shard(3, 3);
    const std::string text = Read_Text(two);
    // rfind cuts at the last end mark, so what the shard wrote before it stays and the file
    // differs from a good one only in being unfinished.
    const std::string unfinished =
        files.Copy("unfinished", text.substr(0, text.rfind("% zantor-annotate end")));
    const std::string deeper = files.Shard(2, 3, "3");
    const std::string other_set = files.Shard(2, 4);
    const std::string plain = files.Copy("plain", Read_Text(Sample("classics.pgn")));
    struct Case {
        std::vector<std::string> files;
        std::string message;
    };
    // Each set spoils the good one, shards 1, 2 and 3 of 3, in its second place or by leaving that
    // place out.
    const std::vector<Case> cases = {
        {{one, three}, "shard 2/3 is missing"},
        {{one, two, two, three}, "shard 2/3 is given twice"},
        {{one, unfinished, three}, "is not finished"},
        {{one, deeper, three}, "depth 3"},
        {{one, other_set, three}, "are not of one set of shards"},
        {{one, plain, three}, "is not a file that zantor-annotate --shard wrote"},
        {{one, files.folder + "/absent", three}, "cannot read"},
    };
    for (const Case &bad : cases) {
        const Annotate_Result merged = Merge(bad.files);
        EXPECT_EQ(merged.status, 2) << bad.message;
        EXPECT_NE(merged.err.find(bad.message), std::string::npos) << merged.err;
        EXPECT_EQ(merged.out, "") << "nothing written from a bad set";
    }
}
} // namespace
