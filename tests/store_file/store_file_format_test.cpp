// The store file's writer and reader on their own, over plain arrays and
// the host's memory: the
// text of values and keys, stores written and read back bit for bit, and a
// table of damaged files, each refused with the record and the reason.
#include "allocation_fault.hpp"
#include "store_file/store_file_reader.h"
#include "store_file/store_file_writer.h"
#include "store_records.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

namespace sf = dist::store_file;
using store_records::ReadResult;
using store_records::Record;
using store_records::same_value;
using store_records::TextSource;
using store_records::varied_store;

template <typename V>
std::string write_text(const std::vector<Record<V>> &records) {
    std::string out;
    auto sink = [&out](const char *bytes, size_t n) {
        out.append(bytes, n);
        return true;
    };
    sf::Writer<decltype(sink)> writer(sink);
    const bool ok = writer.template write_store<V>(
        (long)records.size(),
        [&](long i) {
            const Record<V> &r = records[(size_t)i];
            return sf::Key{r.is_text, r.number, r.text.data(), r.text.size()};
        },
        [&](long i) { return (long)records[(size_t)i].values.size(); },
        [&](long i, long j) { return records[(size_t)i].values[(size_t)j]; });
    EXPECT_TRUE(ok);
    return out;
}

template <typename V>
ReadResult<V> read_text(const std::string &text, size_t piece = 1 << 20,
                        const char *refuse_at_3 = nullptr) {
    return store_records::read_text_with<V>(
        [](TextSource &source, auto &sink, sf::Fault *fault) {
            return sf::read_store_file<V, support::HostMemory>(source, sink, fault);
        },
        text, piece, refuse_at_3);
}

template <typename V>
void expect_same(const std::vector<Record<V>> &want, const std::vector<Record<V>> &got) {
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(want[i].is_text, got[i].is_text) << "record " << i;
        if (want[i].is_text) {
            EXPECT_EQ(want[i].text, got[i].text) << "record " << i;
        } else {
            EXPECT_EQ(want[i].number, got[i].number) << "record " << i;
        }
        ASSERT_EQ(want[i].values.size(), got[i].values.size()) << "record " << i;
        for (size_t j = 0; j < want[i].values.size(); ++j) {
            EXPECT_TRUE(same_value(want[i].values[j], got[i].values[j]))
                << "record " << i << " value " << j << ": " << want[i].values[j] << " read as "
                << got[i].values[j];
        }
    }
}

template <typename V>
std::string value_text(V v) {
    char buf[40];
    return std::string(buf, sf::format_value<V>(v, buf));
}

TEST(StoreFileWriter, ValuesAreTheShortestTextThatReadsBack) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float v;
        const char *text;
    } floats[] = {
        {1.0f, "1.0"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {-0.0f, "-0.0"},
        {0.33333334f, "0.33333334"},
        {16777216.0f, "16777216.0"},
        {1e30f, "1e30"},
        {1e-7f, "1e-7"},
        {1e-45f, "1e-45"}, // the smallest subnormal
        {3.4028235e38f, "3.4028235e38"},
        {std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
        {inf, "\"Infinity\""},
        {-inf, "\"-Infinity\""},
    };
    for (const auto &c : floats) {
        EXPECT_EQ(value_text(c.v), c.text);
    }
    EXPECT_EQ(value_text(0.1), "0.1");
    EXPECT_EQ(value_text(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(value_text(-1.7976931348623157e308), "-1.7976931348623157e308");
    EXPECT_EQ(value_text(5e-324), "5e-324");
}

TEST(StoreFileWriter, WritesTheDocumentedLayout) {
    const std::vector<Record<float>> store = {
        {false, -3, "", {1.0f, 0.5f}},
        {true, 0, "a \"b\"\\c\n\t\x01\x7f \xc3\xa9", {}},
        {true, 0, "none", {std::numeric_limits<float>::quiet_NaN()}},
    };
    EXPECT_EQ(write_text(store), "{\n"
                                 "  \"format\": \"vok.dist\",\n"
                                 "  \"version\": 1,\n"
                                 "  \"records\": [\n"
                                 "    {\"key\": -3, \"values\": [1.0, 0.5]},\n"
                                 "    {\"key\": \"a \\\"b\\\"\\\\c\\n\\t\\u0001\\u007f \xc3\xa9\", "
                                 "\"values\": []},\n"
                                 "    {\"key\": \"none\", \"values\": [\"NaN\"]}\n"
                                 "  ]\n"
                                 "}\n");
    EXPECT_EQ(write_text(std::vector<Record<float>>{}),
              "{\n  \"format\": \"vok.dist\",\n  \"version\": 1,\n  \"records\": []\n}\n");
}

TEST(StoreFileWriter, StopsAtAKeyThatIsNotUtf8AndAtAFailingOutput) {
    std::vector<Record<float>> store = {{true, 0, "ok", {1}}, {true, 0, "caf\xe9", {2}}};
    std::string out;
    auto sink = [&out](const char *b, size_t n) {
        out.append(b, n);
        return true;
    };
    sf::Writer<decltype(sink)> writer(sink);
    auto key = [&](long i) {
        return sf::Key{true, 0, store[(size_t)i].text.data(), store[(size_t)i].text.size()};
    };
    auto count = [&](long i) { return (long)store[(size_t)i].values.size(); };
    auto value = [&](long i, long j) { return store[(size_t)i].values[(size_t)j]; };
    EXPECT_FALSE(writer.write_store<float>(2, key, count, value));
    EXPECT_FALSE(writer.output_failed());
    EXPECT_EQ(writer.failed_record(), 2);

    // An output that takes the first block and refuses the next, with a
    // store big enough for several blocks.
    store.assign(2000, Record<float>{false, 7, "", std::vector<float>(8, 0.123456f)});
    int blocks = 0;
    auto refusing = [&blocks](const char *, size_t) { return ++blocks < 2; };
    sf::Writer<decltype(refusing)> failing(refusing);
    EXPECT_FALSE(failing.write_store<float>(2000, key, count, value));
    EXPECT_TRUE(failing.output_failed());
    EXPECT_EQ(blocks, 2);
}

// Stores of every kind of key and value, written and read back, with the
// text handed to the reader in pieces of every size from one byte.
TEST(StoreFileRoundTrip, FloatAndDoubleStoresReadBackBitForBit) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::vector<Record<float>> f = varied_store<float>(seed, 40);
        ReadResult<float> rf = read_text<float>(write_text(f), seed);
        ASSERT_TRUE(rf.ok) << rf.fault.text;
        expect_same(f, rf.records);

        const std::vector<Record<double>> d = varied_store<double>(seed, 40);
        ReadResult<double> rd = read_text<double>(write_text(d), seed * 7);
        ASSERT_TRUE(rd.ok) << rd.fault.text;
        expect_same(d, rd.records);
    }
}

TEST(StoreFileReader, TakesWhatTheFormatAllows) {
    const float inf = std::numeric_limits<float>::infinity();
    // Fields in any order, fields it does not know (nested too), integers
    // and exponents as values, numbers beyond a float's range.
    ReadResult<float> r = read_text<float>(
        "\xef\xbb\xbf { \"records\" : [ {\"values\": [1, -2, 3e2, 1e39, -1e39, 1e-50, 2.5E-1],"
        " \"note\": {\"a\": [[1], {\"b\": null}]}, \"key\": -9223372036854775808} ],"
        " \"written by\": \"hand\", \"version\": 1, \"format\": \"vok.dist\" }\n");
    ASSERT_TRUE(r.ok) << r.fault.text;
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_FALSE(r.records[0].is_text);
    EXPECT_EQ(r.records[0].number, std::numeric_limits<int64_t>::min());
    const std::vector<float> want = {1, -2, 300, inf, -inf, 0, 0.25f};
    EXPECT_EQ(r.records[0].values, want);

    ReadResult<float> empty =
        read_text<float>("{\"format\": \"vok.dist\", \"version\": 1, \"records\": []}");
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.records.empty());
}

const char *const kHead = "{\"format\": \"vok.dist\", \"version\": 1, \"records\": [";

std::string file_of(const std::string &records) {
    return kHead + records + "]}";
}

// Numbers beyond a double's range read as the infinity of their sign, in
// either width, and anywhere else are taken as their text would be: in a
// field the format skips, nothing; as a key, too large for an int.
TEST(StoreFileReader, NumbersBeyondADoubleAreInfinities) {
    const std::string digits401 = "9" + std::string(400, '0');
    const std::string values = "[1e400, -1e999, " + digits401 + ", -" + digits401 +
                               ", 1.7976931348623158e308, 1.7976931348623159e308, 1e-400]";
    const std::string text = "{\"format\": \"vok.dist\", \"version\": 1, \"big\": 1e400, "
                             "\"records\": [{\"key\": 1, \"note\": [-1e999], \"values\": " +
                             values + "}]}";
    const double dinf = std::numeric_limits<double>::infinity();
    ReadResult<double> d = read_text<double>(text);
    ASSERT_TRUE(d.ok) << d.fault.text;
    EXPECT_EQ(d.records[0].values,
              (std::vector<double>{dinf, -dinf, dinf, -dinf, std::numeric_limits<double>::max(),
                                   dinf, 0.0}));
    const float finf = std::numeric_limits<float>::infinity();
    for (size_t piece : {1, 3, 7, 100, 1 << 20}) {
        ReadResult<float> f = read_text<float>(text, piece);
        ASSERT_TRUE(f.ok) << f.fault.text;
        EXPECT_EQ(f.records[0].values,
                  (std::vector<float>{finf, -finf, finf, -finf, finf, finf, 0.0f}))
            << "pieces of " << piece;
    }

    const struct {
        std::string text;
        const char *fault;
    } refused[] = {
        {file_of("{\"key\": " + digits401 + ", \"values\": []}"),
         "the key is beyond the range of an int"},
        {file_of("{\"key\": -1e400, \"values\": []}"), "the key -1e400 is not a whole number"},
        {"{\"format\": \"vok.dist\", \"version\": " + digits401 + ", \"records\": []}",
         "version 90000000000000000000000000000000000000000000... is newer than this vok.dist "
         "reads (1)"},
    };
    for (const auto &c : refused) {
        ReadResult<float> r = read_text<float>(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_STREQ(r.fault.text, c.fault);
    }
}

// A NUL byte outside a string is not JSON, whatever came before it: a good
// file followed by a NUL and more is refused, where the parser alone would
// stop at the NUL and take the file. White space is no token: any amount of
// it is taken. A number is held whole to be judged: past 4096 bytes it is
// refused.
TEST(StoreFileReader, NulBytesWhiteSpaceAndLongNumbers) {
    const std::string good = file_of("{\"key\": 1, \"values\": [1, 2]}");
    const struct {
        std::string text;
        long record;
        const char *fault;
    } cases[] = {
        {good + std::string("\0", 1) + "garbage", 0, "not JSON: a NUL byte at line 1, column 80"},
        {good + "\n" + std::string("\0", 1), 0, "not JSON: a NUL byte at line 2, column 1"},
        {good.substr(0, 60) + std::string("\0", 1) + good.substr(60), 1,
         "not JSON: a NUL byte at line 1, column 61"},
        {file_of("{\"key\": 1, \"values\": [1" + std::string(5000, '0') + "]}"), 1,
         "a number is longer than 4096 bytes"},
    };
    // In pieces of every size around the places that matter: the reader
    // must not care where its blocks end.
    for (const auto &c : cases) {
        for (size_t piece : {1, 2, 3, 7, 16, 61, 1 << 20}) {
            ReadResult<float> r = read_text<float>(c.text, piece);
            EXPECT_FALSE(r.ok) << c.fault;
            EXPECT_EQ(r.fault.record, c.record) << c.fault << ", pieces of " << piece;
            EXPECT_STREQ(r.fault.text, c.fault) << "pieces of " << piece;
        }
    }
    // A NUL inside a string is the parser's to refuse, as any control byte.
    ReadResult<float> r =
        read_text<float>(file_of("{\"key\": \"a" + std::string("\0", 1) + "\", \"values\": []}"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(std::string(r.fault.text).find("control character U+0000"), std::string::npos)
        << r.fault.text;

    const std::string space((1u << 20) + 16, ' '); // past the longest string
    r = read_text<float>("{\"format\": \"vok.dist\"," + space + "\"version\": 1, \"records\": [" +
                         space + "{\"key\": \"a\", \"values\": [1," + space + "2]}]}" + space);
    ASSERT_TRUE(r.ok) << r.fault.text;
    EXPECT_EQ(r.records[0].values, (std::vector<float>{1, 2}));
}

TEST(StoreFileReader, RefusesDamagedFilesNamingTheRecordAndTheFault) {
    const std::string good = file_of("{\"key\": 1, \"values\": [1, 2]}, "
                                     "{\"key\": \"b\", \"values\": [3, 4]}");
    const struct {
        std::string text;
        long record;
        const char *fault;
    } cases[] = {
        {"", 0, "the file is empty"},
        {"not json", 0, "not JSON: line 1, column 2: syntax error"},
        {good.substr(0, good.size() - 12), 2, "not JSON: line 1, column"},
        {good + " x", 0, "not JSON: line 1, column"},
        {"[]", 0, "the file holds a list, not an object"},
        {"5", 0, "the file holds a number, not an object"},
        {"{\"format\": \"vok.coll\", \"version\": 1, \"records\": []}", 0,
         "the format is \"vok.coll\", not \"vok.dist\""},
        {"{\"format\": 1}", 0, "\"format\" is a number, not a string"},
        {"{\"version\": 1, \"records\": []}", 0, "there is no \"format\" field"},
        {"{\"format\": \"vok.dist\", \"version\": 2, \"records\": []}", 0,
         "version 2 is newer than this vok.dist reads (1)"},
        {"{\"format\": \"vok.dist\", \"version\": 0}", 0, "version 0 is not a version"},
        {"{\"format\": \"vok.dist\", \"version\": -1}", 0, "version -1 is not a version"},
        {"{\"format\": \"vok.dist\", \"version\": \"1\"}", 0,
         "\"version\" is a string, not a whole number"},
        {"{\"format\": \"vok.dist\", \"version\": 1.0}", 0,
         "\"version\" is a number with a fraction, not a whole number"},
        {"{\"format\": \"vok.dist\", \"records\": []}", 0, "there is no \"version\" field"},
        {"{\"format\": \"vok.dist\", \"version\": 1}", 0, "there is no \"records\" field"},
        {"{\"format\": \"vok.dist\", \"version\": 1, \"records\": {}}", 0,
         "\"records\" is an object, not a list"},
        {"{\"format\": \"vok.dist\", \"format\": \"vok.dist\"}", 0,
         "the field \"format\" comes twice"},
        {file_of("{\"key\": 1, \"values\": []}, 5"), 2, "the record is a number, not an object"},
        {file_of("[]"), 1, "the record is a list, not an object"},
        {file_of("{\"key\": 1, \"values\": []}, {\"key\": 1.5, \"values\": [1]}"), 2,
         "the key 1.5 is not a whole number"},
        {file_of("{\"key\": 2e3, \"values\": [1]}"), 1, "the key 2e3 is not a whole number"},
        {file_of("{\"key\": true, \"values\": [1]}"), 1,
         "the key is true or false, neither a whole number nor a string"},
        {file_of("{\"key\": null, \"values\": [1]}"), 1, "the key is null"},
        {file_of("{\"key\": [1], \"values\": [1]}"), 1, "the key is a list"},
        {file_of("{\"key\": 9223372036854775808, \"values\": [1]}"), 1,
         "the key is beyond the range of an int"},
        {file_of("{\"key\": \"a\\u0000b\", \"values\": [1]}"), 1, "the key holds a NUL"},
        {file_of("{\"key\": 1, \"key\": 2, \"values\": [1]}"), 1, "the field \"key\" comes twice"},
        {file_of("{\"key\": 1, \"values\": [1, \"abc\"]}"), 1,
         "value 2 is the string \"abc\", not a number"},
        {file_of("{\"key\": 1, \"values\": [\"nan\"]}"), 1, "value 1 is the string \"nan\""},
        {file_of("{\"key\": 1, \"values\": [1, 2, null]}"), 1, "value 3 is null, not a number"},
        {file_of("{\"key\": 1, \"values\": [[1]]}"), 1, "value 1 is a list, not a number"},
        {file_of("{\"key\": 1, \"values\": [{}]}"), 1, "value 1 is an object, not a number"},
        {file_of("{\"key\": 1, \"values\": 5}"), 1, "\"values\" is a number, not a list"},
        {file_of("{\"key\": 1}"), 1, "the record has no \"values\""},
        {file_of("{\"key\": 1, \"values\": []}, {\"values\": [1]}"), 2,
         "the record has no \"key\""},
        {file_of("{\"key\": \"\xff\", \"values\": []}"), 1, "not JSON: line 1, column"},
    };
    for (const auto &c : cases) {
        const ReadResult<float> r = read_text<float>(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.fault.record, c.record) << c.text;
        EXPECT_NE(std::string(r.fault.text).find(c.fault), std::string::npos)
            << c.text << "\n  gave: " << r.fault.text << "\n  want: " << c.fault;
    }
}

TEST(StoreFileReader, BoundsNestingAndTokensWithoutExhaustingAnything) {
    // 10 MB of nesting in a field it would skip: refused at the limit, long
    // before the end, without a frame per level.
    const std::string deep(10u << 20, '[');
    ReadResult<float> r = read_text<float>(file_of("{\"key\": 1, \"values\": [], \"x\": " + deep));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault.record, 1);
    EXPECT_STREQ(r.fault.text, "nested deeper than 64 levels");
    r = read_text<float>("{\"x\": " + deep);
    EXPECT_EQ(r.fault.record, 0);
    EXPECT_STREQ(r.fault.text, "nested deeper than 64 levels");

    // A key of 2 MB: refused once it passes the cap.
    r = read_text<float>(file_of("{\"key\": \"" + std::string(2u << 20, 'k') + "\"}"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault.record, 1);
    EXPECT_STREQ(r.fault.text, "a string is longer than 1048576 bytes");
}

TEST(StoreFileReader, StopsWhenTheSourceTheSinkOrMemoryFails) {
    const std::string text = write_text(varied_store<float>(3, 10));

    TextSource failing{text, 0, 64, (long)text.size() / 2};
    auto take_all = [](const sf::Key &, const float *, long) -> const char * { return nullptr; };
    sf::Fault fault;
    EXPECT_FALSE((sf::read_store_file<float, support::HostMemory>(failing, take_all, &fault)));
    EXPECT_EQ(fault.record, 0);
    EXPECT_STREQ(fault.text, "the file could not be read to its end");

    ReadResult<float> r = read_text<float>(text, 1 << 20, "no room for it");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault.record, 3);
    EXPECT_STREQ(r.fault.text, "no room for it");

    // The blocks that hold one record at a time, each refused in turn: the
    // read stops, says why and gives every block back.
    const long base = support::live_blocks();
    long refused = 0;
    support::fail_each_allocation([&](long nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " failing");
        support::AllocationFault memory(nth);
        r = read_text<float>(text);
        memory.pause();
        if (!memory.fired()) {
            EXPECT_TRUE(r.ok) << r.fault.text;
        } else {
            ++refused;
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.fault.out_of_memory);
            EXPECT_GT(r.fault.record, 0);
            EXPECT_STREQ(r.fault.text, "out of memory");
        }
        EXPECT_EQ(support::live_blocks(), base);
        return memory.attempts();
    });
    EXPECT_GT(refused, 1);
}

} // namespace
