/*
 * Turns a byte stream into lines through one fixed buffer. next() looks for a newline in the
 * unread range, appends what precedes it to the caller's string, and calls fill() when that range
 * is empty, so a line may span several fills. Once fill() meets the end or an error, done_ keeps
 * it off the source.
 */
#include "script_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace script {

namespace {
constexpr size_t CHUNK = 64 * 1024;
}

LineReader::LineReader(int fd, size_t max_line) : fd_(fd), max_line_(max_line), buf_(CHUNK) {}

LineReader::LineReader(std::string_view text, size_t max_line)
    : text_(text), max_line_(max_line), buf_(CHUNK) {}

bool LineReader::fill() {
    if (done_)
        return false;
    // next() calls this with nothing unread, so the whole buffer is free again and a read() of 0
    // can only mean end of input.
    if (start_ == end_)
        start_ = end_ = 0;
    if (fd_ < 0) {
        size_t n = std::min(text_.size(), buf_.size() - end_);
        if (n == 0) {
            done_ = true;
            return false;
        }
        std::memcpy(buf_.data() + end_, text_.data(), n);
        text_.remove_prefix(n);
        end_ += n;
        return true;
    }
    for (;;) {
        ssize_t n = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
        if (n > 0) {
            end_ += size_t(n);
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error_ = std::strerror(errno);
        done_ = true;
        return false;
    }
}

LineReader::Result LineReader::next(std::string *line) {
    line->clear();
    bool too_long = false;
    bool any = false; // a byte, or a newline, of this line was read
    for (;;) {
        if (start_ == end_ && !fill())
            break;
        any = true;
        const char *from = buf_.data() + start_;
        const char *nl = static_cast<const char *>(std::memchr(from, '\n', end_ - start_));
        size_t take = nl ? size_t(nl - from) : end_ - start_;
        // With a limit of 4, "abcd" is kept and "abcde" dropped, though still consumed up to its
        // newline.
        if (!too_long && line->size() + take > max_line_) {
            too_long = true;
            line->clear();
            line->shrink_to_fit();
        }
        if (!too_long)
            line->append(from, take);
        start_ += take;
        if (nl) {
            ++start_;
            return too_long ? TOO_LONG : LINE;
        }
    }
    // A line cut short by a read error is dropped; later calls return FAILED again.
    if (!error_.empty()) {
        line->clear();
        return FAILED;
    }
    if (too_long)
        return TOO_LONG;
    return any ? LINE : END;
}

} // namespace script
