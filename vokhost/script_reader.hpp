// Reads a script line by line, from a file descriptor (a script file, stdin)
// or from text in memory (tests, fuzzing). A line ends at "\n", or at the end
// of the input. No line is held longer than MAX_LINE_BYTES: the rest of a
// longer one is read and dropped, and the reader says so, so that an endless
// line cannot grow memory without bound. A read error ends the input and is
// told apart from its end.
#ifndef VOKHOST_SCRIPT_READER_HPP
#define VOKHOST_SCRIPT_READER_HPP

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace script {

// The longest line a script may have, in bytes (16 MiB), without its "\n".
constexpr size_t MAX_LINE_BYTES = size_t(16) << 20;

class LineReader {
  public:
    enum Result {
        LINE,     // *line holds the next line
        TOO_LONG, // the next line is longer than the limit: skipped, *line empty
        END,      // no more lines
        FAILED    // a read error: error() says why; no more lines
    };

    // Reads fd (not closed here).
    explicit LineReader(int fd, size_t max_line = MAX_LINE_BYTES);
    // Reads text, which must outlive the reader.
    explicit LineReader(std::string_view text, size_t max_line = MAX_LINE_BYTES);

    Result next(std::string *line);
    const std::string &error() const { return error_; }
    size_t max_line() const { return max_line_; }

  private:
    bool fill(); // more bytes in buf_; false at the end or on an error
    int fd_ = -1;
    std::string_view text_;
    size_t max_line_;
    std::vector<char> buf_;
    size_t start_ = 0, end_ = 0; // unread bytes buf_[start_, end_)
    bool done_ = false;
    std::string error_;
};

} // namespace script

#endif
