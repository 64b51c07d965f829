// Reads the file of store_file_format.h as it streams in, record by record,
// and hands each whole record to the caller; stops at the first fault with
// one line saying where (the record, counted from 1) and what is wrong.
//
//   read_store_file<V, Memory>(source, sink, &fault)
//   Source: std::ptrdiff_t source(char *buffer, size_t n): bytes read, 0 at the end,
//           less than 0 when the file cannot be read
//   Sink:   const char *sink(const Key &key, const V *values, long count):
//           null when the record is taken, else why not
//   Memory: static allocate, resize and release of byte blocks, for the one
//           record held at a time
//
// The caller keeps what the sink took apart until the read gives true, so
// that a file is taken whole or not at all. The JSON is parsed by
// nlohmann-json's event interface, which keeps no tree and recurses nowhere,
// from json_input.h's input, which refuses a NUL byte outside a string; the
// reader refuses nesting deeper than kMaxDepth, a string longer than
// kMaxTokenBytes and a number longer than json_input's kNumberBytes, so
// that memory stays bounded by the records. White space has no limit.
//
// Numbers become the nearest value of V (float or double): beyond its range
// (a double's included) an infinity of its sign, below it zero. Fields the
// format does not name are skipped; a field named twice is a fault. Plain
// C++, free of host types.
#ifndef VOK_DIST_STORE_FILE_READER_H
#define VOK_DIST_STORE_FILE_READER_H

#include "json_input.h"
#include "store_file_format.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <string>

namespace dist {
namespace store_file {

// Where a read stopped: the record (from 1; 0 when the fault is not in a
// record) and what is wrong, as one line of text.
struct Fault {
    long record = 0;
    bool out_of_memory = false;
    char text[320] = {0};
};

template <typename Source>
using Input = json_input::Input<Source>;

// The JSON library's event handler: follows where in the file it stands,
// gathers one record at a time and gives it to the sink.
template <typename V, typename Memory, typename Source, typename Sink>
class Events {
  public:
    using json = nlohmann::json;

    Events(Input<Source> &input, Sink &sink, Fault &fault)
        : in_(input), sink_(sink), fault_(fault) {}
    ~Events() {
        Memory::release(values_);
        Memory::release(key_text_);
    }
    Events(const Events &) = delete;
    Events &operator=(const Events &) = delete;

    bool failed() const { return failed_; }
    bool done() const { return where_ == kDone; }

    bool fail(long record, const char *format, const char *a = "", const char *b = "") {
        if (!failed_) {
            failed_ = true;
            fault_.record = record;
            std::snprintf(fault_.text, sizeof fault_.text, format, a, b);
        }
        return false;
    }
    // A NUL byte outside a string: what came before it is not the file.
    bool nul(long record) {
        char at[64];
        std::snprintf(at, sizeof at, "line %ld, column %ld", in_.nul_line(), in_.nul_column());
        return fail(record, "not JSON: a NUL byte at %s", at);
    }
    bool fail_memory(long record) {
        fault_.out_of_memory = true;
        return fail(record, "out of memory");
    }

    // The events.
    bool null() { return scalar("null"); }
    bool boolean(bool) { return scalar("true or false"); }
    bool number_integer(json::number_integer_t v) {
        if (const json_input::Overflow *o = in_.take_overflow()) {
            return overflowed(*o);
        }
        return integer(v < 0, v < 0 ? 0 : (uint64_t)v, (int64_t)v);
    }
    bool number_unsigned(json::number_unsigned_t v) {
        if (const json_input::Overflow *o = in_.take_overflow()) {
            return overflowed(*o);
        }
        return integer(false, (uint64_t)v, 0);
    }
    bool number_float(json::number_float_t v, const json::string_t &text);
    bool string(json::string_t &s);
    bool binary(json::binary_t &) { return scalar("binary data"); }
    bool start_object(std::size_t) { return start(true); }
    bool key(json::string_t &name);
    bool end_object() { return end(); }
    bool start_array(std::size_t) { return start(false); }
    bool end_array() { return end(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e);

  private:
    enum Where { kTop, kFile, kRecords, kRecord, kValues, kDone };
    // The field whose value comes next.
    enum Field {
        kNoField,
        kSkipField,
        kFormatField,
        kVersionField,
        kRecordsField,
        kKeyField,
        kValuesField
    };

    Input<Source> &in_;
    Sink &sink_;
    Fault &fault_;
    bool failed_ = false;
    Where where_ = kTop;
    Field field_ = kNoField;
    int depth_ = 0;
    long skipping_ = 0; // depth inside a skipped value
    bool have_format_ = false, have_version_ = false, have_records_ = false;
    long record_ = 0; // the record being read, from 1
    bool have_key_ = false, have_values_ = false;
    Key key_{};
    char *key_text_ = nullptr;
    size_t key_room_ = 0;
    V *values_ = nullptr;
    long count_ = 0, room_ = 0;

    // In an object of the file's or a record's, at a field's value.
    bool at_field() const { return skipping_ == 0 && (where_ == kFile || where_ == kRecord); }
    long here() const { return where_ == kRecord || where_ == kValues ? record_ : 0; }

    // A value of the wrong kind for the field it stands for.
    bool wrong_kind(const char *kind) {
        switch (field_) {
        case kFormatField:
            return fail(0, "\"format\" is %s, not a string", kind);
        case kVersionField:
            return fail(0, "\"version\" is %s, not a whole number", kind);
        case kRecordsField:
            return fail(0, "\"records\" is %s, not a list", kind);
        case kKeyField:
            return fail(record_, "the key is %s, neither a whole number nor a string", kind);
        default: // kValuesField
            return fail(record_, "\"values\" is %s, not a list", kind);
        }
    }
    bool wrong_value(const char *kind) {
        char which[32];
        std::snprintf(which, sizeof which, "value %ld", count_ + 1);
        return fail(record_, "%s is %s, not a number", which, kind);
    }

    // A scalar that no field of the format takes; kind names it.
    bool scalar(const char *kind) {
        if (skipping_ > 0) {
            return true;
        }
        switch (where_) {
        case kTop:
            return fail(0, "the file holds %s, not an object", kind);
        case kRecords:
            return fail(record_ + 1, "the record is %s, not an object", kind);
        case kValues:
            return wrong_value(kind);
        default:
            if (field_ == kSkipField) {
                field_ = kNoField;
                return true;
            }
            return wrong_kind(kind);
        }
    }

    bool push_value(V v) {
        if (count_ == room_) {
            const long most = std::numeric_limits<int32_t>::max();
            if (room_ == most) {
                return fail(record_, "more values than a record holds");
            }
            const long more = room_ == 0 ? 16 : room_ > most / 2 ? most : room_ * 2;
            V *grown = (V *)Memory::resize(values_, (size_t)more * sizeof(V));
            if (!grown) {
                return fail_memory(record_);
            }
            values_ = grown;
            room_ = more;
        }
        values_[count_++] = v;
        return true;
    }

    bool integer(bool negative, uint64_t magnitude, int64_t v) {
        if (skipping_ == 0 && where_ == kValues) {
            return push_value(negative ? (V)v : (V)magnitude);
        }
        if (!at_field() || (field_ != kVersionField && field_ != kKeyField)) {
            return scalar("a number");
        }
        const bool version = field_ == kVersionField;
        field_ = kNoField;
        if (version) {
            have_version_ = true;
            if (!negative && magnitude == (uint64_t)kVersion) {
                return true;
            }
            char n[32];
            if (negative) {
                std::snprintf(n, sizeof n, "%lld", (long long)v);
            } else {
                std::snprintf(n, sizeof n, "%llu", (unsigned long long)magnitude);
            }
            if (!negative && magnitude > (uint64_t)kVersion) {
                return fail(0, "version %s is newer than this vok.dist reads (1)", n);
            }
            return fail(0, "version %s is not a version of the format", n);
        }
        if (!negative && magnitude > (uint64_t)std::numeric_limits<int64_t>::max()) {
            return fail(record_, "the key is beyond the range of an int");
        }
        key_.is_text = false;
        key_.number = negative ? v : (int64_t)magnitude;
        have_key_ = true;
        return true;
    }

    // A number beyond the range of a double: in a list of values the
    // infinity of its sign; elsewhere as its text would be taken.
    bool overflowed(const json_input::Overflow &o) {
        if (skipping_ == 0 && where_ == kValues) {
            const V inf = std::numeric_limits<V>::infinity();
            return push_value(o.negative ? -inf : inf);
        }
        if (!o.integral || !at_field() || (field_ != kVersionField && field_ != kKeyField)) {
            return number_float(o.negative ? -HUGE_VAL : HUGE_VAL, o.text);
        }
        const bool version = field_ == kVersionField;
        field_ = kNoField;
        if (version) {
            have_version_ = true;
            return o.negative ? fail(0, "version %s is not a version of the format", o.text)
                              : fail(0, "version %s is newer than this vok.dist reads (1)", o.text);
        }
        return fail(record_, "the key is beyond the range of an int");
    }

    bool start(bool object) {
        if (++depth_ > kMaxDepth) {
            char limit[16];
            std::snprintf(limit, sizeof limit, "%d", kMaxDepth);
            return fail(where_ == kRecords ? record_ + 1 : here(), "nested deeper than %s levels",
                        limit);
        }
        if (skipping_ > 0) {
            ++skipping_;
            return true;
        }
        const char *kind = object ? "an object" : "a list";
        switch (where_) {
        case kTop:
            if (!object) {
                return fail(0, "the file holds a list, not an object");
            }
            where_ = kFile;
            return true;
        case kRecords:
            ++record_;
            if (!object) {
                return fail(record_, "the record is a list, not an object");
            }
            where_ = kRecord;
            have_key_ = have_values_ = false;
            count_ = 0;
            return true;
        case kValues:
            return wrong_value(kind);
        default:
            break;
        }
        const Field f = field_;
        field_ = kNoField;
        if (f == kSkipField) {
            skipping_ = 1;
            return true;
        }
        if (!object && f == kRecordsField) {
            where_ = kRecords;
            return true;
        }
        if (!object && f == kValuesField) {
            where_ = kValues;
            return true;
        }
        field_ = f;
        return wrong_kind(kind);
    }

    bool end() {
        --depth_;
        if (skipping_ > 0) {
            --skipping_;
            return true;
        }
        switch (where_) {
        case kFile:
            if (!have_format_) {
                return fail(0, "there is no \"format\" field: not a vok.dist file");
            }
            if (!have_version_) {
                return fail(0, "there is no \"version\" field");
            }
            if (!have_records_) {
                return fail(0, "there is no \"records\" field");
            }
            where_ = kDone;
            return true;
        case kRecords:
            where_ = kFile;
            return true;
        case kValues:
            where_ = kRecord;
            return true;
        default: { // kRecord
            if (!have_key_) {
                return fail(record_, "the record has no \"key\"");
            }
            if (!have_values_) {
                return fail(record_, "the record has no \"values\"");
            }
            where_ = kRecords;
            const char *why = sink_(key_, values_, count_);
            return why ? fail(record_, "%s", why) : true;
        }
        }
    }

    // Text from the file, quoted and cut to fit a message, every byte
    // outside printable ASCII shown as "?".
    static void shown(const std::string &s, char *out, size_t room, bool quoted = true) {
        size_t n = 0;
        if (quoted) {
            out[n++] = '"';
        }
        size_t i = 0;
        for (; i < s.size() && n + 5 < room; ++i) {
            const unsigned char c = (unsigned char)s[i];
            out[n++] = c >= 0x20 && c < 0x7f ? (char)c : '?';
        }
        if (i < s.size()) {
            out[n++] = '.', out[n++] = '.', out[n++] = '.';
        }
        if (quoted) {
            out[n++] = '"';
        }
        out[n] = 0;
    }
};

template <typename V, typename Memory, typename Source, typename Sink>
bool Events<V, Memory, Source, Sink>::number_float(json::number_float_t v,
                                                   const json::string_t &text) {
    if (skipping_ == 0 && where_ == kValues) {
        V out{};
        const std::from_chars_result r =
            std::from_chars(text.data(), text.data() + text.size(), out);
        if (r.ec == std::errc::result_out_of_range) {
            // Past the largest value an infinity, below the smallest zero.
            out = std::fabs(v) >= 1 ? std::numeric_limits<V>::infinity() : (V)0;
            out = std::signbit(v) ? -out : out;
        } else if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
            return wrong_value("a number that cannot be read");
        }
        return push_value(out);
    }
    if (at_field() && field_ == kKeyField) {
        field_ = kNoField;
        char t[48];
        shown(text, t, sizeof t, false);
        return fail(record_, "the key %s is not a whole number", t);
    }
    return scalar("a number with a fraction");
}

template <typename V, typename Memory, typename Source, typename Sink>
bool Events<V, Memory, Source, Sink>::string(json::string_t &s) {
    if (skipping_ > 0) {
        return true;
    }
    if (where_ == kValues) {
        if (s == "NaN") {
            return push_value(std::numeric_limits<V>::quiet_NaN());
        }
        if (s == "Infinity" || s == "-Infinity") {
            const V inf = std::numeric_limits<V>::infinity();
            return push_value(s[0] == '-' ? -inf : inf);
        }
        char t[48], kind[64];
        shown(s, t, sizeof t);
        std::snprintf(kind, sizeof kind, "the string %s", t);
        return wrong_value(kind);
    }
    if (at_field() && field_ == kFormatField) {
        field_ = kNoField;
        have_format_ = true;
        if (s == kFormatName) {
            return true;
        }
        char t[48];
        shown(s, t, sizeof t);
        return fail(0, "the format is %s, not \"vok.dist\"", t);
    }
    if (at_field() && field_ == kKeyField) {
        field_ = kNoField;
        if (s.find('\0') != std::string::npos) {
            return fail(record_, "the key holds a NUL character, which no symbol can");
        }
        if (s.size() + 1 > key_room_) {
            char *grown = (char *)Memory::resize(key_text_, s.size() + 1);
            if (!grown) {
                return fail_memory(record_);
            }
            key_text_ = grown;
            key_room_ = s.size() + 1;
        }
        std::memcpy(key_text_, s.data(), s.size());
        key_text_[s.size()] = 0;
        key_.is_text = true;
        key_.text = key_text_;
        key_.length = s.size();
        have_key_ = true;
        return true;
    }
    return scalar("a string");
}

template <typename V, typename Memory, typename Source, typename Sink>
bool Events<V, Memory, Source, Sink>::key(json::string_t &name) {
    if (skipping_ > 0) {
        return true;
    }
    bool *seen = nullptr;
    if (where_ == kFile) {
        if (name == "format") {
            field_ = kFormatField, seen = &have_format_;
        } else if (name == "version") {
            field_ = kVersionField, seen = &have_version_;
        } else if (name == "records") {
            field_ = kRecordsField, seen = &have_records_;
        } else {
            field_ = kSkipField;
        }
    } else if (name == "key") {
        field_ = kKeyField, seen = &have_key_;
    } else if (name == "values") {
        field_ = kValuesField, seen = &have_values_;
    } else {
        field_ = kSkipField;
    }
    if (seen && *seen) {
        char t[48];
        shown(name, t, sizeof t);
        return fail(here(), "the field %s comes twice", t);
    }
    if (seen == &have_records_) {
        have_records_ = true;
    } else if (seen == &have_values_) {
        have_values_ = true;
    }
    return true;
}

template <typename V, typename Memory, typename Source, typename Sink>
bool Events<V, Memory, Source, Sink>::parse_error(std::size_t, const std::string &,
                                                  const nlohmann::detail::exception &e) {
    const long record = where_ == kRecords ? record_ + 1 : here();
    if (in_.failed()) {
        return fail(0, "the file could not be read to its end");
    }
    if (in_.nul()) {
        return nul(record);
    }
    if (in_.overlong()) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%zu",
                      in_.overlong_number() ? Input<Source>::kNumberBytes : kMaxTokenBytes);
        return fail(record, "a %s is longer than %s bytes",
                    in_.overlong_number() ? "number" : "string", limit);
    }
    if (in_.total() == 0) {
        return fail(0, "the file is empty");
    }
    // The library's own words, from the place on: "line 3, column 7: syntax
    // error while parsing ...".
    const std::string what = e.what();
    const size_t at = what.find(" at line ");
    char t[200];
    shown(at == std::string::npos ? std::string("syntax error") : what.substr(at + 4), t, sizeof t,
          false);
    return fail(record, "not JSON: %s", t);
}

// The JSON library's pass over the input, its events to handler (the events
// themselves, or a handler that hands them on to them), and the verdict:
// false, with the fault, at the first thing wrong.
template <typename Source, typename Reader, typename Handler>
bool parse_store_file(Input<Source> &input, Reader &events, Handler *handler) {
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(input.begin(), input.end(), handler);
    } catch (const std::bad_alloc &) {
        events.fail_memory(0);
    } catch (const std::exception &) {
        events.fail(0, "cannot be read as JSON");
    }
    if (ok && input.nul()) {
        return events.nul(0);
    }
    return ok && !events.failed() && events.done();
}

// Reads a whole file from source, each record to sink. False, with the
// fault, at the first thing wrong.
template <typename V, typename Memory, typename Source, typename Sink>
bool read_store_file(Source &source, Sink &sink, Fault *fault) {
    *fault = Fault();
    Input<Source> input(source, kMaxTokenBytes);
    Events<V, Memory, Source, Sink> events(input, sink, *fault);
    return parse_store_file(input, events, &events);
}

} // namespace store_file
} // namespace dist

#endif
