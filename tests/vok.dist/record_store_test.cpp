// The store's layout on its own (record_store.h), with plain int keys and
// the host's memory: what it holds after any sequence of appends (under new
// keys and under keys held already), replacements of every length, removals
// of every record under a key, clears and the keeping of logarithms must be
// what a plain model of records says; it must stay compact; and every allocation that
// fails must leave it as it was before or as it should be after.
#include "int_key_store.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using dist_test::IntKey;
using Store = dist_test::IntKeyStore;
using Value = Store::Value;

struct ModelRecord {
    long key;
    std::vector<Value> values;
};

// The store as a plain vector of records: the first record under a key is
// the one a replacement finds.
struct Model {
    std::vector<ModelRecord> records;
    long find(long key) const {
        for (size_t i = 0; i < records.size(); ++i) {
            if (records[i].key == key) {
                return (long)i;
            }
        }
        return -1;
    }
};

std::vector<Value> values_of(std::mt19937 &rng, long n) {
    // Drawn as floats, so that a store of either width lives the same life.
    std::uniform_real_distribution<float> u(-4.0f, 4.0f);
    std::vector<Value> v(n);
    for (Value &x : v) {
        x = u(rng);
        if (x > 3.5f) {
            x = 0.0f; // some zeros, for the logarithms
        }
    }
    return v;
}

auto reader(const std::vector<Value> &v) {
    return [&v](long i) { return v[i]; };
}

// Whether store holds exactly what model holds, statistics and logarithms
// included; the first difference, or "".
std::string difference(Store &s, const Model &m) {
    if (s.size() != (long)m.records.size()) {
        return "size " + std::to_string(s.size()) + ", model " + std::to_string(m.records.size());
    }
    for (long i = 0; i < s.size(); ++i) {
        const ModelRecord &r = m.records[i];
        const std::string at = "record " + std::to_string(i) + ": ";
        if (s.key(i).v != r.key) {
            return at + "key";
        }
        if (s.count(i) != (long)r.values.size()) {
            return at + "count " + std::to_string(s.count(i));
        }
        double sum = 0, sq = 0;
        for (Value v : r.values) {
            sum += v;
            sq += (double)v * v;
        }
        const double mean = r.values.empty() ? 0.0 : sum / (double)r.values.size();
        if (s.mean(i) != mean || s.norm(i) != std::sqrt(sq)) {
            return at + "mean or norm";
        }
        // The pass reads the values of records that follow one another
        // from where the first stands: the bit must say exactly that.
        const bool follows = i % Store::kChunkRecords != 0 && s.count(i) > 0 &&
                             s.count(i - 1) == s.count(i) &&
                             s.values(i) == s.values(i - 1) + s.count(i - 1);
        const dist::RecordRun<Value> run = s.run(i / Store::kChunkRecords);
        const long j = i % Store::kChunkRecords;
        if (((run.follows[j / 64] >> (j % 64)) & 1u) != (follows ? 1u : 0u)) {
            return at + (follows ? "follows, unmarked" : "marked as following");
        }
        if (r.values.empty()) {
            if (s.values(i) != nullptr) {
                return at + "values without a count";
            }
            continue;
        }
        if (std::memcmp(s.values(i), r.values.data(), r.values.size() * sizeof(Value)) != 0) {
            return at + "values";
        }
        if (s.logs_kept) {
            const double *l = s.logs(i);
            for (size_t j = 0; j < r.values.size(); ++j) {
                const double want = std::log10(std::fabs((double)r.values[j]));
                if (!(l[j] == want)) {
                    return at + "logarithm " + std::to_string(j);
                }
            }
        }
    }
    for (const ModelRecord &r : m.records) {
        if (s.find(IntKey{r.key}) != m.find(r.key)) {
            return "key " + std::to_string(r.key) + " found at " +
                   std::to_string(s.find(IntKey{r.key}));
        }
    }
    return "";
}

// One step of a random life of a store.
struct Step {
    enum Kind { kStore, kAppend, kRemove, kClear, kLogs } kind;
    long key;
    std::vector<Value> values;
};

long draw_count(std::mt19937 &rng) {
    const int c = (int)(rng() % 100);
    if (c < 5) {
        return 0;
    }
    if (c < 7) {
        return 16384 + (long)(rng() % 3000); // more than a page
    }
    if (c < 50) {
        return 32;
    }
    return 1 + (long)(rng() % 60);
}

std::vector<Step> random_life(unsigned seed, long steps, long keys) {
    std::mt19937 rng(seed);
    std::vector<Step> life;
    for (long i = 0; i < steps; ++i) {
        const int c = (int)(rng() % 1000);
        if (c < 3) {
            life.push_back({Step::kClear, 0, {}});
        } else if (c < 8) {
            life.push_back({Step::kLogs, 0, {}});
        } else if (c < 60) {
            life.push_back({Step::kRemove, (long)(rng() % keys), {}});
        } else if (c < 160) {
            life.push_back({Step::kAppend, (long)(rng() % keys), values_of(rng, draw_count(rng))});
        } else {
            life.push_back({Step::kStore, (long)(rng() % keys), values_of(rng, draw_count(rng))});
        }
    }
    return life;
}

// Runs one step on the store; false when memory ran out.
bool run(Store &s, const Step &st) {
    switch (st.kind) {
    case Step::kClear:
        s.clear();
        return true;
    case Step::kLogs:
        return s.keep_logs();
    case Step::kAppend:
        return s.append(IntKey{st.key}, (long)st.values.size(), reader(st.values));
    case Step::kRemove:
        s.remove_where([&s, &st](long i) { return s.key(i).v == st.key; });
        return true;
    case Step::kStore: {
        const long at = s.find(IntKey{st.key});
        return at >= 0 ? s.replace(at, (long)st.values.size(), reader(st.values))
                       : s.append(IntKey{st.key}, (long)st.values.size(), reader(st.values));
    }
    }
    return false;
}

void apply(Model &m, const Step &st) {
    if (st.kind == Step::kClear) {
        m.records.clear();
    } else if (st.kind == Step::kAppend) {
        m.records.push_back({st.key, st.values});
    } else if (st.kind == Step::kRemove) {
        std::vector<ModelRecord> kept;
        for (const ModelRecord &r : m.records) {
            if (r.key != st.key) {
                kept.push_back(r);
            }
        }
        m.records = kept;
    } else if (st.kind == Step::kStore) {
        const long at = m.find(st.key);
        if (at >= 0) {
            m.records[at].values = st.values;
        } else {
            m.records.push_back({st.key, st.values});
        }
    }
}

class RecordStoreTest : public ::testing::Test {
  protected:
    Store s{};
    long base = 0;
    void SetUp() override { base = support::live_blocks(); }
    void TearDown() override {
        s.clear();
        EXPECT_EQ(support::live_blocks(), base) << "a block was not given back";
    }
};

TEST_F(RecordStoreTest, ARandomLifeHoldsWhatTheModelHolds) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        s.clear();
        Model m;
        const std::vector<Step> life = random_life(seed, 3000, 400);
        for (size_t i = 0; i < life.size(); ++i) {
            ASSERT_TRUE(run(s, life[i])) << "step " << i;
            apply(m, life[i]);
            if (i % 97 == 0 || i + 1 == life.size()) {
                ASSERT_EQ(difference(s, m), "") << "after step " << i;
            }
            // Compaction keeps the unused values below the used ones and a page.
            ASSERT_LE(s.placed - s.live, s.live + Store::kPageValues) << "after step " << i;
        }
    }
}

// Consecutive records of one length stand one after the other in the pages,
// and a page holds as many of them as fit, so that the measures walk memory
// in order.
TEST_F(RecordStoreTest, RecordsOfOneLengthStandContiguous) {
    const long n = 3000, d = 32;
    std::vector<Value> v(d, 1.0f);
    for (long i = 0; i < n; ++i) {
        ASSERT_TRUE(s.append(IntKey{i}, d, reader(v)));
    }
    long breaks = 0;
    for (long i = 1; i < n; ++i) {
        breaks += s.values(i) != s.values(i - 1) + d;
    }
    const long per_page = Store::kPageValues / d;
    EXPECT_EQ(breaks, (n - 1) / per_page);
    // Replacing with the same length keeps every record in place.
    const Value *first = s.values(0);
    ASSERT_TRUE(s.replace(0, d, reader(v)));
    EXPECT_EQ(s.values(0), first);
}

// Replacements that keep changing length leave unused places behind; the
// store compacts them away, into store order again.
TEST_F(RecordStoreTest, ChangingLengthsAreCompactedAway) {
    Model m;
    std::mt19937 rng(7);
    for (long k = 0; k < 600; ++k) {
        const std::vector<Value> v = values_of(rng, 24);
        ASSERT_TRUE(s.append(IntKey{k}, (long)v.size(), reader(v)));
        m.records.push_back({k, v});
    }
    ASSERT_TRUE(s.keep_logs());
    long compactions = 0;
    for (int round = 0; round < 6; ++round) {
        for (long k = 0; k < 600; ++k) {
            const std::vector<Value> v = values_of(rng, round % 2 ? 24 : 40);
            const uint64_t placed = s.placed;
            ASSERT_TRUE(s.replace(k, (long)v.size(), reader(v)));
            compactions += s.placed < placed;
            m.records[k].values = v;
        }
    }
    EXPECT_GE(compactions, 2);
    EXPECT_EQ(difference(s, m), "");
}

// Each allocation of each step failing in turn: the step gives false and
// leaves the store as it was, or gives true and leaves it as it should be;
// the logarithms or the index may have been dropped on the way, never the
// data. The rest of the life then runs on as the model says.
TEST_F(RecordStoreTest, EachAllocationFailingLeavesTheStoreWhole) {
    const std::vector<Step> life = random_life(11, 240, 40);
    long failures = 0;
    // One life with step `failing` run with its nth allocation failing (0:
    // none); gives the allocations that step attempted.
    auto live = [&](size_t failing, long nth, long *attempts) {
        SCOPED_TRACE("step " + std::to_string(failing) + ", allocation " + std::to_string(nth));
        s.clear();
        Model m;
        for (size_t i = 0; i < failing; ++i) {
            ASSERT_TRUE(run(s, life[i]));
            apply(m, life[i]);
        }
        support::AllocationFault fault(nth);
        const bool ok = run(s, life[failing]);
        fault.pause();
        *attempts = fault.attempts();
        const bool reached = fault.fired();
        ASSERT_EQ(reached, nth > 0);
        Model after = m;
        apply(after, life[failing]);
        if (ok) {
            ASSERT_EQ(difference(s, after), "");
        } else {
            ASSERT_TRUE(reached);
            ASSERT_EQ(difference(s, m), "");
            ++failures;
            // Sent again with memory back, as a patch would.
            ASSERT_TRUE(run(s, life[failing]));
            ASSERT_EQ(difference(s, after), "");
        }
        for (size_t i = failing + 1; i < life.size() && i < failing + 20; ++i) {
            ASSERT_TRUE(run(s, life[i]));
            apply(after, life[i]);
        }
        ASSERT_EQ(difference(s, after), "");
    };
    for (size_t failing = 0; failing < life.size() && !HasFatalFailure(); ++failing) {
        support::fail_each_allocation(
            [&](long nth) {
                long attempts = 0;
                live(failing, nth, &attempts);
                return attempts;
            },
            1, [] { return HasFatalFailure(); });
    }
    EXPECT_GE(failures, 20);
}

} // namespace
