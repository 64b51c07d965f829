// Reads either JSON layout of a store (docs/store-file.md) in one pass: the
// vok.dist layout ({"format": "vok.dist", "version": 1, "records": [...]})
// and FluCoMa's dataset layout ({"cols": n, "data": {"id": [values], ...}}).
//
// The events of the JSON library go to the vok.dist layout's reader
// (store_file_reader.h's Events) as they come, until the first field of the
// file's object that only one layout has: "format", "version" or
// "records" make it a vok.dist file, read as before; "cols" or "data" a
// dataset, whose events are then given to the same reader as the vok.dist
// file they stand for: each point a record, its id (a symbol) the key, its
// list the values. So both layouts share every rule of the values (numbers,
// "NaN" and the infinities as strings, the range of V), of the records (from
// 1, in the order of the file), of the limits and of the faults. What only a
// dataset has is checked here: "cols" a whole number, given once, and every
// point of that many values. Fields a layout does not name are skipped; a
// file with neither layout's fields reads as a vok.dist file that lacks
// them. Plain C++, free of host types.
#ifndef VOK_DIST_STORE_DATASET_READER_H
#define VOK_DIST_STORE_DATASET_READER_H

#include "store_file_reader.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace dist {
namespace store_file {

template <typename V, typename Memory, typename Source, typename Sink>
class JsonLayouts {
  public:
    using json = nlohmann::json;
    using Reader = Events<V, Memory, Source, Sink>;

    JsonLayouts(Input<Source> &input, Reader &reader) : in_(input), r_(reader) {}

    bool dataset() const { return layout_ == kDataset; }

    bool null() { return at_field() ? misplaced("null") : r_.null(); }
    bool boolean(bool b) { return at_field() ? misplaced("true or false") : r_.boolean(b); }
    bool number_integer(json::number_integer_t v) {
        if (at_field()) {
            if (const json_input::Overflow *o = cols_field_ ? in_.take_overflow() : nullptr) {
                return overflowed_cols(*o);
            }
            return cols_field_ ? take_cols(v < 0, v < 0 ? 0 : (uint64_t)v, (long long)v)
                               : misplaced("a number");
        }
        count_value();
        return r_.number_integer(v);
    }
    bool number_unsigned(json::number_unsigned_t v) {
        if (at_field()) {
            if (const json_input::Overflow *o = cols_field_ ? in_.take_overflow() : nullptr) {
                return overflowed_cols(*o);
            }
            return cols_field_ ? take_cols(false, (uint64_t)v, 0) : misplaced("a number");
        }
        count_value();
        return r_.number_unsigned(v);
    }
    bool number_float(json::number_float_t v, const json::string_t &text) {
        if (at_field() && cols_field_) {
            char t[48];
            std::snprintf(t, sizeof t, "%.40s", text.c_str());
            return r_.fail(0, "\"cols\" is %s, not a whole number", t);
        }
        if (at_field()) {
            return misplaced("a number");
        }
        count_value();
        return r_.number_float(v, text);
    }
    bool string(json::string_t &s) {
        if (at_field()) {
            return misplaced("a string");
        }
        count_value();
        return r_.string(s);
    }
    bool binary(json::binary_t &b) { return at_field() ? misplaced("binary data") : r_.binary(b); }

    bool start_object(std::size_t n) {
        if (at_field() && cols_field_) {
            return misplaced("an object");
        }
        ++depth_;
        if (layout_ == kDataset && depth_ == 2 && data_field_) {
            data_field_ = false;
            in_data_ = true;
            return r_.start_array(0); // the records
        }
        return r_.start_object(n);
    }
    bool start_array(std::size_t n) {
        if (at_field()) {
            return misplaced("a list");
        }
        ++depth_;
        return r_.start_array(n);
    }
    bool end_object() {
        --depth_;
        if (layout_ == kDataset && depth_ == 1 && in_data_) {
            in_data_ = false;
            return r_.end_array();
        }
        if (layout_ == kDataset && depth_ == 0) {
            return end_dataset();
        }
        return r_.end_object();
    }
    bool end_array() {
        --depth_;
        if (layout_ == kDataset && in_data_ && depth_ == 2) {
            return end_point();
        }
        return r_.end_array();
    }
    bool key(json::string_t &name) {
        if (depth_ == 1) {
            return top_field(name);
        }
        if (layout_ == kDataset && in_data_ && depth_ == 2) {
            // A point: a record of its id and its list.
            ++point_;
            values_ = 0;
            json::string_t key = "key", values = "values";
            return r_.start_object(2) && r_.key(key) && r_.string(name) && r_.key(values);
        }
        return r_.key(name);
    }
    bool parse_error(std::size_t at, const std::string &token,
                     const nlohmann::detail::exception &e) {
        return r_.parse_error(at, token, e);
    }

  private:
    enum Layout { kUndecided, kVok, kDataset };
    Input<Source> &in_;
    Reader &r_;
    Layout layout_ = kUndecided;
    int depth_ = 0;
    bool cols_field_ = false, data_field_ = false; // that field's value comes next
    bool in_data_ = false;
    bool have_cols_ = false, have_data_ = false;
    long cols_ = -1;
    long point_ = 0;  // the point being read, from 1
    long values_ = 0; // of the point being read
    // Before "cols" is read: the first point's count, and the first point
    // with another.
    long first_count_ = -1, other_point_ = 0, other_count_ = 0;

    // At the value of "cols" or "data", which only the dataset reads.
    bool at_field() const {
        return layout_ == kDataset && depth_ == 1 && (cols_field_ || data_field_);
    }
    void count_value() {
        if (layout_ == kDataset && in_data_ && depth_ == 3) {
            ++values_;
        }
    }
    // A number beyond a double's range as "cols" (json_input.h gave the
    // parser a 0 in its place).
    bool overflowed_cols(const json_input::Overflow &o) {
        cols_field_ = false;
        return r_.fail(0,
                       o.integral ? "\"cols\" is %s, not a number of values"
                                  : "\"cols\" is %s, not a whole number",
                       o.text);
    }
    // A value of the wrong kind for "cols" or "data".
    bool misplaced(const char *kind) {
        if (cols_field_) {
            return r_.fail(0, "\"cols\" is %s, not a whole number", kind);
        }
        return r_.fail(0, "\"data\" is %s, not an object", kind);
    }

    bool top_field(json::string_t &name) {
        const bool vok = name == "format" || name == "version" || name == "records";
        const bool dataset = name == "cols" || name == "data";
        if (layout_ == kUndecided && (vok || dataset)) {
            layout_ = vok ? kVok : kDataset;
        }
        if (layout_ != kDataset) {
            return r_.key(name);
        }
        if (dataset) {
            bool &have = name == "cols" ? have_cols_ : have_data_;
            if (have) {
                return r_.fail(0, "the field \"%s\" comes twice", name.c_str());
            }
            have = true;
            (name == "cols" ? cols_field_ : data_field_) = true;
            if (name == "data") {
                json::string_t records = "records";
                return r_.key(records);
            }
            return true;
        }
        json::string_t skipped = "(skipped)"; // a field the vok.dist reader skips
        return r_.key(skipped);
    }

    bool take_cols(bool negative, uint64_t magnitude, long long v) {
        cols_field_ = false;
        if (negative || magnitude > (uint64_t)INT32_MAX) {
            char t[32];
            if (negative) {
                std::snprintf(t, sizeof t, "%lld", v);
            } else {
                std::snprintf(t, sizeof t, "%llu", (unsigned long long)magnitude);
            }
            return r_.fail(0, "\"cols\" is %s, not a number of values", t);
        }
        cols_ = (long)magnitude;
        if (first_count_ >= 0 && first_count_ != cols_) {
            return wrong_count(1, first_count_);
        }
        if (other_point_ > 0) {
            return wrong_count(other_point_, other_count_);
        }
        return true;
    }

    bool wrong_count(long point, long count) {
        char a[24], b[24];
        std::snprintf(a, sizeof a, "%ld", count);
        std::snprintf(b, sizeof b, "%ld", cols_);
        return r_.fail(point,
                       count == 1 ? "the point holds %s value, not \"cols\" %s"
                                  : "the point holds %s values, not \"cols\" %s",
                       a, b);
    }

    bool end_point() {
        if (cols_ >= 0 && values_ != cols_) {
            return wrong_count(point_, values_);
        }
        if (cols_ < 0) {
            if (first_count_ < 0) {
                first_count_ = values_;
            } else if (values_ != first_count_ && other_point_ == 0) {
                other_point_ = point_;
                other_count_ = values_;
            }
        }
        return r_.end_array() && r_.end_object();
    }

    // The file's object ends: what a dataset needs, then the vok.dist
    // reader's end of the file it stands for.
    bool end_dataset() {
        if (!have_cols_) {
            return r_.fail(0, "there is no \"cols\" field");
        }
        if (!have_data_) {
            return r_.fail(0, "there is no \"data\" field");
        }
        json::string_t format = "format", name = kFormatName, version = "version";
        return r_.key(format) && r_.string(name) && r_.key(version) &&
               r_.number_integer(kVersion) && r_.end_object();
    }
};

} // namespace store_file
} // namespace dist

#endif
