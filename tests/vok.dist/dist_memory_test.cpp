// vok.dist when host memory runs out: each message is run once for every
// allocation it makes, with that allocation failing, and must leave the
// object whole: a box made entirely or not at all, a store that holds either
// what it held before or what it should hold after, a refusal said on the
// console, and nothing leaked once the box is freed.
#include "dist_fixture.hpp"

namespace {

using dist_test::DistBox;

const std::string k_memory_error =
    "error: memory allocation issue... How the hell did this happen?\n";

class DistMemory : public DistBox {
  protected:
    // Every record's euclidian distance to the input: their values as seen
    // from outside, with any memory fault off.
    std::vector<double> distances(const std::string &input) {
        Match m = match(input);
        return m.values;
    }
};

TEST_F(DistMemory, ABoxIsMadeWholeOrNotAtAll) {
    const long base = support::live_blocks();
    const std::vector<t_atom> av = parse("@mode 1 @order 3");
    long tried = 0;
    const long allocations = each_allocation([&](long nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " failing");
        t_object *made = nullptr;
        if (!fail_at(nth, [&] { made = host::new_box("vok.dist", (long)av.size(), av.data()); })) {
            ASSERT_NE(made, nullptr);
            const t_vok_dist *x = reinterpret_cast<t_vok_dist *>(made);
            EXPECT_EQ(x->mode, 1);
            EXPECT_EQ(x->order, 3);
        } else {
            ++tried;
        }
        if (made) {
            // A failure that fell on the host's side of making a box, not on
            // anything the object needs: it must then be whole.
            const t_vok_dist *x = reinterpret_cast<t_vok_dist *>(made);
            EXPECT_TRUE(x->proxy && x->out_key && x->out_dist && x->out_dump);
            object_free(made);
        }
        EXPECT_EQ(support::live_blocks(), base);
    });
    EXPECT_EQ(tried, allocations);
    EXPECT_GE(tried, 5); // the instance, its proxy and three outlets at least
}

// A new record whose values cannot be had, or that the store cannot take, is
// not stored, and says so; the key list goes out only for a record that was.
// Into an empty store and into one that holds a record already.
TEST_F(DistMemory, ANewRecordIsStoredWholeOrNotAtAll) {
    const struct {
        const char *before, *keys_before, *keys_after;
        std::vector<double> distances_before, distances_after;
    } cases[] = {
        {"", "-", "[2] keys 'b'", {}, {0.0}},
        {"a 1 2 3",
         "[2] keys 'a'",
         "[2] keys 'a' 'b'",
         {0.0},
         {(t_atom_float)std::sqrt(27.0), 0.0}},
    };
    for (const auto &c : cases) {
        const long base = support::live_blocks();
        const long allocations = each_allocation([&](long nth) {
            SCOPED_TRACE(std::string(c.before) + ", allocation " + std::to_string(nth) +
                         " failing");
            ASSERT_NE(make(), nullptr);
            store(c.before);
            clear();
            const bool failed = fail_at(nth, [&] { store("b 4 5 6 7"); });
            const std::string sent = key_lists(), said = console();
            if (!failed) {
                EXPECT_EQ(sent, std::string(c.keys_after) + "\n");
            } else if (keys() == c.keys_before) {
                EXPECT_EQ(said, k_memory_error);
                EXPECT_EQ(sent, "");
                if (!c.distances_before.empty()) {
                    EXPECT_EQ(distances("1 2 3"), c.distances_before);
                }
            } else {
                // Stored whole; only the key list may have been lost.
                EXPECT_EQ(keys(), c.keys_after);
                EXPECT_EQ(distances("4 5 6 7"), c.distances_after);
            }
            object_free(box);
            box = nullptr;
            EXPECT_EQ(support::live_blocks(), base);
        });
        EXPECT_GE(allocations, 1) << c.before; // the key list at least
    }
}

// New values that cannot be had leave the old ones in place, and say so.
// The new ones are longer than the old and than the room left in the
// store's first page, so that they need memory.
TEST_F(DistMemory, AReplacementKeepsTheOldValuesWhenTheNewCannotBeHad) {
    std::string longer = "a";
    for (int i = 0; i < 400; ++i) {
        longer += " " + std::to_string(i % 9);
    }
    const long allocations = each_allocation([&](long nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " failing");
        ASSERT_NE(make(), nullptr);
        store("a 1 2 3; b 9");
        clear();
        if (!fail_at(nth, [&] { store(longer); })) {
            EXPECT_EQ(console(), "");
            EXPECT_EQ(dist()->store->count(0), 400);
            return;
        }
        EXPECT_EQ(console(), k_memory_error);
        EXPECT_TRUE(log.sent.empty());
        EXPECT_EQ(keys(), "[2] keys 'a' 'b'");
        const t_vok_dist_store &st = *dist()->store;
        EXPECT_EQ(st.count(0), 3);
        EXPECT_EQ(st.mean(0), 2.0);
        EXPECT_EQ(st.values(0)[2], 3.0f);
        EXPECT_EQ(distances("1 2 3")[0], 0.0);
    });
    EXPECT_GE(allocations, 1); // the new values' room
}

// An input whose buffer cannot be resized keeps the previous input and its
// statistics and sends nothing; when only the array of values cannot be had,
// the key still goes out.
TEST_F(DistMemory, AnInputIsTakenWholeOrNotAtAll) {
    long failures = 0;
    each_allocation([&](long nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " failing");
        ASSERT_NE(make(), nullptr);
        store("a 1 2 3; b 4 4 4 4");
        send(0, "1 2 3");
        clear();
        if (!fail_at(nth, [&] { send(0, "4 4 4 4"); })) {
            EXPECT_EQ(log.sent.size(), 2u);
            return;
        }
        ++failures;
        const t_vok_dist *x = dist();
        if (x->input_count == 3) {
            EXPECT_EQ(console(), k_memory_error);
            EXPECT_TRUE(log.sent.empty());
            EXPECT_EQ(x->input_values[0], 1.0);
            EXPECT_EQ(x->input_values[2], 3.0);
            EXPECT_EQ(x->input_sum, 6.0);
            EXPECT_EQ(x->input_sum_sq, 14.0);
        } else {
            ASSERT_EQ(x->input_count, 4);
            EXPECT_EQ(x->input_sum, 16.0);
            ASSERT_FALSE(log.sent.empty());
            const dist_test::Sent &last = log.sent.back();
            EXPECT_EQ(last.outlet, 0);
            EXPECT_EQ(last.selector, gensym("b"));
        }
    });
    EXPECT_GE(failures, 2); // the buffer and the array of values
}

TEST_F(DistMemory, FreeingABoxReleasesEverythingItHolds) {
    const long base = support::live_blocks();
    ASSERT_NE(make("@append 1"), nullptr);
    store("a 1 2 3; b 4 5; a 6; 7; c 1 2 3 4 5 6 7 8");
    send(0, "1 2 3");
    store("b 1 2 3 4 5 6; clear; d 1 2");
    send(0, "1 2 3 4");
    object_free(box);
    box = nullptr;
    EXPECT_EQ(support::live_blocks(), base);
}

} // namespace
