// Editing the store through the host: "remove KEY", "get KEY" and "size",
// what each sends out of the right outlet, and how the store answers after.
#include "dist_fixture.hpp"

namespace {

using dist_test::DistBox;

class DistEdit : public DistBox {
  protected:
    // What a message at the left inlet sends and posts, one line each.
    std::string run(const std::string &message) {
        clear();
        send(0, message);
        std::string out = key_lists() + console();
        clear();
        return out;
    }
};

struct EditCase {
    const char *settings, *records, *message;
    const char *out;  // what leaves (and what the console says)
    const char *keys; // the keys after, as getkeys sends them; "-": none
};

TEST_F(DistEdit, RemoveTakesEveryRecordUnderTheKey) {
    const EditCase cases[] = {
        {"append 1", "a 1; b 2; a 3", "remove a", "[2] keys 'b'\n", "[2] keys 'b'"},
        {"", "7 1; b 2", "remove 7", "[2] keys 'b'\n", "[2] keys 'b'"},
        {"quiet 1", "a 1; b 2", "remove b", "", "[2] keys 'a'"},
        {"", "a 1", "remove a", "", "-"}, // an empty store lists nothing
        // The symbol 5 and the int 5 are different keys.
        {"", "5 1", "remove \"5\"", "error: remove 5: no such key\n", "[2] keys 5"},
        {"", "a 1", "remove zz", "error: remove zz: no such key\n", "[2] keys 'a'"},
        {"", "a 1", "remove 9", "error: remove 9: no such key\n", "[2] keys 'a'"},
        {"", "a 1", "remove", "error: remove takes one key: an int or a symbol\n", "[2] keys 'a'"},
        {"", "a 1", "remove a a", "error: remove takes one key: an int or a symbol\n",
         "[2] keys 'a'"},
        {"", "a 1", "remove 1.5", "error: remove takes one key: an int or a symbol\n",
         "[2] keys 'a'"},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(std::string(c.records) + " / " + c.message);
        ASSERT_NE(make(), nullptr);
        send_all(0, c.settings);
        store(c.records);
        EXPECT_EQ(run(c.message), c.out);
        EXPECT_EQ(keys(), c.keys);
    }
}

// After a removal the records left keep their order and are found by key:
// new values go to the first record under a key, a new key to the end.
TEST_F(DistEdit, TheStoreAnswersAsIfTheRemovedWereNeverStored) {
    ASSERT_NE(make("@quiet 1"), nullptr);
    store("a 1 0; b 0 1; c 1 1; d 2 2");
    run("remove b");
    store("d 5 5; b 0 1");
    EXPECT_EQ(keys(), "[2] keys 'a' 'c' 'd' 'b'");
    const Match m = match("1 1");
    ASSERT_TRUE(m.sent);
    EXPECT_EQ(m.values, (std::vector<double>{1.0, 0.0, (t_atom_float)std::sqrt(32.0), 1.0}));
    EXPECT_EQ(support::typed_atom_text(m.key), "'c'");
    EXPECT_EQ(run("size"), "[2] size 4\n");
}

TEST_F(DistEdit, GetSendsTheValuesOfEachRecordUnderTheKey) {
    const EditCase cases[] = {
        {"append 1", "a 1 2; b 3; a 4.5", "get a", "[2] values 'a' 1. 2.\n[2] values 'a' 4.5\n",
         ""},
        {"", "7 1 2; b 3", "get 7", "[2] values 7 1. 2.\n", ""},
        {"", "7", "get 7", "[2] values 7\n", ""}, // a record without values
        {"", "a 1", "get b", "error: get b: no such key\n", ""},
        {"", "", "get b", "error: get b: no such key\n", ""},
        {"", "a 1", "get", "error: get takes one key: an int or a symbol\n", ""},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(std::string(c.records) + " / " + c.message);
        ASSERT_NE(make("@quiet 1"), nullptr);
        send_all(0, c.settings);
        store(c.records);
        EXPECT_EQ(run(c.message), c.out);
    }
}

TEST_F(DistEdit, SizeCountsTheRecords) {
    ASSERT_NE(make("@quiet 1 @append 1"), nullptr);
    EXPECT_EQ(run("size"), "[2] size 0\n");
    store("a 1; a 2; 3 4");
    EXPECT_EQ(run("size"), "[2] size 3\n");
    EXPECT_EQ(run("clear"), "");
    EXPECT_EQ(run("size"), "[2] size 0\n");
}

// The messages "get" makes are whole before the first leaves: a removal
// downstream, after the first, changes nothing of what follows.
TEST_F(DistEdit, GetSendsWhatItFoundWhateverHappensDownstream) {
    ASSERT_NE(make("@quiet 1 @append 1"), nullptr);
    store("a 1; a 2; b 3");
    log.on_arrival = [this](long outlet) {
        if (outlet == 2 && log.sent.size() == 1) {
            send(0, "remove a");
        }
    };
    EXPECT_EQ(run("get a"), "[2] values 'a' 1.\n[2] values 'a' 2.\n");
    log.on_arrival = nullptr;
    EXPECT_EQ(keys(), "[2] keys 'b'");
}

// Memory that "get" cannot have: an error, and nothing sent.
TEST_F(DistEdit, GetSaysWhenMemoryRunsOut) {
    ASSERT_NE(make("@quiet 1 @append 1"), nullptr);
    store("a 1; a 2");
    each_allocation([&](long nth) {
        clear();
        const bool failed = fail_at(nth, [&] { send(0, "get a"); });
        if (failed) {
            EXPECT_EQ(key_lists() + console(),
                      "error: memory allocation issue... How the hell did this happen?\n");
        } else {
            EXPECT_EQ(key_lists(), "[2] values 'a' 1.\n[2] values 'a' 2.\n");
        }
    });
}

} // namespace
