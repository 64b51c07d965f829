// Writes a store in FluCoMa's dataset layout (docs/store-file.md): JSON, the
// number of values of every point, then each point's values by its id:
//
//   {
//     "cols": 3,
//     "data": {
//       "a": [1.0, 2.0, 3.0],
//       "7": [0.5, "NaN", 1e30]
//     }
//   }
//
// The ids are the keys as text: an int key 7 is the id "7" (read back as
// the symbol 7). A dataset's points all hold "cols" values and its ids are
// unique, so a store whose records differ in length, or whose keys give one
// id twice (a key stored twice with "append" on, or the int 7 beside the
// symbol 7), is refused before anything is written, naming the record.
// Values as the CSV writer writes them, NaN and the infinities as the
// strings "NaN", "Infinity" and "-Infinity", as in the vok.dist layout.
// Memory (allocate, release) holds one index per record while the ids are
// compared. Plain C++, free of host types.
#ifndef VOK_DIST_STORE_DATASET_WRITER_H
#define VOK_DIST_STORE_DATASET_WRITER_H

#include "store_file_format.h"
#include "store_text_output.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace dist {
namespace store_file {

// Why a write stopped, when not at the output: the record (from 1; 0 for
// none) and what is wrong.
struct WriteFault {
    bool output_failed = false;
    long record = 0;
    char text[200] = {0};
};

// A key's id: its text, or the integer as text in buffer.
inline const char *dataset_id(const Key &k, char (&buffer)[24], size_t *length) {
    if (k.is_text) {
        *length = k.length;
        return k.text;
    }
    *length = (size_t)(std::to_chars(buffer, buffer + sizeof buffer, k.number).ptr - buffer);
    return buffer;
}

template <typename Out, typename Memory>
class DatasetWriter {
  public:
    explicit DatasetWriter(Out &out) : text_(out) {}

    template <typename V, typename KeyOf, typename CountOf, typename ValueOf>
    bool write_store(long records, KeyOf key, CountOf count, ValueOf value, WriteFault *fault) {
        *fault = WriteFault();
        if (!check(records, key, count, fault)) {
            return false;
        }
        const long cols = records > 0 ? count(0) : 0;
        bool ok = text_.put("{\n  \"cols\": ") && text_.put_integer(cols) &&
                  text_.put(",\n  \"data\": {");
        for (long i = 0; ok && i < records; ++i) {
            char buffer[24];
            size_t length = 0;
            const char *id = dataset_id(key(i), buffer, &length);
            ok = text_.put(i ? ",\n    " : "\n    ") && text_.put_json_string(id, length) &&
                 text_.put(": [");
            for (long j = 0; ok && j < cols; ++j) {
                ok = text_.put_value((double)value(i, j), ", ", j > 0 ? 2 : 0);
            }
            ok = ok && text_.put("]");
        }
        ok = ok && text_.put(records ? "\n  }\n}\n" : "}\n}\n") && text_.flush();
        fault->output_failed = !ok;
        return ok;
    }

  private:
    TextOutput<Out> text_;

    static bool refuse(WriteFault *fault, long record, const char *format, long a = 0, long b = 0) {
        fault->record = record;
        std::snprintf(fault->text, sizeof fault->text, format, a, b);
        return false;
    }
    template <typename KeyOf>
    static bool same_id(KeyOf &key, long a, long b) {
        char ba[24], bb[24];
        size_t la = 0, lb = 0;
        const char *ia = dataset_id(key(a), ba, &la), *ib = dataset_id(key(b), bb, &lb);
        return la == lb && std::memcmp(ia, ib, la) == 0;
    }

    // Every record as long as the first, every key UTF-8, every id once.
    template <typename KeyOf, typename CountOf>
    static bool check(long records, KeyOf key, CountOf count, WriteFault *fault) {
        for (long i = 0; i < records; ++i) {
            if (count(i) != count(0)) {
                fault->record = i + 1;
                std::snprintf(fault->text, sizeof fault->text,
                              "%ld %s where record 1 has %ld, and a dataset's points all have "
                              "\"cols\" values",
                              count(i), count(i) == 1 ? "value" : "values", count(0));
                return false;
            }
            const Key k = key(i);
            if (k.is_text && !valid_utf8(k.text, k.length)) {
                return refuse(fault, i + 1, "the key is not UTF-8 text, which the file needs");
            }
        }
        if (records < 2) {
            return true;
        }
        long *order = (long *)Memory::allocate((size_t)records * sizeof(long));
        if (!order) {
            return refuse(fault, 0, "out of memory");
        }
        for (long i = 0; i < records; ++i) {
            order[i] = i;
        }
        // By id, then by place, so that of the records of one id the first
        // comes first and the second is its first repetition.
        auto id_order = [&key](long a, long b) {
            char ba[24], bb[24];
            size_t la = 0, lb = 0;
            const char *ia = dataset_id(key(a), ba, &la), *ib = dataset_id(key(b), bb, &lb);
            const int c = std::memcmp(ia, ib, la < lb ? la : lb);
            return c != 0 ? c < 0 : la != lb ? la < lb : a < b;
        };
        std::sort(order, order + records, id_order);
        long twice = -1, first = -1;
        for (long i = 1, group = 0; i < records; ++i) {
            if (!same_id(key, order[i - 1], order[i])) {
                group = i;
            } else if (i == group + 1 && (twice < 0 || order[i] < twice)) {
                twice = order[i];
                first = order[group];
            }
        }
        Memory::release(order);
        if (twice >= 0) {
            char buffer[24];
            size_t length = 0;
            const char *id = dataset_id(key(twice), buffer, &length);
            fault->record = twice + 1;
            std::snprintf(fault->text, sizeof fault->text,
                          "the id \"%.*s\" is record %ld's too, and a dataset's ids are unique",
                          (int)(length < 40 ? length : 40), id, first + 1);
            return false;
        }
        return true;
    }
};

} // namespace store_file
} // namespace dist

#endif
