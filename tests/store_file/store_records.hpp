// What the tests of the store file's layouts share: a record as plain
// values, the text of a file as a source handed out in pieces, reading a
// text with any of the readers into records, and stores of every kind of key
// and value to write and read back.
#ifndef TESTS_STORE_FILE_STORE_RECORDS_HPP
#define TESTS_STORE_FILE_STORE_RECORDS_HPP

#include "allocation_fault.hpp"
#include "store_file/store_file_reader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace store_records {

namespace sf = dist::store_file;

template <typename V>
struct Record {
    bool is_text;
    int64_t number;
    std::string text;
    std::vector<V> values;
};

// The text as a source, handed out in pieces of at most piece bytes.
struct TextSource {
    std::string text;
    size_t at = 0;
    size_t piece = 1 << 20;
    long fail_after = -1; // bytes after which the source fails
    std::ptrdiff_t operator()(char *buffer, size_t n) {
        if (fail_after >= 0 && at >= (size_t)fail_after) {
            return -1;
        }
        size_t take = std::min({n, piece, text.size() - at});
        std::memcpy(buffer, text.data() + at, take);
        at += take;
        return (std::ptrdiff_t)take;
    }
};

template <typename V>
struct ReadResult {
    bool ok;
    sf::Fault fault;
    std::vector<Record<V>> records;
};

// The records that read(source, sink, &fault) takes from text, handed over
// in pieces of piece bytes; with refuse_at_3, the sink refuses the third.
template <typename V, typename Read>
ReadResult<V> read_text_with(Read read, const std::string &text, size_t piece,
                             const char *refuse_at_3 = nullptr) {
    TextSource source{text, 0, piece};
    ReadResult<V> r{};
    auto sink = [&r, refuse_at_3](const sf::Key &key, const V *values, long count) -> const char * {
        if (refuse_at_3 && r.records.size() == 2) {
            return refuse_at_3;
        }
        Record<V> rec{key.is_text, key.number, std::string(),
                      std::vector<V>(values, values + count)};
        if (key.is_text) {
            rec.text.assign(key.text, key.length);
        }
        r.records.push_back(rec);
        return nullptr;
    };
    r.ok = read(source, sink, &r.fault);
    return r;
}

template <typename V>
bool same_value(V a, V b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    return std::memcmp(&a, &b, sizeof a) == 0; // -0 apart from 0
}

// A store of records of every kind of key (int keys at the ends of their
// range; symbol keys with quotes, commas, line breaks, padding and several
// scripts) and of value (any bit pattern at all a quarter of the time:
// subnormals, NaNs, infinities, -0). As a dataset holds one: every key a
// symbol given once, every record of one length.
template <typename V>
std::vector<Record<V>> varied_store(unsigned seed, int records, bool dataset = false) {
    std::mt19937_64 rng(seed);
    const char *texts[] = {"a",
                           "a b",
                           "\"quoted\"",
                           "back\\slash",
                           "caf\xc3\xa9",
                           "\xe6\x97\xa5\xe6\x9c\xac",
                           "none",
                           "5",
                           "-1.5",
                           "",
                           "keys",
                           "tab\there",
                           "\xf0\x9f\x8e\xb5",
                           "comma, here",
                           " pad ",
                           "line\nbreak",
                           "{json"};
    std::vector<Record<V>> store;
    const int d = 1 + (int)(rng() % 6);
    for (int i = 0; i < records; ++i) {
        Record<V> r{};
        r.is_text = dataset || rng() % 2 == 0;
        if (dataset) {
            r.text = "p" + std::to_string(i) + texts[rng() % (sizeof texts / sizeof texts[0])];
        } else if (r.is_text) {
            r.text = texts[rng() % (sizeof texts / sizeof texts[0])];
        } else {
            const int64_t ints[] = {0,
                                    1,
                                    -1,
                                    42,
                                    std::numeric_limits<int64_t>::max(),
                                    std::numeric_limits<int64_t>::min()};
            r.number = rng() % 3 ? (int64_t)(rng() % 2001) - 1000 : ints[rng() % 6];
        }
        const int n = dataset ? d : (int)(rng() % 12);
        for (int j = 0; j < n; ++j) {
            V v;
            if (rng() % 4 == 0) {
                typename std::conditional<sizeof(V) == 4, uint32_t, uint64_t>::type bits =
                    (decltype(bits))rng();
                std::memcpy(&v, &bits, sizeof v);
            } else {
                v = (V)((double)(int64_t)(rng() % 200001 - 100000) / (double)(1 + rng() % 1000));
            }
            r.values.push_back(v);
        }
        store.push_back(r);
    }
    return store;
}

} // namespace store_records

#endif
