// vok.dist's "write" and "read" through the host: stores of every kind
// written, cleared and read back answer every input as before; damaged files
// and failing writes each give one error and lose nothing; names resolve as
// the host's file calls say. Every test works in a scratch folder of its own,
// and runs twice: with the host's rename replacing a file of the new name,
// and refusing to, as the SDK allows and Windows does.
#include "dist_fixture.hpp"
#include "file_reason.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using dist_test::DistBox;
using dist_test::long_atom;
using dist_test::sym_atom;
using support::float_atom;

std::string read_file(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const fs::path &p, const std::string &text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

std::string listing(const fs::path &dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry &e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string &n : names) {
        out += (out.empty() ? "" : " ") + n;
    }
    return out;
}

unsigned mode_of(const fs::path &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? (unsigned)(st.st_mode & 07777) : 01000000;
}

class DistFile : public DistBox, public ::testing::WithParamInterface<bool> {
  protected:
    fs::path dir;

    void SetUp() override {
        DistBox::SetUp();
        const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(t->test_suite_name()) + "." + t->name();
        std::replace(name.begin(), name.end(), '/', '.');
        dir = fs::path(STORE_FILE_SCRATCH) / name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The box is made in this folder, as a box of a patch saved there.
        host::set_file_default_folder(dir.string());
        host_file_rename_refuses(GetParam());
    }
    void TearDown() override {
        host_file_fail_nth_write(0, 0);
        host_file_fail_nth_call(0, 0, 0);
        host_file_rename_refuses(0);
        DistBox::TearDown();
        host::set_file_default_folder("");
        host::set_file_search_path({});
    }

    // A message with a symbol argument, as "write FILE" arrives.
    void message(const char *selector, const std::string &arg) {
        t_atom a = sym_atom(arg.c_str());
        host_object_deliver(box, 0, gensym(selector), 1, &a);
    }
    // A keyed list with any key and values, at the right inlet.
    void keyed(const t_atom &key, const std::vector<t_atom> &values) {
        if (key.a_type == A_SYM) {
            host_object_deliver(box, 1, key.a_w.w_sym, (long)values.size(),
                                const_cast<t_atom *>(values.data()));
            return;
        }
        std::vector<t_atom> list{key};
        list.insert(list.end(), values.begin(), values.end());
        host_object_deliver(box, 1, gensym("list"), (long)list.size(), list.data());
    }

    // What the box answers: the keys, then for each mode every input's values
    // and closest key, as text (NaN as "nan" whatever its sign).
    std::string answers() {
        static const char *const inputs[] = {"1 2 3", "0.5 -1", "3 3 3 3 3 3", "0", "1e-3 7 2"};
        std::string out = keys() + "\n";
        for (int mode = 0; mode < 5; ++mode) {
            send(0, "mode " + std::to_string(mode));
            for (const char *input : inputs) {
                Match m = match(input);
                out += std::to_string(mode) + " " + input + ":";
                for (double v : m.values) {
                    out += std::isnan(v) ? " nan" : " " + std::to_string(v);
                }
                out += " -> " +
                       (m.sent ? support::typed_atom_text(m.key) : std::string("nothing")) + "\n";
            }
        }
        send(0, "mode 0");
        clear();
        return out;
    }
    long items() {
        clear();
        send(0, "dump");
        long n = -1;
        if (posted.lines.size() == 1 && !posted.lines[0].is_error) {
            std::sscanf(posted.lines[0].text.c_str(), "Number of items: %ld", &n);
        }
        clear();
        return n;
    }
};

// Stores of every kind of key and value: written, cleared and read back,
// they give the same answers to every input in every mode and the same keys,
// and so does a new box that reads the file.
TEST_P(DistFile, WriteClearReadGivesTheSameAnswers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char *what;
        bool append;
        std::vector<std::pair<t_atom, std::vector<t_atom>>> records;
    } stores[] = {
        {"int keys",
         false,
         {{long_atom(1), {long_atom(1), long_atom(2), long_atom(3)}},
          {long_atom(-7), {float_atom(0.1), float_atom(-2.5), float_atom(3)}},
          {long_atom((t_atom_long)1 << 40), {float_atom(1e30), float_atom(1e-30)}},
          {long_atom(0), {float_atom(-0.0)}}}},
        {"symbol keys",
         false,
         {{sym_atom("a b"), {long_atom(1), long_atom(2)}},
          {sym_atom("say \"hi\" \\ back"), {long_atom(2), long_atom(1)}},
          {sym_atom("caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"), {long_atom(0), long_atom(5)}},
          {sym_atom("none"), {long_atom(3), long_atom(3)}},
          {sym_atom("5"), {long_atom(5), long_atom(5)}},
          {sym_atom("-1.5"), {float_atom(-1.5)}},
          {sym_atom("tab\tand\nline"), {long_atom(9)}}}},
        {"values that are not numbers, and infinities",
         false,
         {{sym_atom("n"), {float_atom(nan), long_atom(1), float_atom(2)}},
          {sym_atom("i"), {float_atom(inf), float_atom(-inf), float_atom(1)}},
          {sym_atom("s"), {float_atom(1e-45), float_atom(3.4028235e38)}},
          {long_atom(2), {long_atom(1), long_atom(2), long_atom(3)}}}},
        {"duplicate keys stored with append",
         true,
         {{sym_atom("a"), {long_atom(1), long_atom(2)}},
          {sym_atom("a"), {long_atom(1), long_atom(2)}},
          {long_atom(3), {long_atom(4)}},
          {sym_atom("a"), {long_atom(0), long_atom(9)}},
          {long_atom(3), {long_atom(4)}}}},
        {"lists of different lengths",
         false,
         {{sym_atom("one"), {long_atom(1)}},
          {sym_atom("six"),
           {long_atom(1), long_atom(2), long_atom(3), long_atom(4), long_atom(5), long_atom(6)}},
          {long_atom(8), {}},
          {sym_atom("two"), {float_atom(0.5), float_atom(-1)}}}},
    };
    for (const auto &s : stores) {
        SCOPED_TRACE(s.what);
        ASSERT_NE(make(s.append ? "@append 1" : ""), nullptr);
        for (const auto &r : s.records) {
            keyed(r.first, r.second);
        }
        const std::string before = answers();
        const long count = items();
        ASSERT_EQ(count, (long)s.records.size());

        message("write", "store.json");
        send(0, "clear");
        EXPECT_EQ(keys(), "-");
        clear();
        message("read", "store.json");
        EXPECT_EQ(console(), "");
        // The key list once, as after storing with quiet off.
        const std::string sent = key_lists();
        EXPECT_EQ(sent, keys() + "\n");
        EXPECT_EQ(answers(), before);
        EXPECT_EQ(items(), count);

        ASSERT_NE(make(), nullptr);
        message("read", "store.json");
        EXPECT_EQ(answers(), before);
    }
}

// With append off again, a key stored twice by the file has its first
// record's values replaced, as for records stored one by one.
TEST_P(DistFile, ReadRecordsAreStoredAsWithAppendOn) {
    write_file(dir / "twice.json",
               "{\"format\": \"vok.dist\", \"version\": 1, \"records\": ["
               "{\"key\": \"a\", \"values\": [1]}, {\"key\": \"a\", \"values\": [2]},"
               "{\"key\": 4, \"values\": [3]}]}");
    ASSERT_NE(make(), nullptr);
    store("old 1 1 1");
    clear();
    message("read", "twice.json");
    EXPECT_EQ(key_lists(), "[2] keys 'a' 'a' 4\n");
    store("a 10");
    EXPECT_EQ(match("10").values, (std::vector<double>{0.0, 8.0, 7.0}));

    // quiet on: nothing goes out; an empty file empties the store.
    write_file(dir / "empty.json", "{\"format\": \"vok.dist\", \"version\": 1, \"records\": []}");
    send(0, "quiet 1");
    clear();
    message("read", "empty.json");
    EXPECT_TRUE(log.sent.empty());
    EXPECT_EQ(console(), "");
    EXPECT_EQ(items(), 0);
    message("read", "twice.json");
    EXPECT_TRUE(log.sent.empty());
    EXPECT_EQ(items(), 3);
}

TEST_P(DistFile, WritesTheFormatWithFloatAtomsAtTheirShortest) {
    ASSERT_NE(make(), nullptr);
    store("5 0.1 2 -3.5; \"a b\" 1e-3");
    message("write", "s.json");
    EXPECT_EQ(console(), "");
    EXPECT_EQ(read_file(dir / "s.json"), "{\n"
                                         "  \"format\": \"vok.dist\",\n"
                                         "  \"version\": 1,\n"
                                         "  \"records\": [\n"
                                         "    {\"key\": 5, \"values\": [0.1, 2.0, -3.5]},\n"
                                         "    {\"key\": \"a b\", \"values\": [0.001]}\n"
                                         "  ]\n"
                                         "}\n");
    // Only the file: the one beside it that the write went through is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// Each damaged file gives one error naming the file, the record and what is
// wrong, and leaves the store and its answers as they were.
TEST_P(DistFile, DamagedFilesLeaveTheStoreAsItWas) {
    const std::string head = "{\"format\": \"vok.dist\", \"version\": 1, \"records\": [";
    const std::string good = head + "{\"key\": 1, \"values\": [1, 2]}, {\"key\": \"b\", "
                                    "\"values\": [3, 4]}]}";
    const struct {
        const char *name;
        std::string text;
        const char *error;
    } cases[] = {
        {"truncated.json", good.substr(0, good.size() - 10),
         "read truncated.json: record 2: not JSON: line 1, column"},
        {"text.json", "keys a b c\n", "read text.json: not JSON: line 1, column 1: syntax error"},
        {"other.json", "{\"format\": \"vok.fund\", \"version\": 1, \"records\": []}",
         "read other.json: the format is \"vok.fund\", not \"vok.dist\""},
        {"newer.json", "{\"format\": \"vok.dist\", \"version\": 2, \"records\": []}",
         "read newer.json: version 2 is newer than this vok.dist reads (1)"},
        {"float-key.json", head + "{\"key\": 1, \"values\": [1]}, {\"key\": 2.5, \"values\": []}]}",
         "read float-key.json: record 2: the key 2.5 is not a whole number"},
        {"string-value.json", head + "{\"key\": 1, \"values\": [1, \"2\"]}]}",
         "read string-value.json: record 1: value 2 is the string \"2\", not a number"},
        {"no-values.json", head + "{\"key\": 1, \"values\": [1]}, {\"key\": 2}]}",
         "read no-values.json: record 2: the record has no \"values\""},
        {"nul.json", good + std::string("\0", 1) + "and more",
         "read nul.json: not JSON: a NUL byte at line 1, column 112"},
        {"nested.json",
         head + "{\"key\": 1, \"values\": [1], \"x\": " + std::string(10u << 20, '[') + "]}",
         "read nested.json: record 1: nested deeper than 64 levels"},
    };
    ASSERT_NE(make(), nullptr);
    store("a 1 2 3; 7 0 0 1");
    const std::string before = answers();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / c.name, c.text);
        clear();
        message("read", c.name);
        EXPECT_TRUE(log.sent.empty());
        ASSERT_EQ(posted.lines.size(), 1u) << console();
        EXPECT_TRUE(posted.lines[0].is_error) << console();
        EXPECT_EQ(posted.lines[0].text.rfind(c.error, 0), 0u) << console();
        EXPECT_EQ(answers(), before);
    }
}

TEST_P(DistFile, NamesResolveFromTheBoxFolderThenTheSearchPath) {
    ASSERT_NE(make(), nullptr);
    store("a 1 2");
    // A name alone and a relative path go beside the box, even once the
    // default folder has moved on; an absolute path as it stands.
    fs::create_directories(dir / "sub");
    fs::create_directories(dir / "elsewhere");
    host::set_file_default_folder((dir / "elsewhere").string());
    message("write", "alone.json");
    message("write", "sub/deeper.json");
    message("write", (dir / "elsewhere" / "absolute.json").string());
    EXPECT_EQ(console(), "");
    EXPECT_TRUE(fs::is_regular_file(dir / "alone.json"));
    EXPECT_TRUE(fs::is_regular_file(dir / "sub" / "deeper.json"));
    EXPECT_TRUE(fs::is_regular_file(dir / "elsewhere" / "absolute.json"));

    // Read: beside the box, then the default folder, then the search path.
    fs::create_directories(dir / "found");
    fs::rename(dir / "alone.json", dir / "found" / "searched.json");
    host::set_file_search_path({(dir / "found").string()});
    host::set_file_default_folder(dir.string());
    ASSERT_NE(make(), nullptr);
    host::set_file_default_folder((dir / "elsewhere").string());
    for (const char *name : {"sub/deeper.json", "absolute.json", "searched.json"}) {
        clear();
        message("read", name);
        EXPECT_EQ(console(), "") << name;
        EXPECT_EQ(key_lists(), "[2] keys 'a'\n") << name;
        send(0, "clear");
    }
    clear();
    message("read", "missing.json");
    EXPECT_EQ(console(), "error: read missing.json: no such file\n");
}

TEST_P(DistFile, RefusesArgumentsThatAreNoFileName) {
    ASSERT_NE(make(), nullptr);
    store("a 1");
    for (const char *text : {"write 5", "read 1.5", "write a b c", "read a 1"}) {
        clear();
        send(0, text);
        const std::string selector = std::string(text).substr(0, std::string(text).find(' '));
        EXPECT_EQ(console(), "error: " + selector +
                                 " takes one file name (text in quotes for a name like a "
                                 "number)\n");
    }
    // A second word is the format.
    for (const char *text : {"write a b", "write a 5"}) {
        clear();
        send(0, text);
        EXPECT_EQ(console(),
                  std::string("error: write a: the format is vok, csv or dataset, not ") +
                      (text[8] == 'b' ? "b" : "a number") + "\n");
    }
    // Without a name the host's dialog would ask; this host has none.
    for (const char *text : {"write", "read"}) {
        clear();
        send(0, text);
        EXPECT_EQ(console(),
                  "error: no file named, and this host has no file dialog to choose one\n");
        EXPECT_TRUE(log.sent.empty());
    }
    EXPECT_EQ(keys(), "[2] keys 'a'");
}

// A write that cannot be made, or fails on its way, says why once and leaves
// the file that was there whole, with nothing left beside it.
TEST_P(DistFile, FailingWritesKeepTheOldFileWhole) {
    ASSERT_NE(make(), nullptr);
    // Enough records for the file to go out in several blocks.
    for (int i = 0; i < 600; ++i) {
        store("r" + std::to_string(i) + " 0.125 1 2 3 4 5 6 7 8 9 10");
    }
    const std::string old = "the old file\n";
    write_file(dir / "s.json", old);
    fs::create_directories(dir / "folder.json");
    const struct {
        const char *what;
        long failing_write; // 0: none injected
        std::string name;
        std::string error;
    } cases[] = {
        {"no such folder", 0, "nodir/s.json",
         "write nodir/s.json: no folder to write it in (No such file or directory)"},
        {"a folder that cannot be written", 0, "/sys/vok-dist-store.json",
         "write /sys/vok-dist-store.json: cannot make a file in its folder (Permission denied)"},
        {"a folder in the way", 0, "folder.json",
         "write folder.json: it is a folder; nothing was written"},
        {"disk full at the first block", 1, "s.json",
         "write s.json: No space left on device; the file is left as it was"},
        {"disk full midway", 3, "s.json",
         "write s.json: No space left on device; the file is left as it was"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        host_file_fail_nth_write(c.failing_write, ENOSPC);
        message("write", c.name);
        host_file_fail_nth_write(0, 0);
        EXPECT_EQ(console(), "error: " + c.error + "\n");
        EXPECT_EQ(read_file(dir / "s.json"), old);
        EXPECT_TRUE(fs::is_directory(dir / "folder.json"));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    }

    // A folder whose permissions refuse the write, for a user they bind.
    if (geteuid() != 0) {
        fs::create_directories(dir / "locked");
        write_file(dir / "locked" / "s.json", old);
        chmod((dir / "locked").c_str(), 0555);
        clear();
        message("write", "locked/s.json");
        chmod((dir / "locked").c_str(), 0755);
        EXPECT_EQ(console(), "error: write locked/s.json: cannot make a file in its folder "
                             "(Permission denied)\n");
        EXPECT_EQ(read_file(dir / "locked" / "s.json"), old);
    }

    // A key the file cannot hold stops the write before the file is touched.
    clear();
    store("caf\xe9 1");
    message("write", "s.json");
    EXPECT_EQ(console(), "error: write s.json: record 601: the key is not UTF-8 text, which "
                         "the file needs; nothing was written\n");
    EXPECT_EQ(read_file(dir / "s.json"), old);
}

// Every allocation of a read and a write failing in turn: each either works
// or says so once and leaves the store (or the file) as it was, and nothing
// leaks once the box is gone.
TEST_P(DistFile, MemoryFaultsLoseNothing) {
    const long base = support::live_blocks();
    ASSERT_NE(make(), nullptr);
    store("a 1 2; b 3 4; 5 6 7");
    message("write", "abc.json");
    const std::string abc = answers(), abc_file = read_file(dir / "abc.json");
    send(0, "clear");
    store("c 9");
    message("write", "c.json");
    const std::string c = answers(), c_file = read_file(dir / "c.json");

    // read: the store is the file's or, with one error, the one before.
    long failures = 0;
    each_allocation([&](long nth) {
        SCOPED_TRACE("read, allocation " + std::to_string(nth) + " failing");
        send(0, "clear");
        store("c 9");
        clear();
        const bool failed = fail_at(nth, [&] { message("read", "abc.json"); });
        const std::string errors = console();
        if (!failed) {
            EXPECT_EQ(errors, "");
            EXPECT_EQ(answers(), abc);
            return;
        }
        ++failures;
        EXPECT_LE(posted.lines.size(), 1u) << errors;
        EXPECT_EQ(answers(), errors.empty() ? abc : c);
    });
    EXPECT_GT(failures, 3);

    // write: the file is the new one or, with one error, the old one.
    send(0, "clear");
    store("c 9");
    failures = 0;
    each_allocation([&](long nth) {
        SCOPED_TRACE("write, allocation " + std::to_string(nth) + " failing");
        write_file(dir / "s.json", abc_file);
        clear();
        const bool failed = fail_at(nth, [&] { message("write", "s.json"); });
        const std::string errors = console();
        if (!failed) {
            EXPECT_EQ(errors, "");
            EXPECT_EQ(read_file(dir / "s.json"), c_file);
            return;
        }
        ++failures;
        EXPECT_EQ(posted.lines.size(), 1u) << errors;
        EXPECT_EQ(read_file(dir / "s.json"), errors.empty() ? c_file : abc_file);
    });
    EXPECT_GT(failures, 0);

    object_free(box);
    box = nullptr;
    EXPECT_EQ(support::live_blocks(), base);
}

// ------------------------------------------------------------ other layouts

// "write FILE FORMAT", or a name ending in .csv: the layout asked for, and a
// read that tells it by content gives a store that answers every input as
// before. Dataset ids are symbols, so that store's keys are symbols.
TEST_P(DistFile, CsvAndDatasetFilesReadBackAsTheStoreWas) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<t_atom, std::vector<t_atom>>> any = {
        {long_atom(-7), {float_atom(0.1), float_atom(-2.5), float_atom(1e30)}},
        {sym_atom("a, \"b\""), {long_atom(1)}},
        {sym_atom("5"), {float_atom(nan), float_atom(inf), float_atom(-inf)}},
        {long_atom(3), {}},
        {sym_atom("caf\xc3\xa9"), {float_atom(1e-45), float_atom(-0.0)}}};
    const std::vector<std::pair<t_atom, std::vector<t_atom>>> points = {
        {sym_atom("a b"), {float_atom(0.1), float_atom(nan)}},
        {sym_atom("7"), {float_atom(inf), long_atom(2)}},
        {sym_atom("q\"uote"), {long_atom(0), float_atom(-1e-30)}}};
    const struct {
        const char *write, *file;
        const std::vector<std::pair<t_atom, std::vector<t_atom>>> &records;
        const char *starts; // the file's first bytes
    } cases[] = {
        {"write s.csv", "s.csv", any,
         sizeof(t_atom_float) == 4 ? "-7,0.10000000149011612,-2.5," : "-7,0.1,-2.5,"},
        {"write S.CSV", "S.CSV", any, "-7,"},
        {"write s.txt csv", "s.txt", any, "-7,"},
        {"write s.csv vok", "s.csv", any, "{\n  \"format\": \"vok.dist\""},
        {"write d.json dataset", "d.json", points, "{\n  \"cols\": 2,"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.write);
        ASSERT_NE(make("@append 1"), nullptr);
        for (const auto &r : c.records) {
            keyed(r.first, r.second);
        }
        const std::string before = answers();
        send(0, c.write);
        EXPECT_EQ(console(), "");
        EXPECT_EQ(read_file(dir / c.file).rfind(c.starts, 0), 0u) << read_file(dir / c.file);
        send(0, "clear");
        clear();
        message("read", c.file);
        EXPECT_EQ(console(), "");
        EXPECT_EQ(answers(), before);
    }
}

// A damaged file of another layout changes nothing either, with one error;
// a store a dataset cannot hold is not written, and the old file stays.
TEST_P(DistFile, OtherLayoutsLoseNothingEither) {
    ASSERT_NE(make(), nullptr);
    store("a 1 2 3; 7 0 0 1");
    const std::string before = answers();
    const struct {
        const char *name, *text, *error;
    } damaged[] = {
        {"bad.csv", "a,1\nb,x\n", "read bad.csv: record 2: value 1 is \"x\", not a number"},
        {"cut.csv", "a,1\n\"b,2\n", "read cut.csv: record 2: a quoted field has no closing quote"},
        {"bad.json", "{\"cols\": 2, \"data\": {\"a\": [1]}}",
         "read bad.json: record 1: the point holds 1 value, not \"cols\" 2"},
    };
    for (const auto &c : damaged) {
        SCOPED_TRACE(c.name);
        write_file(dir / c.name, c.text);
        clear();
        message("read", c.name);
        EXPECT_TRUE(log.sent.empty());
        EXPECT_EQ(console(), std::string("error: ") + c.error + "\n");
        EXPECT_EQ(answers(), before);
    }
    store("b 1 2");
    write_file(dir / "d.json", "the old file\n");
    clear();
    send(0, "write d.json dataset");
    EXPECT_EQ(console(), "error: write d.json: record 3: 2 values where record 1 has 3, and a "
                         "dataset's points all have \"cols\" values; nothing was written\n");
    EXPECT_EQ(read_file(dir / "d.json"), "the old file\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4);
}

// The fixed name a write once went through, and the one it moves an old file
// to, each planted as a link to a file of the user's: the write follows
// neither, makes FILE a file of its own and leaves the planted names alone.
TEST_P(DistFile, AWriteFollowsNoLinkPlantedBesideFile) {
    ASSERT_NE(make(), nullptr);
    store("a 1 2");
    write_file(dir / "precious.txt", "the user's own\n");
    fs::create_symlink(dir / "precious.txt", dir / "s.json.writing");
    fs::create_symlink(dir / "precious.txt", dir / "s.json.old");
    for (const char *what : {"a new file", "over the file"}) {
        SCOPED_TRACE(what);
        clear();
        message("write", "s.json");
        EXPECT_EQ(console(), "");
        EXPECT_EQ(read_file(dir / "precious.txt"), "the user's own\n");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "s.json")));
        EXPECT_NE(read_file(dir / "s.json").find("{\"key\": \"a\", \"values\": [1.0, 2.0]}"),
                  std::string::npos);
        EXPECT_EQ(listing(dir), "precious.txt s.json s.json.old s.json.writing");
        EXPECT_TRUE(fs::is_symlink(dir / "s.json.writing"));
    }
}

// What stands under FILE decides how it is replaced: its permission bits
// stay, a link is written through and stays a link, and a file its owner may
// not write, a link to nothing or anything but a file is refused with one
// error and left as it was.
TEST_P(DistFile, WhatFileIsDecidesTheWrite) {
    ASSERT_NE(make(), nullptr);
    store("a 1 2");
    const std::string old = "the old store\n";
    auto old_at = [&](const fs::path &p, unsigned mode) {
        write_file(p, old);
        chmod(p.c_str(), mode);
    };
    const struct {
        const char *what;
        std::function<void(const fs::path &)> make; // FILE is here/s.json
        const char *error;                          // "" when written
        const char *written;                        // the file that gets the store
        unsigned mode;                              // its mode after
    } cases[] = {
        {"mode 600", [&](const fs::path &d) { old_at(d / "s.json", 0600); }, "", "s.json", 0600},
        {"mode 640", [&](const fs::path &d) { old_at(d / "s.json", 0640); }, "", "s.json", 0640},
        {"a link, written through",
         [&](const fs::path &d) {
             fs::create_directories(d / "real");
             old_at(d / "real" / "t.json", 0604);
             fs::create_symlink(fs::path("real") / "t.json", d / "s.json");
         },
         "", "real/t.json", 0604},
        {"read-only", [&](const fs::path &d) { old_at(d / "s.json", 0444); },
         "the file is read-only; it is left as it was", "", 0444},
        {"a link to a read-only file",
         [&](const fs::path &d) {
             old_at(d / "t.json", 0400);
             fs::create_symlink(d / "t.json", d / "s.json");
         },
         "the file is read-only; it is left as it was", "", 0400},
        {"a link to nothing",
         [&](const fs::path &d) { fs::create_symlink(d / "gone.json", d / "s.json"); },
         "it is a link that leads to no file; nothing was written", "", 0},
        {"a FIFO", [&](const fs::path &d) { ASSERT_EQ(mkfifo((d / "s.json").c_str(), 0644), 0); },
         "it is not a regular file; nothing was written", "", 0},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sub = std::to_string(++n);
        const fs::path here = dir / sub;
        fs::create_directories(here);
        c.make(here);
        const std::string before = listing(here);
        clear();
        message("write", sub + "/s.json");
        if (*c.error) {
            EXPECT_EQ(console(), "error: write " + sub + "/s.json: " + c.error + "\n");
            EXPECT_EQ(listing(here), before);
            if (fs::is_regular_file(here / "s.json")) {
                EXPECT_EQ(read_file(here / "s.json"), old);
                EXPECT_EQ(mode_of(here / "s.json"), c.mode);
            }
            continue;
        }
        EXPECT_EQ(console(), "");
        EXPECT_EQ(listing(here), before);
        EXPECT_NE(read_file(here / c.written).find("\"a\""), std::string::npos);
        EXPECT_EQ(mode_of(here / c.written), c.mode);
        EXPECT_EQ(fs::is_symlink(here / "s.json"), std::string(c.written) != "s.json");
    }
}

// Each call of a write that changes files failing in turn (the file made,
// each block written, the close, each rename, the removal): either the new
// file is in place or, with one error, the old one is, byte for byte; when
// only the old file's removal failed the error says where it stays. With
// every call failing from one on, the old file is still kept: in place, or
// where the one error says.
TEST_P(DistFile, EveryFailingFileCallKeepsTheOldFileWhole) {
    ASSERT_NE(make(), nullptr);
    for (int i = 0; i < 400; ++i) {
        store("r" + std::to_string(i) + " 0.125 1 2 3 4 5 6 7 8 9 10");
    }
    const std::string old = "the old file\n";
    write_file(dir / "s.json", old);
    const long before = host_file_calls();
    message("write", "s.json");
    const long calls = host_file_calls() - before;
    ASSERT_EQ(console(), "");
    const std::string fresh = read_file(dir / "s.json");
    ASSERT_NE(fresh, old);
    // A second write over the first, by the same calls.
    message("write", "s.json");
    ASSERT_EQ(console(), "");
    EXPECT_EQ(read_file(dir / "s.json"), fresh);
    EXPECT_EQ(listing(dir), "s.json");
    EXPECT_GE(calls, GetParam() ? 8 : 5);

    // The name of a file the error says the old one stays as, or "".
    auto kept_as = [](const std::string &error) {
        for (const char *words : {"stays beside it as ", "it is kept as "}) {
            const size_t at = error.find(words);
            if (at != std::string::npos) {
                const size_t from = at + std::strlen(words);
                return error.substr(from, error.find_first_of(" \n", from) - from);
            }
        }
        return std::string();
    };
    for (int persistent = 0; persistent < 2; ++persistent) {
        for (long n = 1; n <= calls; ++n) {
            SCOPED_TRACE("call " + std::to_string(n) + (persistent ? " and every one after" : "") +
                         " failing");
            fs::remove_all(dir);
            fs::create_directories(dir);
            write_file(dir / "s.json", old);
            clear();
            host_file_fail_nth_call(n, EIO, persistent);
            message("write", "s.json");
            host_file_fail_nth_call(0, 0, 0);
            const std::string errors = console();
            const std::string aside = kept_as(errors);
            if (errors.empty()) {
                EXPECT_EQ(read_file(dir / "s.json"), fresh);
                EXPECT_EQ(listing(dir), "s.json");
                continue;
            }
            EXPECT_EQ(posted.lines.size(), 1u) << errors;
            EXPECT_NE(errors.find("Input/output error"), std::string::npos) << errors;
            if (aside.empty()) {
                EXPECT_EQ(read_file(dir / "s.json"), old) << errors;
            } else {
                EXPECT_EQ(read_file(dir / aside), old) << errors;
            }
            if (errors.find("written, but") != std::string::npos) {
                EXPECT_EQ(read_file(dir / "s.json"), fresh);
            }
            if (!persistent) {
                // Nothing left beside it but what the error names.
                EXPECT_EQ(listing(dir), aside.empty() ? "s.json" : "s.json " + aside) << errors;
            }
        }
    }
}

// A name that the host finds no file under says what stands there instead.
TEST_P(DistFile, ReadSaysWhatStandsWhereNoFileIs) {
    ASSERT_NE(make(), nullptr);
    store("a 1");
    fs::create_directories(dir / "folder.json");
    ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0644), 0);
    const struct {
        const char *name;
        const char *error;
    } cases[] = {
        {"folder.json", "it is a folder"},
        {"pipe.json", "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {"missing.json", "no such file"},
    };
    for (const auto &c : cases) {
        clear();
        message("read", c.name);
        EXPECT_EQ(console(), std::string("error: read ") + c.name + ": " + c.error + "\n");
        EXPECT_TRUE(log.sent.empty());
    }
    EXPECT_EQ(keys(), "[2] keys 'a'");
}

INSTANTIATE_TEST_SUITE_P(Rename, DistFile, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "refusing" : "replacing";
                         });

// Every code the host's file calls can give has words, whichever kind it is;
// none reads "Unknown error".
TEST(FileReason, EveryCodeHasWords) {
    const struct {
        long code;
        const char *words;
    } cases[] = {
        {MAX_ERR_GENERIC, "the host's file call failed"},
        {MAX_ERR_INVALID_PTR, "an invalid pointer"},
        {MAX_ERR_DUPLICATE, "it exists already"},
        {MAX_ERR_OUT_OF_MEM, "out of memory"},
        {-34, "the disk is full"},
        {-43, "no such file or folder"},
        {-54, "permission denied"},
        {ENOENT, "No such file or directory"},
        {ENOSPC, "No space left on device"},
        {4000, "error 4000"},
        {-5000, "error -5000"},
        {70000, "error 70000"},
    };
    for (const auto &c : cases) {
        char out[160];
        vok_file_reason(c.code, out, sizeof out);
        EXPECT_STREQ(out, c.words) << c.code;
    }
    for (long code = -200; code < 4200; ++code) {
        char out[160];
        vok_file_reason(code, out, sizeof out);
        EXPECT_EQ(std::strstr(out, "Unknown"), nullptr) << code << ": " << out;
        EXPECT_NE(out[0], 0) << code;
    }
}

} // namespace
