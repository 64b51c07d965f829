// The store of vok.dist through the host: keyed lists at the right inlet,
// what they store and which key lists go out, the refusals, and the messages
// that list, count and empty the store.
#include "dist_fixture.hpp"

#include <climits>

namespace {

using dist_test::DistBox;
using dist_test::long_atom;
using dist_test::sym_atom;

class DistStore : public DistBox {};

// Each case: box arguments, keyed lists sent to the right inlet one by one,
// the key lists sent while storing, the console, the keys afterwards, and
// the euclidian distances of every record to an input, which show the values
// each record holds.
struct StoreCase {
    const char *what;
    const char *args;
    const char *messages;
    const char *key_lists;
    const char *console;
    const char *keys_after;
    const char *input;
    std::vector<double> values;
};

TEST_F(DistStore, KeyedListsAtTheRightInlet) {
    const StoreCase cases[] = {
        {"a new key appends and sends the keys; a known key replaces silently",
         "",
         "a 1 2 3; b 4 5 6; a 7 8",
         "[2] keys 'a'\n[2] keys 'a' 'b'\n",
         "",
         "[2] keys 'a' 'b'",
         "7 8",
         {0.0, std::sqrt(18.0)}},
        {"quiet: no key list after a new record",
         "@quiet 1",
         "a 1; b 2",
         "",
         "",
         "[2] keys 'a' 'b'",
         "1",
         {0.0, 1.0}},
        {"append: the same key twice makes two records",
         "@append 1",
         "a 1 2; a 1 2",
         "[2] keys 'a'\n[2] keys 'a' 'a'\n",
         "",
         "[2] keys 'a' 'a'",
         "1 2",
         {0.0, 0.0}},
        {"append off again: a known key replaces its first record only",
         "@append 1",
         "a 1 2; a 5 6; append 0; a 3 4",
         "[2] keys 'a'\n[2] keys 'a' 'a'\n",
         "",
         "[2] keys 'a' 'a'",
         "3 4",
         {0.0, std::sqrt(8.0)}},
        {"a list stores its first element as an int key; one int alone stores no values",
         "",
         "5 1 2 3; 7",
         "[2] keys 5\n[2] keys 5 7\n",
         "",
         "[2] keys 5 7",
         "1 2 3",
         {0.0, 0.0}},
        {"the int key 1 and the symbol 1 are different keys",
         "",
         "1 5; \"1\" 6",
         "[2] keys 1\n[2] keys 1 '1'\n",
         "",
         "[2] keys 1 '1'",
         "5",
         {0.0, 1.0}},
        {"a key none is a key like any other",
         "",
         "none 1; none 2; b 3",
         "[2] keys 'none'\n[2] keys 'none' 'b'\n",
         "",
         "[2] keys 'none' 'b'",
         "2",
         {0.0, 1.0}},
        {"a symbol among the values reads as 0",
         "",
         "a 1 foo 3",
         "[2] keys 'a'\n",
         "",
         "[2] keys 'a'",
         "1 0 3",
         {0.0}},
        {"a list whose first element is a float is refused",
         "",
         "2.5 1 2",
         "",
         "error: key must be an Integer or a Symbol!\n",
         "-",
         nullptr,
         {}},
        {"a selector alone is refused",
         "",
         "foo",
         "",
         "error: missing argument for message foo, you need to provide values after the key!\n",
         "-",
         nullptr,
         {}},
        {"selectors of messages and attributes reach them, never the store",
         "",
         "a 1; getkeys; dump; mode 2",
         "[2] keys 'a'\n[2] keys 'a'\n",
         "Number of items: 1\n",
         "[2] keys 'a'",
         "3",
         {1.0}},
        {"clear empties the store and sends nothing",
         "",
         "a 1; clear; b 2",
         "[2] keys 'a'\n[2] keys 'b'\n",
         "",
         "[2] keys 'b'",
         "2",
         {0.0}},
    };
    for (const StoreCase &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(make(c.args), nullptr);
        store(c.messages);
        EXPECT_EQ(key_lists(), c.key_lists);
        EXPECT_EQ(console(), c.console);
        EXPECT_EQ(keys(), c.keys_after);
        if (c.input) {
            Match m = match(c.input);
            ASSERT_TRUE(m.sent);
            ASSERT_EQ(m.values.size(), c.values.size());
            for (size_t i = 0; i < c.values.size(); ++i) {
                EXPECT_NEAR(m.values[i], c.values[i], 1e-6) << "record " << i;
            }
        }
    }
}

// A "list" whose first atom is a symbol arrives as a message with that
// selector, so only the host's own delivery can make one; so can a list with
// no atoms at all, which has no key to read, even when the atoms it points at
// hold an int beyond its count.
TEST_F(DistStore, ListsWithoutAnIntKeyAreRefused) {
    const std::vector<t_atom> stale = parse("5 1 2");
    const struct {
        std::vector<t_atom> atoms;
        long count;
    } lists[] = {
        {stale, 0},
        {{}, 0},
        {{sym_atom("a"), long_atom(1)}, 2},
        {parse("2.5 1"), 2},
    };
    for (const auto &l : lists) {
        ASSERT_NE(make(), nullptr);
        store("a 1");
        clear();
        host_object_deliver(box, 1, gensym("list"), l.count, l.atoms.data());
        EXPECT_EQ(console(), "error: key must be an Integer or a Symbol!\n");
        EXPECT_TRUE(log.sent.empty());
        EXPECT_EQ(keys(), "[2] keys 'a'");
    }
}

// A count beyond what a record or an input can hold is refused with a message
// that says so, not with the memory error, before any atom past the first is
// read. Such counts reach an object only where a long has 64 bits.
TEST_F(DistStore, CountsBeyondWhatTheObjectHoldsAreRefusedAsSuch) {
    if (LONG_MAX <= INT32_MAX) {
        GTEST_SKIP() << "a long holds no such count here";
    }
    const long record_limit = INT32_MAX, input_limit = INT32_MAX / 3;
    const std::vector<t_atom> atoms = parse("5 1 2");
    const struct {
        long inlet;
        const char *selector;
        long argc;
        long refused, most;
    } cases[] = {
        {1, "list", record_limit + 2, record_limit + 1, record_limit},
        {1, "a", record_limit + 1, record_limit + 1, record_limit},
        {0, "list", input_limit + 1, input_limit + 1, input_limit},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selector);
        ASSERT_NE(make(), nullptr);
        store("a 1");
        clear();
        host_object_deliver(box, c.inlet, gensym(c.selector), c.argc, atoms.data());
        EXPECT_EQ(console(), "error: a list of " + std::to_string(c.refused) +
                                 " values is refused: one holds at most " + std::to_string(c.most) +
                                 "\n");
        EXPECT_TRUE(log.sent.empty());
        EXPECT_EQ(keys(), "[2] keys 'a'");
    }
}

TEST_F(DistStore, AnythingAtTheLeftInletIsRefused) {
    ASSERT_NE(make(), nullptr);
    send(0, "foo 1 2");
    EXPECT_EQ(console(), "error: Only accepts lists in the left inlet.\n");
    EXPECT_TRUE(log.sent.empty());
    EXPECT_EQ(keys(), "-");
}

TEST_F(DistStore, AnEmptyStore) {
    ASSERT_NE(make(), nullptr);
    send_all(0, "getkeys; clear; dump");
    EXPECT_TRUE(log.sent.empty());
    EXPECT_EQ(console(), "Number of items: 0\n");
}

// The statistics always describe the values they stand beside, whether the
// values were set when the record was made or replaced later.
TEST_F(DistStore, RecordStatisticsFollowTheirValues) {
    struct Stats {
        const char *messages;
        t_int32 count;
        double sum, sum_sq;
    };
    const Stats cases[] = {
        {"a 1 2 3", 3, 6, 14}, {"a 1 2 3; a 4", 1, 4, 16}, {"a 4; a -1 2 -3 4", 4, 2, 30},
        {"7", 0, 0, 0},        {"7 1 2; 7", 0, 0, 0},      {"a 0.5 0.25", 2, 0.75, 0.3125},
    };
    for (const Stats &c : cases) {
        SCOPED_TRACE(c.messages);
        ASSERT_NE(make(), nullptr);
        store(c.messages);
        const t_vok_dist_store &st = *dist()->store;
        ASSERT_EQ(st.size(), 1);
        EXPECT_EQ(st.count(0), c.count);
        EXPECT_DOUBLE_EQ(st.mean(0), c.count > 0 ? c.sum / c.count : 0.0);
        EXPECT_DOUBLE_EQ(st.norm(0), std::sqrt(c.sum_sq));
    }
}

// More keys than one message can carry: "keys" and the first 32,766 keys.
TEST_F(DistStore, AKeyListLongerThanOneMessageSendsTheFirstKeys) {
    ASSERT_NE(make("@quiet 1 @append 1"), nullptr);
    const long n = 40000;
    t_atom record[2] = {long_atom(0), long_atom(1)};
    for (long k = 0; k < n; ++k) {
        atom_setlong(&record[0], k);
        host_object_deliver(box, 1, gensym("list"), 2, record);
    }
    clear();
    host_object_deliver(box, 0, gensym("getkeys"), 0, nullptr);
    ASSERT_EQ(log.sent.size(), 1u);
    EXPECT_EQ(log.sent[0].selector, gensym("keys"));
    ASSERT_EQ(log.sent[0].atoms.size(), 32766u);
    EXPECT_EQ(log.sent[0].atoms[32765].a_w.w_long, 32765);
    EXPECT_EQ(console(), "");
}

// At the limit: 32,766 records are "keys" and every key in one message of
// 32,767 atoms, without a word; the 32,767th is the first left out of
// "keys" (the console says so as it is stored), while its value still goes
// with the other 32,766.
TEST_F(DistStore, TheKeyListAtItsLimit) {
    const char *const notice =
        "error: the store holds more than one message can carry (32767 atoms): the middle outlet "
        "sends the values of the first 32767 records, \"keys\" the first 32766 keys\n";
    const struct {
        long records;
        size_t keys; // after "keys"
        const char *console;
    } cases[] = {
        {32766, 32766, ""},
        {32767, 32766, notice},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records");
        ASSERT_NE(make("@quiet 1"), nullptr);
        t_atom record[2] = {long_atom(0), long_atom(1)};
        for (long k = 0; k < c.records; ++k) {
            atom_setlong(&record[0], k);
            host_object_deliver(box, 1, gensym("list"), 2, record);
        }
        EXPECT_EQ(console(), c.console);
        clear();
        host_object_deliver(box, 0, gensym("getkeys"), 0, nullptr);
        ASSERT_EQ(log.sent.size(), 1u);
        ASSERT_EQ(log.sent[0].atoms.size(), c.keys);
        EXPECT_EQ(log.sent[0].atoms[c.keys - 1].a_w.w_long, (t_atom_long)c.keys - 1);
        clear();
        Match m = match("1");
        EXPECT_EQ(m.values.size(), (size_t)c.records);
        EXPECT_EQ(console(), "");
    }
}

} // namespace
