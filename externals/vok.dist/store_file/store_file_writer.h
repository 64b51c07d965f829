// Writes a store as the file of store_file_format.h, one record a line, into
// an output the caller gives (Out: bool out(const char *bytes, size_t n),
// false when the bytes could not be written), a block at a time.
//
//   {
//     "format": "vok.dist",
//     "version": 1,
//     "records": [
//       {"key": 1, "values": [0.5, 2.0, "NaN"]},
//       {"key": "a b", "values": []}
//     ]
//   }
//
// Values, keys and the blocks as store_text_output.h writes them. A text key
// that is not UTF-8 cannot be written as JSON text: the writer stops at it
// and says so.
// Plain C++, free of host types.
#ifndef VOK_DIST_STORE_FILE_WRITER_H
#define VOK_DIST_STORE_FILE_WRITER_H

#include "store_file_format.h"
#include "store_text_output.h"

namespace dist {
namespace store_file {

template <typename Out>
class Writer {
  public:
    explicit Writer(Out &out) : text_(out) {}

    // What stopped the writer: the output refused bytes, or the key of the
    // record numbered failed_record (from 1) is not UTF-8.
    bool output_failed() const { return text_.failed(); }
    long failed_record() const { return failed_record_; }

    // The whole store: records records, record i's key given by key(i), its
    // number of values by count(i) and value j by value(i, j). False when it
    // stopped; what was written by then is not a whole file.
    template <typename V, typename KeyOf, typename CountOf, typename ValueOf>
    bool write_store(long records, KeyOf key, CountOf count, ValueOf value) {
        if (!text_.put("{\n  \"format\": \"") || !text_.put(kFormatName) ||
            !text_.put("\",\n  \"version\": ") || !text_.put_integer(kVersion) ||
            !text_.put(",\n  \"records\": [")) {
            return false;
        }
        for (long i = 0; i < records; ++i) {
            if (!text_.put(i ? ",\n    {\"key\": " : "\n    {\"key\": ")) {
                return false;
            }
            const Key k = key(i);
            if (k.is_text && !valid_utf8(k.text, k.length)) {
                failed_record_ = i + 1;
                return false;
            }
            if (k.is_text ? !text_.put_json_string(k.text, k.length)
                          : !text_.put_integer(k.number)) {
                return false;
            }
            if (!text_.put(", \"values\": [")) {
                return false;
            }
            const long n = count(i);
            for (long j = 0; j < n; ++j) {
                if (!text_.template put_value<V>(value(i, j), ", ", j > 0 ? 2 : 0)) {
                    return false;
                }
            }
            if (!text_.put("]}")) {
                return false;
            }
        }
        return text_.put(records ? "\n  ]\n}\n" : "]\n}\n") && text_.flush();
    }

  private:
    TextOutput<Out> text_;
    long failed_record_ = 0;
};

} // namespace store_file
} // namespace dist

#endif
