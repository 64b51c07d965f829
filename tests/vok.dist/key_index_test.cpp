// The key index on its own (key_index.h), over a store of atom keys made
// here: every lookup must give what a walk over the store with vok.dist's
// comparison of keys gives, for keys of every atom type (float and object
// keys among them, which no message can store), through growth, duplicates,
// and memory that runs out.
#include "allocation_fault.hpp"
#include "atom_text.hpp"
#include "host_api.h"
#include "vok_dist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using support::long_atom;
using support::sym_atom;

t_atom float_key(float v) {
    t_atom a;
    std::memset(&a, 0, sizeof a);
    a.a_type = A_FLOAT;
    a.a_w.w_float = v; // as it stands: atom_setfloat might tidy a NaN or -0
    return a;
}

t_atom obj_key(void *o) {
    t_atom a;
    std::memset(&a, 0, sizeof a);
    a.a_type = A_OBJ;
    a.a_w.w_obj = static_cast<t_object *>(o);
    return a;
}

// A store of atom keys as vok.dist keeps them, and an index of its own over
// it whose memory the tests fail at will.
using AtomStore = dist::RecordStore<t_atom_float, t_atom, vok_dist_key_traits, support::HostMemory>;
using AtomIndex = dist::KeyIndex<t_atom, vok_dist_key_traits, support::HostMemory>;

class KeyIndex : public ::testing::Test {
  protected:
    AtomStore store{};
    AtomIndex ix{};

    long base = 0;
    void SetUp() override { base = support::live_blocks(); }
    void TearDown() override {
        ix.release();
        store.clear();
        EXPECT_EQ(support::live_blocks(), base) << "the index or a record was not given back";
    }

    // Appends a record under key and tells the index, as storing does.
    bool add(const t_atom &key) {
        if (!store.append(key, 0, [](long) { return t_atom_float(0); })) {
            return false;
        }
        ix.added(store, store.size() - 1);
        return true;
    }

    // Where the index finds key, and where the walk does: -1 for nowhere.
    long found(const t_atom &key) { return ix.find(store, key); }
    long walked(const t_atom &key) {
        for (long i = 0; i < store.size(); ++i) {
            if (vok_dist_key_traits::same(store.key(i), key)) {
                return i;
            }
        }
        return -1;
    }
};

TEST_F(KeyIndex, KeysOfEveryTypeMatchAsTheComparisonSays) {
    int object = 0;
    const t_atom stored[] = {
        long_atom(1),         float_key(0.0f), float_key(1.5f),  sym_atom("a"),
        sym_atom("1"),        float_key(NAN),  obj_key(&object), long_atom(0),
        long_atom(1LL << 32), float_key(1.5f), sym_atom("a"),
    };
    for (const t_atom &k : stored) {
        ASSERT_TRUE(add(k));
    }
    const struct {
        const char *what;
        t_atom key;
        long at;
    } lookups[] = {
        {"int 1", long_atom(1), 0},
        {"float -0 equals the float 0", float_key(-0.0f), 1},
        {"float 0", float_key(0.0f), 1},
        {"float 1.5, the first of two", float_key(1.5f), 2},
        {"float 1 is not the int 1", float_key(1.0f), -1},
        {"symbol a, the first of two", sym_atom("a"), 3},
        {"symbol 1 is not the int 1", sym_atom("1"), 4},
        {"a NaN equals nothing, not even itself", float_key(NAN), -1},
        {"an object key never matches", obj_key(&object), -1},
        {"int 0", long_atom(0), 7},
        {"int 2^32 is not the int 0", long_atom(1LL << 32), 8},
        {"int 2 is not stored", long_atom(2), -1},
        {"symbol b is not stored", sym_atom("b"), -1},
    };
    for (const auto &l : lookups) {
        SCOPED_TRACE(l.what);
        EXPECT_EQ(walked(l.key), l.at); // the comparison itself
        EXPECT_EQ(found(l.key), l.at);
    }
}

// Thousands of records under a few hundred keys, so that most keys stand
// several times: growth after growth, the first record of each key is the
// one found. Then the index is dropped and built anew from the full store.
TEST_F(KeyIndex, TheFirstRecordOfAKeyIsFoundThroughGrowthAndRebuilding) {
    const long n = 5000, keys = 700;
    unsigned state = 12345;
    std::vector<t_atom> order;
    for (long i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        const long k = (long)((state >> 8) % keys);
        order.push_back(k % 2 ? long_atom(k) : sym_atom(("k" + std::to_string(k)).c_str()));
        ASSERT_TRUE(add(order.back()));
    }
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "built anew from the store" : "grown record by record");
        long missing = 0;
        for (long k = 0; k < keys + 10; ++k) {
            const t_atom key = k % 2 ? long_atom(k) : sym_atom(("k" + std::to_string(k)).c_str());
            const long at = walked(key);
            missing += at < 0;
            ASSERT_EQ(found(key), at) << "key " << k;
        }
        EXPECT_GE(missing, 10);
        ix.release();
    }
}

// The index's allocations fail, for long stretches of records and then only
// once now and then: the table cannot be built, cannot grow and is dropped
// when full, and is built again once memory is back. Throughout, every lookup
// gives what the walk gives, and the store keeps every record.
TEST_F(KeyIndex, AnIndexWithoutMemoryFallsBackAndRecovers) {
    const long n = 300;
    for (long i = 0; i < n; ++i) {
        const t_atom key = long_atom(i % 120);
        // The record first, then the index alone without memory.
        ASSERT_TRUE(store.append(key, 0, [](long) { return t_atom_float(0); }));
        {
            support::AllocationFault short_of_memory(1, i % 50 < 40);
            ix.added(store, store.size() - 1);
            EXPECT_EQ(found(key), walked(key)) << "record " << i << ", memory short";
        }
        if (i % 25 == 24) {
            EXPECT_EQ(found(key), walked(key)) << "record " << i << ", memory back";
        }
    }
    for (long k = 0; k < 130; ++k) {
        EXPECT_EQ(found(long_atom(k)), walked(long_atom(k))) << "key " << k;
    }
    EXPECT_EQ(store.size(), n);
    EXPECT_NE(ix.slots, nullptr) << "lookups walk the store for good";
}

} // namespace
