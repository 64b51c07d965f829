// The CSV and dataset layouts of the store file on their own, and the
// reader that tells the three layouts apart (store_file_layouts.h), over
// plain arrays and the host's memory: the text each writer makes, stores
// written and read back bit for bit, what each reader takes, and tables of
// damaged files, each refused with the record and the reason.
#include "allocation_fault.hpp"
#include "store_file/store_file_layouts.h"
#include "store_records.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

namespace sf = dist::store_file;
using sf::Layout;
using store_records::Record;
using store_records::TextSource;
using store_records::varied_store;

template <typename V>
Record<V> sym(const std::string &text, std::vector<V> values) {
    return Record<V>{true, 0, text, values};
}
template <typename V>
Record<V> num(int64_t n, std::vector<V> values) {
    return Record<V>{false, n, "", values};
}

// The store in a layout, or "refused: record N: why".
template <typename V>
std::string write_text(Layout layout, const std::vector<Record<V>> &records) {
    std::string out;
    auto sink = [&out](const char *bytes, size_t n) {
        out.append(bytes, n);
        return true;
    };
    sf::WriteFault fault;
    const bool ok = sf::write_layout<V, support::HostMemory>(
        layout, sink, (long)records.size(),
        [&](long i) {
            const Record<V> &r = records[(size_t)i];
            return sf::Key{r.is_text, r.number, r.text.data(), r.text.size()};
        },
        [&](long i) { return (long)records[(size_t)i].values.size(); },
        [&](long i, long j) { return records[(size_t)i].values[(size_t)j]; }, &fault);
    if (!ok) {
        return "refused: record " + std::to_string(fault.record) + ": " + fault.text;
    }
    return out;
}

template <typename V>
struct ReadResult : store_records::ReadResult<V> {
    Layout layout;
};

template <typename V>
ReadResult<V> read_text(const std::string &text, size_t piece = 1 << 20) {
    ReadResult<V> r{};
    static_cast<store_records::ReadResult<V> &>(r) = store_records::read_text_with<V>(
        [&r](TextSource &source, auto &sink, sf::Fault *fault) {
            return sf::read_any_layout<V, support::HostMemory>(source, sink, fault, &r.layout);
        },
        text, piece);
    return r;
}

template <typename V>
std::string text_of(const std::vector<Record<V>> &records) {
    std::string out;
    for (const Record<V> &r : records) {
        out += r.is_text ? "'" + r.text + "'" : std::to_string(r.number);
        for (V v : r.values) {
            char t[40];
            std::snprintf(t, sizeof t, " %.17g", (double)v);
            out += std::isnan(v) ? " nan" : std::signbit(v) && v == 0 ? " -0" : t;
        }
        out += "\n";
    }
    return out;
}

TEST(StoreCsvWriter, WritesTheDocumentedLayout) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Record<float>> store = {
        num<float>(7, {1.0f, 2.5f, 0.1f}),
        sym<float>("a", {std::numeric_limits<float>::quiet_NaN(), inf, -inf}),
        sym<float>("a, b", {3.0f}),
        sym<float>("5", {1.0f}),
        sym<float>("say \"hi\"", {-0.0f}),
        sym<float>(" pad", {1e30f}),
        sym<float>("{x", {1e-7f}),
        sym<float>("1e3", {2.0f}),
        sym<float>("", {2.0f}),
        sym<float>("two\nlines", {2.0f}),
        sym<float>("nan", {2.0f}),
        sym<float>("\xef\xbb\xbf"
                   "bom",
                   {2.0f}),
        sym<float>("caf\xc3\xa9", {}),
        num<float>(-3, {}),
    };
    EXPECT_EQ(write_text(Layout::kCsv, store), "7,1.0,2.5,0.10000000149011612\n"
                                               "a,nan,inf,-inf\n"
                                               "\"a, b\",3.0\n"
                                               "\"5\",1.0\n"
                                               "\"say \"\"hi\"\"\",-0.0\n"
                                               "\" pad\",1.0000000150474662e30\n"
                                               "\"{x\",1.0000000116860974e-7\n"
                                               "\"1e3\",2.0\n"
                                               "\"\",2.0\n"
                                               "\"two\nlines\",2.0\n"
                                               "nan,2.0\n"
                                               "\"\xef\xbb\xbf"
                                               "bom\",2.0\n"
                                               "caf\xc3\xa9,\n"
                                               "-3,\n");
    EXPECT_EQ(write_text(Layout::kCsv, std::vector<Record<float>>{}), "");
    EXPECT_EQ(write_text(Layout::kCsv, std::vector<Record<float>>{sym<float>("caf\xe9", {1})}),
              "refused: record 1: the key is not UTF-8 text, which the file needs");
}

TEST(StoreDatasetWriter, WritesTheDocumentedLayoutOrRefusesWhatADatasetCannotHold) {
    const std::vector<Record<float>> store = {
        sym<float>("a", {1.0f, 0.5f}),
        num<float>(7, {std::numeric_limits<float>::quiet_NaN(), 1e30f}),
        sym<float>("q\"", {-2.0f, 0.0f}),
    };
    EXPECT_EQ(write_text(Layout::kDataset, store), "{\n"
                                                   "  \"cols\": 2,\n"
                                                   "  \"data\": {\n"
                                                   "    \"a\": [1.0, 0.5],\n"
                                                   "    \"7\": [\"NaN\", 1.0000000150474662e30],\n"
                                                   "    \"q\\\"\": [-2.0, 0.0]\n"
                                                   "  }\n"
                                                   "}\n");
    EXPECT_EQ(write_text(Layout::kDataset, std::vector<Record<float>>{}),
              "{\n  \"cols\": 0,\n  \"data\": {}\n}\n");
    const struct {
        std::vector<Record<float>> store;
        const char *refusal;
    } refused[] = {
        {{sym<float>("a", {1}), sym<float>("b", {1, 2})},
         "refused: record 2: 2 values where record 1 has 1, and a dataset's points all have "
         "\"cols\" values"},
        {{sym<float>("a", {1}), sym<float>("b", {2}), sym<float>("a", {3}), sym<float>("b", {4})},
         "refused: record 3: the id \"a\" is record 1's too, and a dataset's ids are unique"},
        {{sym<float>("x", {1}), sym<float>("7", {2}), num<float>(7, {3})},
         "refused: record 3: the id \"7\" is record 2's too, and a dataset's ids are unique"},
        {{sym<float>("caf\xe9", {1})},
         "refused: record 1: the key is not UTF-8 text, which the file needs"},
    };
    for (const auto &c : refused) {
        EXPECT_EQ(write_text(Layout::kDataset, c.store), c.refusal);
    }
}

// Stores of every kind of key and value, written and read back through the
// reader that tells the layouts apart, the text handed over in pieces of
// every size from one byte.
template <typename V>
void expect_round_trip(Layout layout, unsigned seed) {
    const std::vector<Record<V>> store = varied_store<V>(seed, 40, layout == Layout::kDataset);
    const std::string text = write_text(layout, store);
    const ReadResult<V> r = read_text<V>(text, seed);
    ASSERT_TRUE(r.ok) << r.fault.record << ": " << r.fault.text << "\n" << text;
    EXPECT_EQ(r.layout, layout);
    // A NaN keeps neither its sign nor its payload; every other value its bits.
    EXPECT_EQ(text_of(r.records), text_of(store));
}

TEST(StoreFileLayouts, CsvAndDatasetStoresReadBackBitForBit) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        expect_round_trip<float>(Layout::kCsv, seed);
        expect_round_trip<double>(Layout::kCsv, seed);
        expect_round_trip<float>(Layout::kDataset, seed);
        expect_round_trip<double>(Layout::kDataset, seed);
    }
}

// What other tools write: Python's csv module (quotes where needed, "\r\n"),
// numpy's savetxt ("%.18e"), hand-made files with blank lines, spaces and a
// byte order mark; datasets with their fields in any order.
TEST(StoreFileLayouts, ReadsWhatOtherToolsWrite) {
    const struct {
        const char *what, *text;
        Layout layout;
        const char *records;
    } cases[] = {
        {"Python's csv", "a,1.5,2\r\n\"b, c\",3,-4e2\r\n7,nan,inf\r\n", Layout::kCsv,
         "'a' 1.5 2\n'b, c' 3 -400\n7 nan inf\n"},
        {"numpy's savetxt", "3,1.000000000000000056e-01,-2.500000000000000000e+00\n", Layout::kCsv,
         "3 0.10000000149011612 -2.5\n"},
        {"blank lines, spaces, quoted values", "\xef\xbb\xbf\n  a , 1 ,\"2\" \n\n \nb,-0\n",
         Layout::kCsv, "'a' 1 2\n'b' -0\n"},
        {"records without values", "a,1\nb\nc,\n\"d\"\n", Layout::kCsv, "'a' 1\n'b'\n'c'\n'd'\n"},
        {"keys", "5,1\n\"5\",1\n+6,1\n-0,1\nx y,1\n\"two\nlines\",1\n\"q\"\"\",1\n", Layout::kCsv,
         "5 1\n'5' 1\n6 1\n0 1\n'x y' 1\n'two\nlines' 1\n'q\"' 1\n"},
        {"numbers past the range", "a,1e400,-1e400,1e-400,+1.5,Infinity,-INF,NaN\n", Layout::kCsv,
         "'a' inf -inf 0 1.5 inf -inf nan\n"},
        {"a dataset", "{\"data\": {\"x\": [1, 2], \"7\": [3, 4.5]}, \"cols\": 2}", Layout::kDataset,
         "'x' 1 2\n'7' 3 4.5\n"},
        {"a dataset with notes", "{\"cols\": 1, \"note\": {\"cols\": [1]}, \"data\": {}}",
         Layout::kDataset, ""},
        {"a dataset that names a format",
         "{\"cols\": 1, \"format\": \"x\", \"data\": {\"a\": [1]}}", Layout::kDataset, "'a' 1\n"},
        {"a dataset of values past the range", "{\"cols\": 2, \"data\": {\"a\": [1e400, -1e999]}}",
         Layout::kDataset, "'a' inf -inf\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t piece : {(size_t)1, (size_t)3, (size_t)1 << 20}) {
            const ReadResult<float> r = read_text<float>(c.text, piece);
            ASSERT_TRUE(r.ok) << r.fault.record << ": " << r.fault.text;
            EXPECT_EQ(r.layout, c.layout);
            EXPECT_EQ(text_of(r.records), c.records);
        }
    }
    // White space around a CSV field has no limit, past the field's own.
    const std::string blanks(3u << 20, ' ');
    const ReadResult<float> r = read_text<float>("a," + blanks + "1" + blanks + ",2\n", 4096);
    ASSERT_TRUE(r.ok) << r.fault.text;
    EXPECT_EQ(text_of(r.records), "'a' 1 2\n");
}

TEST(StoreFileLayouts, RefusesDamagedFilesNamingTheRecordAndTheFault) {
    const struct {
        std::string text;
        long record;
        const char *fault;
    } cases[] = {
        // CSV.
        {"a,1,x\n", 1, "value 2 is \"x\", not a number"},
        {"a,1,\"x\ny\"\n", 1, "value 2 is \"x?y\", not a number"}, // one line, printable
        {"a,1\nb,,2\n", 2, "value 1 is empty, not a number"},
        {"a,1,\n", 1, "value 2 is empty, not a number"},
        {"a,1\n\nb,1\nc,1 2\n", 3, "value 1 is \"1 2\", not a number (line 4)"},
        {"a,1\n\"b,1\n", 2, "a quoted field has no closing quote"},
        {"\"a\"b,1\n", 1, "a quoted field goes on after its closing quote"},
        {"1.5,1\n", 1, "the key 1.5 is not a whole number"},
        {"a,1\n,1\n", 2, "the key is empty"},
        {"99999999999999999999,1\n", 1, "the key is beyond the range of an int"},
        {"a\xff,1\n", 1, "the key is not UTF-8 text"},
        {std::string("\"a\0b\",1\n", 8), 1, "the key holds a NUL character"},
        {"a," + std::string(2u << 20, '1') + "\n", 1, "a field is longer than 1048576 bytes"},
        {"a," + std::string(1u << 20, '1') + std::string(8, ' ') + "2\n", 1,
         "a field is longer than 1048576 bytes"}, // past the limit, white space is no end
        // The dataset layout.
        {"{\"cols\": 2, \"data\": {\"a\": [1, 2], \"b\": [1]}}", 2,
         "the point holds 1 value, not \"cols\" 2"},
        {"{\"data\": {\"a\": [1, 2], \"b\": [1, 2, 3]}, \"cols\": 2}", 2,
         "the point holds 3 values, not \"cols\" 2"},
        {"{\"data\": {\"a\": [1]}, \"cols\": 2}", 1, "the point holds 1 value, not \"cols\" 2"},
        {"{\"data\": {\"a\": [1]}}", 0, "there is no \"cols\" field"},
        {"{\"cols\": 1}", 0, "there is no \"data\" field"},
        {"{\"cols\": -1, \"data\": {}}", 0, "\"cols\" is -1, not a number of values"},
        {"{\"cols\": 1.5, \"data\": {}}", 0, "\"cols\" is 1.5, not a whole number"},
        {"{\"cols\": 1e400, \"data\": {}}", 0, "\"cols\" is 1e400, not a whole number"},
        {"{\"cols\": 1" + std::string(400, '0') + ", \"data\": {}}", 0,
         "\"cols\" is 10000000000000000000000000000000000000000000..., not a number of values"},
        {std::string("{\"cols\": 0, \"data\": {}}\n") + '\0', 0,
         "not JSON: a NUL byte at line 2, column 1"},
        {"{\"cols\": \"2\", \"data\": {}}", 0, "\"cols\" is a string, not a whole number"},
        {"{\"cols\": [2], \"data\": {}}", 0, "\"cols\" is a list, not a whole number"},
        {"{\"cols\": 1, \"data\": []}", 0, "\"data\" is a list, not an object"},
        {"{\"cols\": 1, \"data\": 5}", 0, "\"data\" is a number, not an object"},
        {"{\"cols\": 1, \"cols\": 1}", 0, "the field \"cols\" comes twice"},
        {"{\"cols\": 1, \"data\": {\"a\": 5}}", 1, "\"values\" is a number, not a list"},
        {"{\"cols\": 1, \"data\": {\"a\": [1], \"b\": [\"x\"]}}", 2,
         "value 1 is the string \"x\", not a number"},
        {"{\"cols\": 1, \"data\": {\"a\": [1], \"b\": [1", 2, "not JSON: line 1, column"},
        // Neither: the JSON reader names them, as before there was CSV.
        {"keys a 2 a\n", 0, "not JSON: line 1, column 1"},
        {"[1, 2]", 0, "the file holds a list, not an object"},
        {"5", 0, "the file holds a number, not an object"},
        {"{}", 0, "there is no \"format\" field: not a vok.dist file"},
    };
    for (const auto &c : cases) {
        const ReadResult<float> r = read_text<float>(c.text, 7);
        EXPECT_FALSE(r.ok) << c.text.substr(0, 80);
        EXPECT_EQ(r.fault.record, c.record) << c.text.substr(0, 80);
        EXPECT_NE(std::string(r.fault.text).find(c.fault), std::string::npos)
            << c.text.substr(0, 80) << "\n  gave: " << r.fault.text << "\n  want: " << c.fault;
    }
}

// A source that fails, and each of the reader's blocks refused in turn: the
// read stops, says why and gives every block back.
TEST(StoreFileLayouts, StopsWhenTheSourceOrMemoryFails) {
    for (Layout layout : {Layout::kCsv, Layout::kDataset}) {
        const std::string text = write_text(layout, varied_store<float>(5, 30, true));
        TextSource failing{text, 0, 64, (long)text.size() / 2};
        auto take_all = [](const sf::Key &, const float *, long) -> const char * {
            return nullptr;
        };
        sf::Fault fault;
        Layout found;
        EXPECT_FALSE(
            (sf::read_any_layout<float, support::HostMemory>(failing, take_all, &fault, &found)));
        EXPECT_STREQ(fault.text, "the file could not be read to its end");

        const long base = support::live_blocks();
        long refused = 0;
        support::fail_each_allocation([&](long nth) {
            SCOPED_TRACE("allocation " + std::to_string(nth) + " failing");
            support::AllocationFault memory(nth);
            const ReadResult<float> r = read_text<float>(text);
            memory.pause();
            if (!memory.fired()) {
                EXPECT_TRUE(r.ok) << r.fault.text;
            } else {
                ++refused;
                EXPECT_FALSE(r.ok);
                EXPECT_TRUE(r.fault.out_of_memory);
                EXPECT_EQ(std::string(r.fault.text).rfind("out of memory", 0), 0u) << r.fault.text;
            }
            EXPECT_EQ(support::live_blocks(), base);
            return memory.attempts();
        });
        EXPECT_GT(refused, 1);
    }
}

} // namespace
