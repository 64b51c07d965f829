// The three layouts of a store file (docs/store-file.md) as one reader and
// one writer: "vok" (the vok.dist JSON layout, store_file_reader.h and
// store_file_writer.h), "csv" (store_csv_reader.h, store_csv_writer.h) and
// "dataset" (FluCoMa's JSON dataset, store_dataset_reader.h,
// store_dataset_writer.h).
//
// The reader tells them apart by content. A file whose first character
// (after white space and a UTF-8 byte order mark) is "{" or "[", or that
// holds no character but white space, is JSON: the vok.dist layout or a
// dataset by its fields; so is a file whose first line holds no comma
// (outside quotes) within its first block, which no CSV store file has and
// which the JSON reader then names as not JSON. Any other file is CSV.
// Plain C++, free of host types.
#ifndef VOK_DIST_STORE_FILE_LAYOUTS_H
#define VOK_DIST_STORE_FILE_LAYOUTS_H

#include "store_csv_reader.h"
#include "store_csv_writer.h"
#include "store_dataset_reader.h"
#include "store_dataset_writer.h"
#include "store_file_reader.h"
#include "store_file_writer.h"

#include <cstddef>
#include <cstring>
#include <string>

#if defined(__GNUC__) || defined(__clang__)
#define VOK_DIST_ONCE_A_BLOCK __attribute__((noinline))
#else
#define VOK_DIST_ONCE_A_BLOCK
#endif

namespace dist {
namespace store_file {

enum class Layout { kVok, kCsv, kDataset };

// The layout of a format name ("vok", "csv", "dataset"); false for another.
inline bool layout_named(const char *name, Layout *layout) {
    if (!std::strcmp(name, "vok")) {
        *layout = Layout::kVok;
    } else if (!std::strcmp(name, "csv")) {
        *layout = Layout::kCsv;
    } else if (!std::strcmp(name, "dataset")) {
        *layout = Layout::kDataset;
    } else {
        return false;
    }
    return true;
}

// The layout a file name asks for when no format is given: ".csv" (in any
// case) CSV, anything else the vok.dist layout.
inline Layout layout_of_file_name(const char *name) {
    const size_t n = std::strlen(name);
    const char *csv = ".csv";
    if (n < 4) {
        return Layout::kVok;
    }
    for (size_t i = 0; i < 4; ++i) {
        const char c = name[n - 4 + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != csv[i]) {
            return Layout::kVok;
        }
    }
    return Layout::kCsv;
}

// The start of a source, kept to be read again: the layout is told from it,
// then the reader of that layout reads the whole source through this.
template <typename Source>
class Replayed {
  public:
    static constexpr size_t kHeadBytes = 16384;

    explicit Replayed(Source &source) : source_(source) {}

    // The first block; false when the source fails.
    bool fill() {
        while (filled_ < kHeadBytes && !ended_) {
            const std::ptrdiff_t n = source_(head_ + filled_, kHeadBytes - filled_);
            if (n < 0) {
                return false;
            }
            ended_ = n == 0;
            filled_ += (size_t)n;
        }
        return true;
    }
    const char *head() const { return head_; }
    size_t head_size() const { return filled_; }

    // A call of its own: the reader's loop over the bytes stays as small as
    // over the source itself (this is called once a block).
    VOK_DIST_ONCE_A_BLOCK std::ptrdiff_t operator()(char *buffer, size_t n) {
        if (at_ < filled_) {
            const size_t take = n < filled_ - at_ ? n : filled_ - at_;
            std::memcpy(buffer, head_ + at_, take);
            at_ += take;
            return (std::ptrdiff_t)take;
        }
        return ended_ ? 0 : source_(buffer, n);
    }

  private:
    Source &source_;
    char head_[kHeadBytes];
    size_t filled_ = 0, at_ = 0;
    bool ended_ = false;
};

// A source and a sink through plain calls, for a reader in a unit apart
// from the caller's types: the bytes a block at a time, the records one at a
// time. Unit is a type of the calling unit's own (in an unnamed namespace),
// so that the reader made for them is that unit's alone, which the compiler
// inlines as freely as the unit's own functions: the JSON reader's loop over
// the bytes is the time of a read.
template <typename Unit>
struct CalledSource {
    std::ptrdiff_t (*read)(void *, char *, size_t);
    void *arg;
    std::ptrdiff_t operator()(char *buffer, size_t n) { return read(arg, buffer, n); }
};

template <typename Unit, typename V>
struct CalledSink {
    const char *(*take)(void *, const Key &, const V *, long);
    void *arg;
    const char *operator()(const Key &key, const V *values, long count) {
        return take(arg, key, values, count);
    }
};

// Whether the start of a file is CSV, as said at the top.
inline bool looks_like_csv(const char *t, size_t n) {
    size_t i = 0;
    if (n >= 3 && (unsigned char)t[0] == 0xef && (unsigned char)t[1] == 0xbb &&
        (unsigned char)t[2] == 0xbf) {
        i = 3;
    }
    while (i < n && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) {
        ++i;
    }
    if (i == n || t[i] == '{' || t[i] == '[') {
        return false;
    }
    bool quoted = false;
    for (; i < n; ++i) {
        if (t[i] == '"') {
            quoted = !quoted; // a doubled quote closes and opens again
        } else if (!quoted && t[i] == ',') {
            return true;
        } else if (!quoted && (t[i] == '\n' || t[i] == '\r')) {
            return false;
        }
    }
    return false;
}

// The layout a JSON file's first field names: "format", "version" or
// "records" the vok.dist layout, "cols" or "data" a dataset; kUndecided for
// another first field, which JsonLayouts then decides on as it reads.
enum class FirstField { kVok, kDataset, kUndecided };

inline FirstField first_field(const char *t, size_t n) {
    size_t i = 0;
    if (n >= 3 && (unsigned char)t[0] == 0xef && (unsigned char)t[1] == 0xbb &&
        (unsigned char)t[2] == 0xbf) {
        i = 3;
    }
    auto blank = [&] {
        while (i < n && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) {
            ++i;
        }
    };
    blank();
    if (i == n || t[i++] != '{') {
        return FirstField::kUndecided;
    }
    blank();
    if (i == n || t[i++] != '"') {
        return FirstField::kUndecided;
    }
    const size_t from = i;
    while (i < n && t[i] != '"' && t[i] != '\\') {
        ++i;
    }
    if (i == n || t[i] != '"') {
        return FirstField::kUndecided;
    }
    const std::string name(t + from, i - from);
    if (name == "format" || name == "version" || name == "records") {
        return FirstField::kVok;
    }
    if (name == "cols" || name == "data") {
        return FirstField::kDataset;
    }
    return FirstField::kUndecided;
}

// Reads a JSON store file of either layout (JsonLayouts), each record to
// sink, as read_store_file does; *layout says which it was.
template <typename V, typename Memory, typename Source, typename Sink>
bool read_json_layouts(Source &source, Sink &sink, Fault *fault, Layout *layout) {
    *fault = Fault();
    Input<Source> input(source, kMaxTokenBytes);
    Events<V, Memory, Source, Sink> events(input, sink, *fault);
    JsonLayouts<V, Memory, Source, Sink> layouts(input, events);
    const bool ok = parse_store_file(input, events, &layouts);
    *layout = layouts.dataset() ? Layout::kDataset : Layout::kVok;
    return ok;
}

// Reads a store file of any layout, each record to sink, as read_store_file
// does; *layout says which it was. A JSON file whose first field names the
// vok.dist layout goes to that layout's reader alone; any other JSON file to
// other_json(source, sink, fault, layout), read_json_layouts unless the
// caller reads it elsewhere (a unit of its own keeps the compiler's
// inlining of each JSON reader's loop over the bytes).
template <typename V, typename Memory, typename Source, typename Sink, typename OtherJson>
bool read_any_layout(Source &source, Sink &sink, Fault *fault, Layout *layout,
                     OtherJson other_json) {
    *fault = Fault();
    Replayed<Source> replayed(source);
    if (!replayed.fill()) {
        std::snprintf(fault->text, sizeof fault->text, "the file could not be read to its end");
        return false;
    }
    if (looks_like_csv(replayed.head(), replayed.head_size())) {
        *layout = Layout::kCsv;
        return read_csv_store<V, Memory>(replayed, sink, fault);
    }
    if (first_field(replayed.head(), replayed.head_size()) == FirstField::kVok) {
        *layout = Layout::kVok;
        return read_store_file<V, Memory>(replayed, sink, fault);
    }
    return other_json(replayed, sink, fault, layout);
}

template <typename V, typename Memory, typename Source, typename Sink>
bool read_any_layout(Source &source, Sink &sink, Fault *fault, Layout *layout) {
    return read_any_layout<V, Memory>(source, sink, fault, layout,
                                      [](Replayed<Source> &r, Sink &s, Fault *f, Layout *l) {
                                          return read_json_layouts<V, Memory>(r, s, f, l);
                                      });
}

// Writes the whole store in a layout, as Writer::write_store does. False
// with *fault set: the output failed, or a record cannot be written in the
// layout (its key is not UTF-8 text; for a dataset, as DatasetWriter says).
template <typename V, typename Memory, typename Out, typename KeyOf, typename CountOf,
          typename ValueOf>
bool write_layout(Layout layout, Out &out, long records, KeyOf key, CountOf count, ValueOf value,
                  WriteFault *fault) {
    *fault = WriteFault();
    if (layout == Layout::kDataset) {
        DatasetWriter<Out, Memory> w(out);
        return w.template write_store<V>(records, key, count, value, fault);
    }
    bool ok = false, output_failed = false;
    long record = 0;
    if (layout == Layout::kCsv) {
        CsvWriter<Out> w(out);
        ok = w.template write_store<V>(records, key, count, value);
        output_failed = w.output_failed();
        record = w.failed_record();
    } else {
        Writer<Out> w(out);
        ok = w.template write_store<V>(records, key, count, value);
        output_failed = w.output_failed();
        record = w.failed_record();
    }
    if (!ok) {
        fault->output_failed = output_failed;
        fault->record = record;
        std::snprintf(fault->text, sizeof fault->text,
                      "the key is not UTF-8 text, which the file needs");
    }
    return ok;
}

} // namespace store_file
} // namespace dist

#endif
