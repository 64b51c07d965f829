// How a script's lines are read: the last line without its newline, lines
// at and past the longest a script may have (a small one here), and a read
// error told apart from the end of the script.
#include "script_reader.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

using script::LineReader;

namespace {

// Every result in order, a line as its text, the others as <too long>,
// <failed> or <end>.
std::vector<std::string> read_all(LineReader &in) {
    std::vector<std::string> got;
    std::string line;
    for (;;) {
        LineReader::Result r = in.next(&line);
        if (r == LineReader::LINE) {
            got.push_back(line);
            continue;
        }
        got.push_back(r == LineReader::TOO_LONG ? "<too long>"
                      : r == LineReader::FAILED ? "<failed>"
                                                : "<end>");
        if (r != LineReader::TOO_LONG)
            return got;
    }
}

TEST(ScriptReader, LinesUpToTheLongestAndPastIt) {
    const struct {
        const char *name;
        std::string text;
        std::vector<std::string> want;
    } cases[] = {
        {"empty", "", {"<end>"}},
        {"lines", "a\nbb\n", {"a", "bb", "<end>"}},
        {"last line without newline", "a\nbb", {"a", "bb", "<end>"}},
        {"blank lines", "\n\n", {"", "", "<end>"}},
        {"carriage returns stay", "a\r\n", {"a\r", "<end>"}},
        {"a line of the longest", "12345678\nx\n", {"12345678", "x", "<end>"}},
        {"one byte more", "123456789\nx\n", {"<too long>", "x", "<end>"}},
        {"at the end, without newline", "x\n123456789", {"x", "<too long>", "<end>"}},
        {"much longer", std::string(100000, 'y') + "\nz", {"<too long>", "z", "<end>"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LineReader from_text(c.text, 8);
        EXPECT_EQ(read_all(from_text), c.want);
        // The same through a file descriptor.
        std::FILE *f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(c.text.data(), 1, c.text.size(), f), c.text.size());
        std::fflush(f);
        lseek(fileno(f), 0, SEEK_SET);
        LineReader from_fd(fileno(f), 8);
        EXPECT_EQ(read_all(from_fd), c.want);
        std::fclose(f);
    }
}

TEST(ScriptReader, AReadErrorIsNoEnd) {
    int fd = open(".", O_RDONLY | O_DIRECTORY); // read() on it fails
    ASSERT_GE(fd, 0);
    LineReader in(fd);
    EXPECT_EQ(read_all(in), std::vector<std::string>{"<failed>"});
    EXPECT_FALSE(in.error().empty());
    close(fd);
}

} // namespace
