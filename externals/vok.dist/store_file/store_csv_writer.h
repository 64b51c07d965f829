// Writes a store as CSV (docs/store-file.md): one record a line, the key
// first, then the values, separated by commas, each line ended by "\n":
//
//   7,1.0,2.5,0.10000000149011612
//   a,nan,inf,-inf
//   "a, b",3.0
//   "5",1.0
//   c,
//
// An int key is written as an integer. A symbol key is written as it stands
// unless a reader would take it otherwise, then in double quotes (a quote in
// it doubled): when it is empty, holds a comma, a quote or a line break,
// begins or ends with a space or a tab, begins with "{" or "[" (which would
// make the file look like JSON) or a byte order mark (which a reader drops at
// the start of a file), or reads as a number ("5", "-2.5", "1e3").
// Values are the shortest text that reads back as the same double, so that
// numpy.loadtxt(FILE, delimiter=",", usecols=...) reads them exactly; NaN
// and the infinities as "nan", "inf" and "-inf", which numpy and Python
// read. A record without values is its key and one comma, so that every
// line holds one and the file is told apart from other text.
//
// Out, the key and the values are given as to store_file_writer.h's
// Writer. A symbol key that is not UTF-8 stops the writer, as there.
// Plain C++, free of host types.
#ifndef VOK_DIST_STORE_CSV_WRITER_H
#define VOK_DIST_STORE_CSV_WRITER_H

#include "store_file_format.h"
#include "store_text_output.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace dist {
namespace store_file {

// Whether text reads as a number: an integer or a decimal number with an
// optional exponent, with an optional sign (not "nan" or "inf", which read
// as words here).
inline bool reads_as_number(const char *text, size_t length) {
    size_t i = 0;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    size_t digits = 0;
    while (i < length && text[i] >= '0' && text[i] <= '9') {
        ++i, ++digits;
    }
    if (i < length && text[i] == '.') {
        ++i;
        while (i < length && text[i] >= '0' && text[i] <= '9') {
            ++i, ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < length && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < length && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        size_t exponent = 0;
        while (i < length && text[i] >= '0' && text[i] <= '9') {
            ++i, ++exponent;
        }
        if (exponent == 0) {
            return false;
        }
    }
    return i == length;
}

// Whether a CSV reader would take the symbol's text as it stands for that
// symbol.
inline bool csv_needs_quotes(const char *text, size_t length) {
    if (length == 0 || text[0] == '{' || text[0] == '[' || text[0] == ' ' || text[0] == '\t' ||
        text[length - 1] == ' ' || text[length - 1] == '\t' || reads_as_number(text, length) ||
        (length >= 3 && std::memcmp(text, "\xef\xbb\xbf", 3) == 0)) {
        return true;
    }
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == ',' || text[i] == '"' || text[i] == '\n' || text[i] == '\r') {
            return true;
        }
    }
    return false;
}

template <typename Out>
class CsvWriter {
  public:
    explicit CsvWriter(Out &out) : text_(out) {}

    bool output_failed() const { return text_.failed(); }
    long failed_record() const { return failed_record_; }

    template <typename V, typename KeyOf, typename CountOf, typename ValueOf>
    bool write_store(long records, KeyOf key, CountOf count, ValueOf value) {
        for (long i = 0; i < records; ++i) {
            const Key k = key(i);
            if (k.is_text && !valid_utf8(k.text, k.length)) {
                failed_record_ = i + 1;
                return false;
            }
            if (!(k.is_text ? put_key(k.text, k.length) : text_.put_integer(k.number))) {
                return false;
            }
            const long n = count(i);
            if (n == 0 && !text_.put(",")) {
                return false;
            }
            for (long j = 0; j < n; ++j) {
                const double v = (double)value(i, j);
                const bool ok = std::isfinite(v) ? text_.put_value(v, ",", 1)
                                                 : text_.put(std::isnan(v) ? ",nan"
                                                             : v < 0       ? ",-inf"
                                                                           : ",inf");
                if (!ok) {
                    return false;
                }
            }
            if (!text_.put("\n")) {
                return false;
            }
        }
        return text_.flush();
    }

  private:
    TextOutput<Out> text_;
    long failed_record_ = 0;

    bool put_key(const char *text, size_t length) {
        if (!csv_needs_quotes(text, length)) {
            return text_.put(text, length);
        }
        if (!text_.put("\"")) {
            return false;
        }
        size_t plain = 0;
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == '"') {
                if (!text_.put(text + plain, i + 1 - plain)) {
                    return false;
                }
                plain = i; // the quote once more
            }
        }
        return text_.put(text + plain, length - plain) && text_.put("\"");
    }
};

} // namespace store_file
} // namespace dist

#endif
