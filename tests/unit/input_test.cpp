// The input probe and the line reader on a pipe: the probe answers for whole lines only, never
// blocks, and loses no byte that it takes into the read-ahead.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "io/input.h"

namespace {

// The engine's input on a pipe that the test writes to.
class Input_Pipe : public ::testing::Test {
  protected:
    int write_end = -1;
    char line[LINE_BUFFER_SIZE];

    void SetUp() override {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        Input_Use_Descriptor(ends[0]);
        read_end = ends[0];
        write_end = ends[1];
    }
    void TearDown() override {
        Close_Writer();
        close(read_end);
        Input_Use_Descriptor(0);
    }
    void Write(const std::string &text) {
        ASSERT_EQ(write(write_end, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void Close_Writer() {
        if (write_end >= 0)
            close(write_end);
        write_end = -1;
    }
    std::string Next_Line() {
        EXPECT_EQ(Read_Line(line), LINE_READ);
        return line;
    }

  private:
    int read_end = -1;
};

TEST_F(Input_Pipe, NothingWrittenIsNothingWaiting) {
    EXPECT_EQ(Input_Available(), 0);
}

TEST_F(Input_Pipe, AWholeLineIsWaitingAndStaysForTheRead) {
    Write("stop\n");
    EXPECT_NE(Input_Available(), 0);
    EXPECT_NE(Input_Available(), 0);
    EXPECT_EQ(Next_Line(), "stop");
    EXPECT_EQ(Input_Available(), 0);
}

// The first part of a line is taken in but not reported, so the search is not held up waiting
// for the rest; once the rest comes, the whole line is there.
TEST_F(Input_Pipe, ALineIsWaitingOnlyOnceItsEndHasCome) {
    Write("st");
    EXPECT_EQ(Input_Available(), 0);
    Write("o");
    EXPECT_EQ(Input_Available(), 0);
    Write("p\r\n");
    EXPECT_NE(Input_Available(), 0);
    EXPECT_EQ(Next_Line(), "stop");
}

TEST_F(Input_Pipe, LinesReadTogetherAreWaitingOneAfterAnother) {
    Write("isready\nstop\nqu");
    EXPECT_NE(Input_Available(), 0);
    EXPECT_EQ(Next_Line(), "isready");
    EXPECT_NE(Input_Available(), 0);
    EXPECT_EQ(Next_Line(), "stop");
    EXPECT_EQ(Input_Available(), 0);
    Write("it\n");
    EXPECT_NE(Input_Available(), 0);
    EXPECT_EQ(Next_Line(), "quit");
}

// At the end of input the unfinished last line still counts, and then the end itself.
TEST_F(Input_Pipe, EndOfInputIsWaitingAfterTheLastPartLine) {
    Write("sto");
    EXPECT_EQ(Input_Available(), 0);
    Close_Writer();
    EXPECT_NE(Input_Available(), 0);
    EXPECT_EQ(Next_Line(), "sto");
    EXPECT_NE(Input_Available(), 0);
    EXPECT_EQ(Read_Line(line), LINE_END_OF_INPUT);
}

// A line longer than the read-ahead is waiting as soon as the read-ahead is full, so that the
// reader can drop it whole.
TEST_F(Input_Pipe, AnOverLongLineIsReadAndDroppedWhole) {
    const std::string long_line(70000, 'x');
    // The pipe holds less than the line: a second writer keeps it fed.
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        Write(long_line + "\nisready\n");
        _exit(0);
    }
    // The writer fills the pipe at once on any machine; a probe that never answers fails here
    // and says so, well before CTest's limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Input_Available() == 0 && std::chrono::steady_clock::now() < deadline)
        usleep(1000);
    ASSERT_NE(Input_Available(), 0) << "the probe saw nothing within 30 s of a 70000-byte line";
    EXPECT_EQ(Read_Line(line), LINE_TOO_LONG);
    EXPECT_EQ(Next_Line(), "isready");
    int status = 0;
    waitpid(writer, &status, 0);
}

} // namespace
