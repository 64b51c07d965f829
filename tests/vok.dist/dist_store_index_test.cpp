// The key index beside the store of vok.dist, through the host: storing and
// replacing by key must find the first record under a key exactly as a walk
// over the store would, across append, clear, the growth of the index and
// every allocation that fails on the way, and give back all it took.
#include "dist_fixture.hpp"

#include <cstdio>

namespace {

using dist_test::DistBox;

// What a store should hold: records in store order, each a key and values,
// with the first record under a key the one a known key replaces.
class StoreModel {
  public:
    struct Record {
        t_atom key;
        std::vector<double> values;
    };
    std::vector<Record> records;
    bool append = false;

    // One message as the fixture sends it: attributes and clear at the left
    // inlet, keyed lists at the right.
    void apply(long inlet, const std::string &text) {
        std::vector<t_atom> av = support::parse_atoms(text);
        if (inlet == 0) {
            if (text == "clear") {
                records.clear();
            } else if (av.size() == 2 && av[0].a_w.w_sym == gensym("append")) {
                append = atom_getlong(&av[1]) != 0;
            }
            return;
        }
        std::vector<double> values;
        for (size_t i = 1; i < av.size(); ++i) {
            values.push_back(atom_getfloat(&av[i]));
        }
        store(av[0], values);
    }
    void store(const t_atom &key, const std::vector<double> &values) {
        if (!append) {
            for (Record &r : records) {
                if (same_key(r.key, key)) {
                    r.values = values;
                    return;
                }
            }
        }
        records.push_back({key, values});
    }
    static bool same_key(const t_atom &a, const t_atom &b) {
        if (a.a_type != b.a_type) {
            return false;
        }
        return a.a_type == A_LONG ? a.a_w.w_long == b.a_w.w_long : a.a_w.w_sym == b.a_w.w_sym;
    }
};

class DistKeyIndex : public DistBox {
  protected:
    // The store as text: each record's key and values, in store order.
    std::string contents() {
        std::string out;
        const t_vok_dist_store &st = *dist()->store;
        for (long i = 0; i < st.size(); ++i) {
            std::vector<double> values(st.values(i), st.values(i) + st.count(i));
            out += record_text(st.key(i), values);
        }
        return out;
    }
    static std::string contents(const StoreModel &m) {
        std::string out;
        for (const StoreModel::Record &r : m.records) {
            out += record_text(r.key, r.values);
        }
        return out;
    }
    static std::string record_text(const t_atom &key, const std::vector<double> &values) {
        std::string out = support::typed_atom_text(key) + "(";
        for (size_t i = 0; i < values.size(); ++i) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%s%g", i ? " " : "", values[i]);
            out += buf;
        }
        return out + ") ";
    }
};

// Each case: box arguments, messages at the right inlet (append and clear
// as attribute and message at the left, as a patch sends them), and what
// the store then holds, in order.
TEST_F(DistKeyIndex, StoringFindsTheFirstRecordUnderAKey) {
    const struct {
        const char *what, *args, *messages, *contents;
    } cases[] = {
        {"with append, the first of a key stays the one a replacement finds", "@append 1",
         "a 1; a 2; b 3; a 4; append 0; a 5; b 6; a 7", "'a'(7) 'a'(2) 'b'(6) 'a'(4) "},
        {"the int key 1 and the symbol 1 are kept apart", "", "1 5; \"1\" 6; 1 7; \"1\" 8",
         "1(7) '1'(8) "},
        {"ints of any size and sign are keys of their own", "",
         "-1 1; 1 2; 0 3; 4294967296 4; 4294967297 5; -1 6; 0 7; 4294967296 8; 1 9",
         "-1(6) 1(9) 0(7) 4294967296(8) 4294967297(5) "},
        {"a key stored without values takes values, and loses them again", "", "7; 7 1 2; a 3; 7",
         "7() 'a'(3) "},
        {"after clear, keys are found anew from the first record", "",
         "a 1; b 2; clear; b 3; a 4; b 5; a 6", "'b'(5) 'a'(6) "},
        {"after clear, a key that stood later before is found at its new first record", "@append 1",
         "x 0; a 1; clear; a 2; a 3; append 0; a 9", "'a'(9) 'a'(3) "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(make(c.args), nullptr);
        const long base = support::live_blocks();
        size_t start = 0;
        const std::string messages = c.messages;
        while (start < messages.size()) {
            size_t end = messages.find(';', start);
            end = end == std::string::npos ? messages.size() : end;
            std::string m = messages.substr(start, end - start);
            m.erase(0, m.find_first_not_of(' '));
            const bool left = m.rfind("append", 0) == 0 || m == "clear";
            send(left ? 0 : 1, m);
            start = end + 1;
        }
        EXPECT_EQ(console(), "");
        EXPECT_EQ(contents(), c.contents);
        send(0, "clear");
        EXPECT_EQ(support::live_blocks(), base) << "clear gives back the records and the index";
    }
}

// Thousands of int and symbol keys (the ints and the symbols spelled alike
// among them) grow the index many times over; then every key is replaced
// once, in reverse order, a duplicate of some is appended, and each of those
// replaced again. Each replacement must land on the first record of its key
// and none may append.
TEST_F(DistKeyIndex, ManyKeysGrowTheIndexAndEachIsStillFound) {
    const long base = support::live_blocks();
    ASSERT_NE(make("@quiet 1"), nullptr);
    StoreModel model;
    const long n = 3000;
    auto keyed = [](long k, bool symbol, double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, symbol ? "\"%ld\" %.10g" : "%ld %.10g", k, v);
        return std::string(buf);
    };
    auto put = [&](long k, bool symbol, double v) {
        const std::string text = keyed(k, symbol, v);
        send(1, text);
        model.apply(1, text);
    };
    for (long k = 0; k < n; ++k) {
        put(k * 7 - 1000, false, (double)k);
        put(k, true, (double)-k);
    }
    for (long k = n - 1; k >= 0; --k) {
        put(k * 7 - 1000, false, k + 0.5);
        put(k, true, -k - 0.5);
    }
    send(0, "append 1");
    model.apply(0, "append 1");
    for (long k = 0; k < n; k += 10) {
        put(k, true, 1e6 + k);
    }
    send(0, "append 0");
    model.apply(0, "append 0");
    for (long k = 0; k < n; k += 10) {
        put(k, true, 2e6 + k);
    }
    EXPECT_EQ(console(), "");
    ASSERT_EQ(dist()->store->size(), (long)model.records.size());
    EXPECT_EQ(model.records.size(), (size_t)(2 * n + n / 10));
    EXPECT_EQ(contents(), contents(model));
    object_free(box);
    box = nullptr;
    EXPECT_EQ(support::live_blocks(), base);
}

// A scenario that builds the index, grows it past its first size, replaces
// across append and clear. Each message in turn is run once for every
// allocation it makes, with that one failing. The message must leave the
// store as it was, with the memory report, or as it should be after it (a
// failure of the index alone must not lose the record); the rest of the
// scenario must then run as the model says, so that an index that was
// dropped or half grown never misleads a later lookup; and the box must give
// back everything.
struct Step {
    long inlet;
    std::string text;
};

std::vector<Step> growth_scenario() {
    std::vector<Step> steps = {{1, "a 1 2"},    {1, "1 3"}, {1, "\"1\" 4"},
                               {0, "append 1"}, {1, "a 5"}, {1, "1 6 7"},
                               {0, "append 0"}, {1, "a 8"}, {1, "1 9"}};
    for (int k = 0; k < 14; ++k) {
        steps.push_back({1, "k" + std::to_string(k) + " " + std::to_string(k)});
    }
    for (const char *t :
         {"k0 -1", "k13 -2", "a 10", "\"1\" 11", "1 12", "clear", "k5 1", "a 2", "k5 3"}) {
        steps.push_back({std::string(t) == "clear" ? 0 : 1, t});
    }
    return steps;
}

class DistKeyIndexMemory : public DistKeyIndex {
  protected:
    // Runs steps from the first on, step `failing` with its nth allocation
    // failing. Gives whether that allocation was reached.
    bool run(const std::vector<Step> &steps, size_t failing, long nth) {
        StoreModel model;
        bool reached = false;
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step &s = steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + " \"" + s.text + "\"");
            StoreModel before = model;
            model.apply(s.inlet, s.text);
            clear();
            if (i != failing) {
                send(s.inlet, s.text);
                EXPECT_EQ(contents(), contents(model));
                continue;
            }
            reached = fail_at(nth, [&] { send(s.inlet, s.text); });
            const std::string now = contents();
            if (now == contents(before) && now != contents(model)) {
                EXPECT_EQ(console(),
                          "error: memory allocation issue... How the hell did this happen?\n");
                model = before;
            } else {
                EXPECT_EQ(now, contents(model));
            }
        }
        return reached;
    }
};

TEST_F(DistKeyIndexMemory, EachAllocationOfAStoreOrReplacementFailing) {
    const std::vector<Step> steps = growth_scenario();
    const long base = support::live_blocks();
    long runs = 0;
    for (size_t failing = 0; failing < steps.size(); ++failing) {
        if (steps[failing].inlet != 1) {
            continue;
        }
        runs += each_allocation([&](long nth) {
            SCOPED_TRACE("step " + std::to_string(failing) + ", allocation " + std::to_string(nth) +
                         " failing");
            ASSERT_NE(make(), nullptr);
            const bool reached = run(steps, failing, nth);
            EXPECT_EQ(reached, nth > 0);
            object_free(box);
            box = nullptr;
            EXPECT_EQ(support::live_blocks(), base);
        });
    }
    // Every keyed list allocates at least its record.
    EXPECT_GT(runs, (long)steps.size());
}

// Memory that stays short: every keyed list of a long run has its first
// allocation fail. Key-only lists allocate only now and then (the growth of
// the store's records or of the index), so the index fails to be built and
// to grow, fills up and is dropped, and is built again later. A list whose record was lost is sent
// again, as a patch would; every other must have been stored as it should. Then, with memory back,
// every key is replaced once more and must land on its first record.
TEST_F(DistKeyIndexMemory, AnIndexThatCannotGrowNeverMisleads) {
    const long base = support::live_blocks();
    ASSERT_NE(make("@quiet 1 @append 1"), nullptr);
    StoreModel model;
    model.append = true;
    // 70 keys, 30 of them twice while append is on, then replaced with
    // append off.
    std::vector<std::string> texts;
    for (int k = 0; k < 150; ++k) {
        if (k == 100) {
            texts.push_back("append 0");
        }
        texts.push_back(std::to_string(k % 70));
    }
    long index_only = 0; // failures that left the record stored
    for (const std::string &t : texts) {
        SCOPED_TRACE(t);
        if (t == "append 0") {
            send(0, t);
            model.apply(0, t);
            continue;
        }
        std::vector<t_atom> av = parse(t);
        const StoreModel before = model;
        model.apply(1, t);
        clear();
        const bool fired = fail_at(
            1, [&] { host_object_deliver(box, 1, gensym("list"), (long)av.size(), av.data()); });
        const std::string now = contents();
        if (now == contents(model)) {
            index_only += fired;
            EXPECT_EQ(console(), "");
            continue;
        }
        ASSERT_EQ(now, contents(before));
        ASSERT_EQ(console(), "error: memory allocation issue... How the hell did this happen?\n");
        send(1, t);
        ASSERT_EQ(contents(), contents(model)) << "sent again";
    }
    EXPECT_GE(index_only, 5);
    for (int k = 0; k < 70; ++k) {
        const std::string t = std::to_string(k) + " " + std::to_string(k + 1000);
        send(1, t);
        model.apply(1, t);
    }
    EXPECT_EQ(contents(), contents(model));
    object_free(box);
    box = nullptr;
    EXPECT_EQ(support::live_blocks(), base);
}

} // namespace
