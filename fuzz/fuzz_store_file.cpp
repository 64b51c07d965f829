// Fuzzes the reader of vok.dist's store file on its own, in every layout
// (store_file/store_file_layouts.h: the vok.dist JSON, CSV and the dataset, told apart
// by content), handing it the bytes in pieces of a size the input chooses.
// Whatever the bytes, the reader must end with a verdict: a refusal with one
// line of text and a record no further than the records it took, or the
// records, which the writer must then write as a vok.dist file that reads
// back as the very same records, and writes as the very same text again; as
// CSV (unless there are none: an empty file is refused) and, when a dataset
// can hold them (every record as long, every id once), as a dataset, each
// reading back as that layout and the same records (a dataset's keys then
// symbols).
#include "store_file/store_file_layouts.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

namespace sf = dist::store_file;

struct Memory {
    static void *allocate(size_t n) { return std::malloc(n); }
    static void *resize(void *p, size_t n) { return std::realloc(p, n); }
    static void release(void *p) { std::free(p); }
};

struct Record {
    bool is_text;
    int64_t number;
    std::string text;
    std::vector<float> values;
};

[[noreturn]] void broken(const char *what, const std::string &detail) {
    std::fprintf(stderr, "\n==== invariant broken: %s\n%s\n", what, detail.substr(0, 400).c_str());
    std::abort();
}

bool read(const std::string &bytes, size_t piece, std::vector<Record> *records, sf::Fault *fault,
          sf::Layout *layout) {
    size_t at = 0;
    auto source = [&](char *buffer, size_t n) -> std::ptrdiff_t {
        const size_t take = std::min(std::min(n, piece), bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, take);
        at += take;
        return (std::ptrdiff_t)take;
    };
    auto sink = [records](const sf::Key &key, const float *values, long count) -> const char * {
        Record r{key.is_text, key.number, std::string(),
                 std::vector<float>(values, values + count)};
        if (key.is_text) {
            if (std::memchr(key.text, 0, key.length)) {
                broken("a text key holds a NUL", std::string(key.text, key.length));
            }
            r.text.assign(key.text, key.length);
        }
        records->push_back(r);
        return nullptr;
    };
    return sf::read_any_layout<float, Memory>(source, sink, fault, layout);
}

std::string write(const std::vector<Record> &records, sf::Layout layout = sf::Layout::kVok) {
    std::string out;
    auto sink = [&out](const char *b, size_t n) {
        out.append(b, n);
        return true;
    };
    sf::WriteFault fault;
    const bool ok = sf::write_layout<float, Memory>(
        layout, sink, (long)records.size(),
        [&](long i) {
            const Record &r = records[(size_t)i];
            return sf::Key{r.is_text, r.number, r.text.data(), r.text.size()};
        },
        [&](long i) { return (long)records[(size_t)i].values.size(); },
        [&](long i, long j) { return records[(size_t)i].values[(size_t)j]; }, &fault);
    if (!ok) {
        // Every key the reader gives is UTF-8, so the writer takes them all
        // (a dataset is asked only for what it can hold).
        broken("the writer refused what the reader took", out);
    }
    return out;
}

bool same(const std::vector<Record> &a, const std::vector<Record> &b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].is_text != b[i].is_text || a[i].values.size() != b[i].values.size() ||
            (a[i].is_text ? a[i].text != b[i].text : a[i].number != b[i].number)) {
            return false;
        }
        for (size_t j = 0; j < a[i].values.size(); ++j) {
            const float x = a[i].values[j], y = b[i].values[j];
            if (std::isnan(x) ? !std::isnan(y) : std::memcmp(&x, &y, sizeof x) != 0) {
                return false;
            }
        }
    }
    return true;
}

// Written in a layout, read back as that layout, the same records.
void round_trip(sf::Layout layout, const std::vector<Record> &records,
                const std::vector<Record> &want) {
    const std::string text = write(records, layout);
    std::vector<Record> again;
    sf::Fault fault;
    sf::Layout found;
    if (!read(text, 4096, &again, &fault, &found)) {
        broken("a written file does not read back", std::string(fault.text) + "\n" + text);
    }
    if (found != layout) {
        broken("a written file reads back as another layout", text);
    }
    if (!same(want, again)) {
        broken("a written file reads back as other records", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const size_t piece = 1 + (size ? data[size - 1] % 17 : 0) * 257;
    std::vector<Record> records;
    sf::Fault fault;
    sf::Layout layout;
    if (!read(bytes, piece, &records, &fault, &layout)) {
        const size_t n = std::strlen(fault.text);
        if (n == 0 || std::memchr(fault.text, '\n', n)) {
            broken("a refusal is not one line of text", fault.text);
        }
        if (fault.record < 0 || (size_t)fault.record > records.size() + 1) {
            broken("a refusal names a record past those read", fault.text);
        }
        return 0;
    }
    const std::string text = write(records);
    std::vector<Record> again;
    if (!read(text, 4096, &again, &fault, &layout)) {
        broken("a written file does not read back", std::string(fault.text) + "\n" + text);
    }
    if (!same(records, again)) {
        broken("a written file reads back as other records", text);
    }
    if (write(again) != text) {
        broken("the same records were written as other text", text);
    }
    if (!records.empty()) {
        round_trip(sf::Layout::kCsv, records, records);
    }
    std::set<std::string> ids;
    bool dataset = true;
    std::vector<Record> symbols = records;
    for (Record &r : symbols) {
        if (!r.is_text) {
            r.is_text = true;
            r.text = std::to_string(r.number);
        }
        dataset =
            dataset && r.values.size() == records[0].values.size() && ids.insert(r.text).second;
    }
    if (dataset) {
        round_trip(sf::Layout::kDataset, records, symbols);
    }
    return 0;
}
