// What the writers of every layout share (store_file_writer.h,
// store_csv_writer.h, store_dataset_writer.h): text gathered in blocks of
// kBlockBytes and handed to the caller's output (Out: bool out(const char
// *bytes, size_t n), false when the bytes could not be written), so that a
// store of any size needs no more than a block at a time; integers, values
// and JSON strings as text.
//
// A value is the shortest text that reads back as the same value of its type
// (V: float or double), always with a fraction or an exponent ("2.0",
// "1e30"), as vok_float_text.h writes it; NaN and the infinities are the JSON
// strings "NaN", "Infinity" and "-Infinity". Plain C++, free of host types.
#ifndef VOK_DIST_STORE_TEXT_OUTPUT_H
#define VOK_DIST_STORE_TEXT_OUTPUT_H

#include "vok_float_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace dist {
namespace store_file {

// The text of one value, at most VOK_FLOAT_TEXT_MAX bytes, not terminated;
// its length.
static_assert(VOK_FLOAT_TEXT_MAX >= 11, "room for \"-Infinity\"");

template <typename V>
size_t format_value(V v, char *out) {
    if (std::isnan(v)) {
        std::memcpy(out, "\"NaN\"", 5);
        return 5;
    }
    if (std::isinf(v)) {
        if (v < 0) {
            std::memcpy(out, "\"-Infinity\"", 11);
            return 11;
        }
        std::memcpy(out, "\"Infinity\"", 10);
        return 10;
    }
    return vok_float_text(v, out);
}

template <typename Out>
class TextOutput {
  public:
    static constexpr size_t kBlockBytes = 16384;

    explicit TextOutput(Out &out) : out_(out) {}
    TextOutput(const TextOutput &) = delete;
    TextOutput &operator=(const TextOutput &) = delete;

    // The output refused bytes: nothing more goes out.
    bool failed() const { return failed_; }

    bool put(const char *text) { return put(text, std::strlen(text)); }
    bool put(const char *bytes, size_t n) {
        while (n > 0) {
            if (used_ == kBlockBytes && !flush()) {
                return false;
            }
            const size_t take = n < kBlockBytes - used_ ? n : kBlockBytes - used_;
            std::memcpy(block_ + used_, bytes, take);
            used_ += take;
            bytes += take;
            n -= take;
        }
        return true;
    }
    bool put_integer(int64_t v) {
        if (!room(24)) {
            return false;
        }
        used_ = (size_t)(std::to_chars(block_ + used_, block_ + kBlockBytes, v).ptr - block_);
        return true;
    }
    // A value as format_value writes it, after the lead_bytes of lead (a
    // separator of a few bytes), written into the block in one go: the loop
    // over a store's values.
    template <typename V>
    bool put_value(V v, const char *lead = "", size_t lead_bytes = 0) {
        if (!room(lead_bytes + VOK_FLOAT_TEXT_MAX)) {
            return false;
        }
        std::memcpy(block_ + used_, lead, lead_bytes);
        used_ += lead_bytes;
        used_ += format_value<V>(v, block_ + used_);
        return true;
    }
    // A JSON string: quotes, backslashes and control characters escaped.
    // The text must be UTF-8 (valid_utf8).
    bool put_json_string(const char *text, size_t length) {
        if (!put("\"", 1)) {
            return false;
        }
        size_t plain = 0; // bytes of text[plain..i) not yet put
        for (size_t i = 0; i < length; ++i) {
            const unsigned char c = (unsigned char)text[i];
            if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7f) {
                continue;
            }
            if (!put(text + plain, i - plain)) {
                return false;
            }
            plain = i + 1;
            static const char hex[] = "0123456789abcdef";
            char esc[7] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15], 0};
            const char *named = c == '"'    ? "\\\""
                                : c == '\\' ? "\\\\"
                                : c == '\n' ? "\\n"
                                : c == '\r' ? "\\r"
                                : c == '\t' ? "\\t"
                                : c == '\b' ? "\\b"
                                : c == '\f' ? "\\f"
                                            : esc;
            if (!put(named)) {
                return false;
            }
        }
        return put(text + plain, length - plain) && put("\"", 1);
    }
    // Whatever is gathered, out; false when the output refused it.
    bool flush() {
        if (used_ > 0 && !failed_ && !out_(block_, used_)) {
            failed_ = true;
        }
        used_ = 0;
        return !failed_;
    }

  private:
    Out &out_;
    char block_[kBlockBytes];
    size_t used_ = 0;
    bool failed_ = false;

    // Room for n more bytes in the block (n at most kBlockBytes).
    bool room(size_t n) { return kBlockBytes - used_ >= n || flush(); }
};

} // namespace store_file
} // namespace dist

#endif
