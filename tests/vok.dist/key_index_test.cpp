// The key index on its own, over a store of records made here: every lookup
// must give what the walk over the store with a_list_match_index gives, for
// keys of every atom type (float and object keys among them, which no message
// can store), through growth, duplicates, and memory that runs out.
#include "host_api.h"
#include "host_testing.h"
#include "vok_dist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

t_atom long_key(t_atom_long v) {
    t_atom a;
    std::memset(&a, 0, sizeof a);
    atom_setlong(&a, v);
    return a;
}

t_atom float_key(float v) {
    t_atom a;
    std::memset(&a, 0, sizeof a);
    a.a_type = A_FLOAT;
    a.a_w.w_float = v; // as it stands: atom_setfloat might tidy a NaN or -0
    return a;
}

t_atom sym_key(const char *s) {
    t_atom a;
    std::memset(&a, 0, sizeof a);
    atom_setsym(&a, gensym(s));
    return a;
}

t_atom obj_key(void *o) {
    t_atom a;
    std::memset(&a, 0, sizeof a);
    a.a_type = A_OBJ;
    a.a_w.w_obj = static_cast<t_object *>(o);
    return a;
}

long live_blocks() {
    t_host_memory_stats s;
    host_memory_stats(&s);
    return s.live_blocks;
}

// A store as vok.dist keeps it (a list that releases its records' blocks)
// with its index beside it.
class KeyIndex : public ::testing::Test {
  protected:
    t_linklist *store = nullptr;
    t_vok_dist_key_index ix{};
    long base = 0;

    void SetUp() override {
        base = live_blocks();
        store = linklist_new();
        ASSERT_NE(store, nullptr);
        linklist_flags(store, OBJ_FLAG_MEMORY);
    }
    void TearDown() override {
        host_memory_fail_nth(0, 0);
        vok_dist_key_index_release(&ix);
        object_free(store);
        EXPECT_EQ(live_blocks(), base) << "the index or a record was not given back";
    }

    // Appends a record under key and tells the index, as storing does. False
    // when the store could not take it.
    bool add(const t_atom &key) {
        t_a_list *r = reinterpret_cast<t_a_list *>(sysmem_newptrclear(sizeof(t_a_list)));
        if (!r) {
            return false;
        }
        r->key = key;
        const t_atom_long size = linklist_append(store, r);
        if (size < 0) {
            sysmem_freeptr(r);
            return false;
        }
        vok_dist_key_index_added(&ix, store, (long)(size - 1));
        return true;
    }

    // Where the index finds key, and where the walk does: -1 for nowhere.
    long found(const t_atom &key) {
        void *r = vok_dist_key_index_find(&ix, store, &key);
        return r ? position(r) : -1;
    }
    long walked(const t_atom &key) {
        return (long)linklist_findfirst(
            store, nullptr, (long (*)(void *, void *))(void (*)(void))a_list_match_index,
            const_cast<t_atom *>(&key));
    }
    long position(void *r) {
        for (long i = 0; i < (long)linklist_getsize(store); ++i) {
            if (linklist_getindex(store, i) == r) {
                return i;
            }
        }
        return -2;
    }
};

TEST_F(KeyIndex, KeysOfEveryTypeMatchAsTheComparisonSays) {
    int object = 0;
    const t_atom stored[] = {
        long_key(1),         float_key(0.0f), float_key(1.5f),  sym_key("a"),
        sym_key("1"),        float_key(NAN),  obj_key(&object), long_key(0),
        long_key(1LL << 32), float_key(1.5f), sym_key("a"),
    };
    for (const t_atom &k : stored) {
        ASSERT_TRUE(add(k));
    }
    const struct {
        const char *what;
        t_atom key;
        long at;
    } lookups[] = {
        {"int 1", long_key(1), 0},
        {"float -0 equals the float 0", float_key(-0.0f), 1},
        {"float 0", float_key(0.0f), 1},
        {"float 1.5, the first of two", float_key(1.5f), 2},
        {"float 1 is not the int 1", float_key(1.0f), -1},
        {"symbol a, the first of two", sym_key("a"), 3},
        {"symbol 1 is not the int 1", sym_key("1"), 4},
        {"a NaN equals nothing, not even itself", float_key(NAN), -1},
        {"an object key never matches", obj_key(&object), -1},
        {"int 0", long_key(0), 7},
        {"int 2^32 is not the int 0", long_key(1LL << 32), 8},
        {"int 2 is not stored", long_key(2), -1},
        {"symbol b is not stored", sym_key("b"), -1},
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
        order.push_back(k % 2 ? long_key(k) : sym_key(("k" + std::to_string(k)).c_str()));
        ASSERT_TRUE(add(order.back()));
    }
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "built anew from the store" : "grown record by record");
        long missing = 0;
        for (long k = 0; k < keys + 10; ++k) {
            const t_atom key = k % 2 ? long_key(k) : sym_key(("k" + std::to_string(k)).c_str());
            const long at = walked(key);
            missing += at < 0;
            ASSERT_EQ(found(key), at) << "key " << k;
        }
        EXPECT_GE(missing, 10);
        vok_dist_key_index_release(&ix);
    }
}

// The index's allocations fail, for long stretches of records and then only
// once now and then: the table cannot be built, cannot grow and is dropped
// when full, and is built again once memory is back. Throughout, every lookup
// gives what the walk gives, and the store keeps every record.
TEST_F(KeyIndex, AnIndexWithoutMemoryFallsBackAndRecovers) {
    const long n = 300;
    for (long i = 0; i < n; ++i) {
        const t_atom key = long_key(i % 120);
        // The record and any growth of the list first, then the index alone
        // without memory.
        t_a_list *r = reinterpret_cast<t_a_list *>(sysmem_newptrclear(sizeof(t_a_list)));
        ASSERT_NE(r, nullptr);
        r->key = key;
        const t_atom_long size = linklist_append(store, r);
        ASSERT_EQ(size, i + 1);
        host_memory_fail_nth(1, i % 50 < 40 ? 1 : 0);
        vok_dist_key_index_added(&ix, store, (long)(size - 1));
        EXPECT_EQ(found(key), walked(key)) << "record " << i << ", memory short";
        host_memory_fail_nth(0, 0);
        if (i % 25 == 24) {
            EXPECT_EQ(found(key), walked(key)) << "record " << i << ", memory back";
        }
    }
    for (long k = 0; k < 130; ++k) {
        EXPECT_EQ(found(long_key(k)), walked(long_key(k))) << "key " << k;
    }
    EXPECT_EQ(linklist_getsize(store), n);
    EXPECT_NE(ix.slots, nullptr) << "lookups walk the store for good";
}

} // namespace
