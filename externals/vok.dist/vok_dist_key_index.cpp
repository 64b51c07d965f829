// The key index beside vok.dist's store (see vok_dist_key_index.h): linear
// probing over a power-of-two table of store indices, kept at most three
// quarters full so that a lookup for a new key meets an empty slot soon; and
// the comparison of keys, which the index's hash must agree with.
#include "vok_dist_key_index.h"

#include "vok_dist.h"

#include <cstring>

namespace {

const uint32_t k_empty = 0;
const uint32_t k_first_capacity = 16;
const uint32_t k_max_capacity = uint32_t(1) << 31;

// The hash of a key that can match a record; false for a key that matches
// nothing under a_list_match_index (a float that is not a number, any type
// but int, float and symbol), which then needs no slot and no lookup.
bool key_hash(const t_atom *key, uint32_t *hash) {
    uint64_t v;
    switch (key->a_type) {
    case A_LONG:
        v = (uint64_t)key->a_w.w_long;
        break;
    case A_SYM:
        v = (uint64_t)(uintptr_t)key->a_w.w_sym;
        break;
    case A_FLOAT: {
        float f = key->a_w.w_float;
        if (f != f) {
            return false;
        }
        if (f == 0.0f) {
            f = 0.0f; // -0 compares equal to 0, so it must hash alike
        }
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        v = bits;
        break;
    }
    default:
        return false;
    }
    // The type goes in too, so that the int 5 and a float 5 spread apart;
    // then the finaliser of splitmix64, since ints count up and symbols sit
    // side by side in memory.
    v += (uint64_t)key->a_type * 0x9e3779b97f4a7c15ull;
    v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9ull;
    v = (v ^ (v >> 27)) * 0x94d049bb133111ebull;
    v ^= v >> 31;
    *hash = (uint32_t)v;
    return true;
}

t_a_list *record_at(t_linklist *store, uint32_t index) {
    return (t_a_list *)linklist_getindex(store, (long)index);
}

// The slot that holds key, or the empty slot where it would go. The table
// always keeps an empty slot, so the walk ends.
uint32_t probe(const t_vok_dist_key_index *ix, t_linklist *store, const t_atom *key,
               uint32_t hash) {
    const uint32_t mask = ix->capacity - 1;
    for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
        const uint32_t s = ix->slots[i];
        if (s == k_empty) {
            return i;
        }
        t_a_list *r = record_at(store, s - 1);
        if (r && a_list_match_index(r, const_cast<t_atom *>(key))) {
            return i;
        }
    }
}

// Whether a table of capacity slots takes used keys and keeps its load.
bool fits(uint32_t capacity, uint64_t used) {
    return used * 4 <= (uint64_t)capacity * 3;
}

// A cleared table of capacity slots, or null when memory runs out.
uint32_t *new_slots(uint32_t capacity) {
    const long bytes = (long)capacity * (long)sizeof(uint32_t);
    uint32_t *slots = (uint32_t *)sysmem_newptr(bytes);
    if (slots) {
        std::memset(slots, 0, (size_t)bytes);
    }
    return slots;
}

// Puts the record at index under its key, unless the key is there already (an
// earlier record has it, and the first one wins). The table has room.
void note(t_vok_dist_key_index *ix, t_linklist *store, uint32_t index) {
    t_a_list *r = record_at(store, index);
    uint32_t hash;
    if (!r || !key_hash(&r->key, &hash)) {
        return;
    }
    const uint32_t slot = probe(ix, store, &r->key, hash);
    if (ix->slots[slot] == k_empty) {
        ix->slots[slot] = index + 1;
        ++ix->used;
    }
}

// Moves every key into a table twice the size. False, with the table as it
// was, when the larger one cannot be had.
bool grow(t_vok_dist_key_index *ix, t_linklist *store) {
    if (ix->capacity >= k_max_capacity) {
        return false;
    }
    const uint32_t capacity = ix->capacity * 2;
    uint32_t *slots = new_slots(capacity);
    if (!slots) {
        return false;
    }
    const uint32_t mask = capacity - 1;
    for (uint32_t i = 0; i < ix->capacity; ++i) {
        const uint32_t s = ix->slots[i];
        if (s == k_empty) {
            continue;
        }
        // The keys are distinct already: each needs only an empty slot.
        const t_a_list *r = record_at(store, s - 1);
        uint32_t hash = 0;
        if (r) {
            key_hash(&r->key, &hash);
        }
        uint32_t j = hash & mask;
        while (slots[j] != k_empty) {
            j = (j + 1) & mask;
        }
        slots[j] = s;
    }
    sysmem_freeptr(ix->slots);
    ix->slots = slots;
    ix->capacity = capacity;
    return true;
}

// Builds the table from the whole store, in store order so that the first
// record under each key is the one noted, with room for one more key.
bool build(t_vok_dist_key_index *ix, t_linklist *store) {
    const t_atom_long n = linklist_getsize(store);
    if (n < 0 || (uint64_t)n >= UINT32_MAX) {
        return false; // store indices would not fit a slot
    }
    uint32_t capacity = k_first_capacity;
    while (!fits(capacity, (uint64_t)n + 1)) {
        if (capacity >= k_max_capacity) {
            return false;
        }
        capacity *= 2;
    }
    uint32_t *slots = new_slots(capacity);
    if (!slots) {
        return false;
    }
    ix->slots = slots;
    ix->capacity = capacity;
    ix->used = 0;
    for (uint32_t i = 0; i < (uint32_t)n; ++i) {
        note(ix, store, i);
    }
    return true;
}

} // namespace

// Keys of different types never match, so the int key 1 and a symbol spelled
// 1 are different keys. key_hash above must agree with this.
long a_list_match_index(t_a_list *r, t_atom *key) {
    if (r->key.a_type != key->a_type) {
        return 0;
    }
    switch (key->a_type) {
    case A_LONG:
        return r->key.a_w.w_long == key->a_w.w_long;
    case A_SYM:
        return r->key.a_w.w_sym == key->a_w.w_sym;
    case A_FLOAT:
        return r->key.a_w.w_float == key->a_w.w_float;
    default:
        return 0;
    }
}

void *vok_dist_key_index_find(t_vok_dist_key_index *ix, t_linklist *store, const t_atom *key) {
    uint32_t hash;
    if (!key_hash(key, &hash)) {
        return nullptr; // matches no record
    }
    if (!ix->slots && !build(ix, store)) {
        void *found = nullptr;
        linklist_findfirst(store, &found,
                           (long (*)(void *, void *))(void (*)(void))a_list_match_index,
                           const_cast<t_atom *>(key));
        return found;
    }
    const uint32_t s = ix->slots[probe(ix, store, key, hash)];
    return s == k_empty ? nullptr : record_at(store, s - 1);
}

void vok_dist_key_index_added(t_vok_dist_key_index *ix, t_linklist *store, long index) {
    if (!ix->slots) {
        build(ix, store); // the new record is in the store, so it is noted
        return;
    }
    if (index < 0 || (uint64_t)index >= UINT32_MAX) {
        vok_dist_key_index_release(ix); // beyond what a slot holds: walk the store
        return;
    }
    t_a_list *r = record_at(store, (uint32_t)index);
    uint32_t hash;
    if (!r || !key_hash(&r->key, &hash)) {
        return;
    }
    uint32_t slot = probe(ix, store, &r->key, hash);
    if (ix->slots[slot] != k_empty) {
        return; // an earlier record has the key, and the first one wins
    }
    // Past three quarters the table grows. When it cannot, the key still goes
    // in while a slot stays empty after it; otherwise the table is dropped,
    // and built anew at a later message.
    if (!fits(ix->capacity, (uint64_t)ix->used + 1)) {
        if (grow(ix, store)) {
            slot = probe(ix, store, &r->key, hash);
        } else if ((uint64_t)ix->used + 2 > ix->capacity) {
            vok_dist_key_index_release(ix);
            return;
        }
    }
    ix->slots[slot] = (uint32_t)index + 1;
    ++ix->used;
}

void vok_dist_key_index_release(t_vok_dist_key_index *ix) {
    sysmem_freeptr(ix->slots);
    ix->slots = nullptr;
    ix->capacity = 0;
    ix->used = 0;
}
