// Reads a store from CSV (store_csv_writer.h, docs/store-file.md) as it
// streams in, record by record, and hands each whole record to the caller;
// stops at the first fault with one line saying where (the record, counted
// from 1, and its line when they differ) and what is wrong.
//
//   read_csv_store<V, Memory>(source, sink, &fault), as read_store_file
//
// One record a line: the key, then its values, separated by commas. Fields
// may be quoted ("a, b", a quote doubled inside), and a quoted field may
// span lines. White space around a field is not part of it; blank lines are
// skipped; lines end with "\n", "\r\n" or "\r". A quoted key is a symbol; an
// unquoted key that is an integer is an int key, one that is another number
// is refused (as a key with a fraction is in the JSON layouts), any other a
// symbol. A value is a number as numpy writes it, quoted or not: a decimal
// number with an optional sign and exponent, or nan, inf, infinity
// (case aside). An empty last field after the key ("c,") is a record
// without values. Numbers beyond V's range become an infinity of their sign,
// those below it zero. A field longer than kMaxTokenBytes is refused, so
// that memory stays bounded by the records; white space around a field has
// no limit, as nothing holds it. Plain C++, free of host types.
#ifndef VOK_DIST_STORE_CSV_READER_H
#define VOK_DIST_STORE_CSV_READER_H

#include "store_csv_writer.h"
#include "store_file_format.h"
#include "store_file_reader.h"

#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace dist {
namespace store_file {

// Whether a decimal number's magnitude is 1 or more (its syntax checked
// already): the place of its first significant digit and its exponent.
inline bool decimal_at_least_one(const char *t, size_t n) {
    size_t i = (n > 0 && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    long e10 = 0;
    long whole = 0;
    bool leading = true;
    for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i) {
        leading = leading && t[i] == '0';
        whole += !leading;
    }
    if (whole > 0) {
        e10 = whole - 1;
    } else {
        e10 = -1;
        if (i < n && t[i] == '.') {
            for (++i; i < n && t[i] == '0'; ++i) {
                --e10;
            }
        }
    }
    while (i < n && t[i] != 'e' && t[i] != 'E') {
        ++i;
    }
    if (i < n) {
        ++i;
        const bool negative = i < n && t[i] == '-';
        i += i < n && (t[i] == '-' || t[i] == '+');
        long e = 0;
        for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i) {
            e = e < 100000 ? e * 10 + (t[i] - '0') : e;
        }
        e10 += negative ? -e : e;
    }
    return e10 >= 0;
}

// Text from the file as a message shows it: quoted, every byte outside
// printable ASCII as "?", cut to 40 bytes with "..." after.
inline void csv_shown(const char *t, size_t n, char (&out)[56]) {
    size_t k = 0;
    out[k++] = '"';
    for (size_t i = 0; i < n && i < 40; ++i) {
        const unsigned char c = (unsigned char)t[i];
        out[k++] = c >= 0x20 && c < 0x7f ? (char)c : '?';
    }
    if (n > 40) {
        out[k++] = '.', out[k++] = '.', out[k++] = '.';
    }
    out[k++] = '"';
    out[k] = 0;
}

template <typename V, typename Memory, typename Source, typename Sink>
class CsvReader {
  public:
    CsvReader(Source &source, Sink &sink, Fault &fault)
        : source_(source), sink_(sink), fault_(fault) {}
    ~CsvReader() {
        Memory::release(field_);
        Memory::release(key_text_);
        Memory::release(values_);
    }
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    bool read() {
        char block[16384];
        for (;;) {
            const std::ptrdiff_t got = source_(block, sizeof block);
            if (got < 0) {
                return fail_at(0, "the file could not be read to its end");
            }
            if (got == 0) {
                break;
            }
            for (std::ptrdiff_t i = 0; i < got; ++i) {
                if (!take(block[i])) {
                    return false;
                }
            }
        }
        if (state_ == kQuoted) {
            return fail("a quoted field has no closing quote");
        }
        return at_line_end();
    }

  private:
    enum State { kStart, kUnquoted, kQuoted, kQuoteInQuoted, kAfterQuoted };

    Source &source_;
    Sink &sink_;
    Fault &fault_;
    State state_ = kStart;
    bool started_ = false;   // past a byte order mark, if any
    int bom_ = 0;            // bytes of one seen so far
    char last_ = 0;          // the byte before
    bool in_record_ = false; // the line holds something
    bool comma_ = false;     // a comma ended the last field: another follows
    bool quoted_ = false;    // the field being read is quoted
    // Wide on every host: a file may hold more lines than a 32-bit long counts.
    int64_t record_ = 0, line_ = 1, record_line_ = 1;
    long field_number_ = 0; // of the record: 0 the key, then the values
    char *field_ = nullptr;
    size_t field_length_ = 0, field_room_ = 0;
    Key key_{};
    char *key_text_ = nullptr;
    size_t key_room_ = 0;
    V *values_ = nullptr;
    long count_ = 0, room_ = 0;
    bool empty_tail_ = false;        // the record's one value field is empty so far
    bool blanks_past_limit_ = false; // white space after a field of the limit's length

    bool fail_at(int64_t record, const char *text) {
        fault_.record = record > LONG_MAX ? LONG_MAX : (long)record;
        if (record > 0 && record_line_ != record) {
            std::snprintf(fault_.text, sizeof fault_.text, "%s (line %lld)", text,
                          (long long)record_line_);
        } else {
            std::snprintf(fault_.text, sizeof fault_.text, "%s", text);
        }
        return false;
    }
    bool fail(const char *text) { return fail_at(record_, text); }
    bool fail_memory() {
        fault_.out_of_memory = true;
        return fail("out of memory");
    }

    void begin_record() {
        if (!in_record_) {
            in_record_ = true;
            ++record_;
            record_line_ = line_;
            field_number_ = 0;
            count_ = 0;
            empty_tail_ = false;
        }
    }

    bool too_long() {
        char t[80];
        std::snprintf(t, sizeof t, "a field is longer than %zu bytes", kMaxTokenBytes);
        return fail(t);
    }

    bool append(char c) {
        if (field_length_ + 1 >= field_room_) {
            if (field_length_ >= kMaxTokenBytes) {
                return too_long();
            }
            const size_t room = field_room_ ? field_room_ * 2 : 64;
            char *grown = (char *)Memory::resize(field_, room);
            if (!grown) {
                return fail_memory();
            }
            field_ = grown;
            field_room_ = room;
        }
        field_[field_length_++] = c;
        return true;
    }

    // One byte, after a UTF-8 byte order mark at the start, which is dropped.
    bool take(char c) {
        static const char bom[] = "\xef\xbb\xbf";
        if (!started_) {
            if (bom_ < 3 && c == bom[bom_]) {
                started_ = ++bom_ == 3;
                return true;
            }
            started_ = true;
            for (int i = 0; i < bom_; ++i) {
                if (!take_one(bom[i])) {
                    return false;
                }
            }
        }
        return take_one(c);
    }

    // One byte; a line ends at "\n", "\r" or "\r\n".
    bool take_one(char c) {
        const char last = last_;
        last_ = c;
        if (c == '\n' && last == '\r') {
            return state_ == kQuoted ? append(c) : true; // the line ended at "\r"
        }
        const bool eol = c == '\n' || c == '\r';
        const bool ok = take_byte(c, eol);
        line_ += eol;
        return ok;
    }

    bool take_byte(char c, bool eol) {
        switch (state_) {
        case kStart:
            if (c == ' ' || c == '\t') {
                return true;
            }
            if (eol) {
                return at_line_end();
            }
            begin_record();
            comma_ = false;
            if (c == '"') {
                quoted_ = true;
                state_ = kQuoted;
                return true;
            }
            if (c == ',') {
                return end_field(true);
            }
            state_ = kUnquoted;
            return append(c);
        case kUnquoted:
            if (c == ',') {
                return end_field(true);
            }
            if (eol) {
                return at_line_end();
            }
            // White space past the limit is held by nothing: it ends the
            // field, unless more of the field follows it.
            if ((c == ' ' || c == '\t') && field_length_ >= kMaxTokenBytes) {
                blanks_past_limit_ = true;
                return true;
            }
            return blanks_past_limit_ ? too_long() : append(c);
        case kQuoted:
            if (c == '"') {
                state_ = kQuoteInQuoted;
                return true;
            }
            return append(c);
        case kQuoteInQuoted:
            if (c == '"') {
                state_ = kQuoted;
                return append(c);
            }
            state_ = kAfterQuoted;
            return after_quoted(c, eol);
        case kAfterQuoted:
            return after_quoted(c, eol);
        }
        return true;
    }

    bool after_quoted(char c, bool eol) {
        if (c == ' ' || c == '\t') {
            return true;
        }
        if (c == ',') {
            return end_field(true);
        }
        return eol ? at_line_end() : fail("a quoted field goes on after its closing quote");
    }

    // A line ends (or the file): the field under way, then the record; a
    // blank line is skipped.
    bool at_line_end() {
        if ((state_ != kStart || comma_) && !end_field(false)) {
            return false;
        }
        if (!in_record_) {
            return true;
        }
        in_record_ = false;
        const char *why = sink_(key_, values_, count_);
        return why ? fail(why) : true;
    }

    // The field under way, without the white space around it unless quoted;
    // comma: another field follows.
    bool end_field(bool comma) {
        size_t n = field_length_;
        if (!quoted_) {
            while (n > 0 && (field_[n - 1] == ' ' || field_[n - 1] == '\t')) {
                --n;
            }
        }
        const bool quoted = quoted_;
        quoted_ = false;
        blanks_past_limit_ = false;
        state_ = kStart;
        comma_ = comma;
        field_length_ = n;
        if (!append('\0')) {
            return false;
        }
        field_length_ = 0;
        const long which = field_number_++;
        return which == 0 ? take_key(n, quoted) : take_value(which, n, quoted);
    }

    bool take_key(size_t n, bool quoted) {
        const char *t = field_;
        if (!quoted) {
            if (n == 0) {
                return fail("the key is empty");
            }
            const bool integer = reads_as_number(t, n) && !std::memchr(t, '.', n) &&
                                 !std::memchr(t, 'e', n) && !std::memchr(t, 'E', n);
            if (integer) {
                const char *from = t + (t[0] == '+');
                int64_t v = 0;
                const std::from_chars_result r = std::from_chars(from, t + n, v);
                if (r.ec != std::errc() || r.ptr != t + n) {
                    return fail("the key is beyond the range of an int");
                }
                key_.is_text = false;
                key_.number = v;
                return true;
            }
            if (reads_as_number(t, n)) {
                char shown[80];
                std::snprintf(shown, sizeof shown, "the key %.40s is not a whole number", t);
                return fail(shown);
            }
        }
        if (std::memchr(t, '\0', n)) {
            return fail("the key holds a NUL character, which no symbol can");
        }
        if (!valid_utf8(t, n)) {
            return fail("the key is not UTF-8 text");
        }
        key_.is_text = true;
        key_.text = t;
        key_.length = n;
        // The key's text stays in field_, which the values would take over:
        // keep it apart in the key's own copy.
        return keep_key_text(n);
    }

    bool keep_key_text(size_t n) {
        if (n + 1 > key_room_) {
            char *grown = (char *)Memory::resize(key_text_, n + 1);
            if (!grown) {
                return fail_memory();
            }
            key_text_ = grown;
            key_room_ = n + 1;
        }
        std::memcpy(key_text_, field_, n);
        key_text_[n] = 0;
        key_.text = key_text_;
        return true;
    }

    bool push_value(V v) {
        if (count_ == room_) {
            const long most = std::numeric_limits<int32_t>::max();
            if (room_ == most) {
                return fail("more values than a record holds");
            }
            const long more = room_ == 0 ? 16 : room_ > most / 2 ? most : room_ * 2;
            V *grown = (V *)Memory::resize(values_, (size_t)more * sizeof(V));
            if (!grown) {
                return fail_memory();
            }
            values_ = grown;
            room_ = more;
        }
        values_[count_++] = v;
        return true;
    }

    bool take_value(long which, size_t n, bool quoted) {
        char what[120];
        if (n == 0 && !quoted && which == 1) {
            empty_tail_ = true; // "c," so far: a record without values
            return true;
        }
        if (empty_tail_) {
            empty_tail_ = false;
            return fail("value 1 is empty, not a number");
        }
        if (n == 0) {
            std::snprintf(what, sizeof what, "value %ld is empty, not a number", which);
            return fail(what);
        }
        const char *t = field_;
        const char *from = t[0] == '+' && n > 1 && t[1] != '-' && t[1] != '+' ? t + 1 : t;
        V out{};
        const std::from_chars_result r = std::from_chars(from, t + n, out);
        if (r.ec == std::errc::result_out_of_range && reads_as_number(t, n)) {
            const V inf = std::numeric_limits<V>::infinity();
            out = decimal_at_least_one(t, n) ? inf : (V)0;
            out = t[0] == '-' ? -out : out;
        } else if (r.ec != std::errc() || r.ptr != t + n) {
            char shown[56];
            csv_shown(t, n, shown);
            std::snprintf(what, sizeof what, "value %ld is %s, not a number", which, shown);
            return fail(what);
        }
        return push_value(out);
    }
};

template <typename V, typename Memory, typename Source, typename Sink>
bool read_csv_store(Source &source, Sink &sink, Fault *fault) {
    *fault = Fault();
    CsvReader<V, Memory, Source, Sink> reader(source, sink, *fault);
    return reader.read();
}

} // namespace store_file
} // namespace dist

#endif
