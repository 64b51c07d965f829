// The key index beside vok.dist's store: an open-addressing hash table from
// a key to the store index of the first record under that key, so that
// storing under a known key does not walk the whole store. Plain C++, free
// of host types: the store supplies the keys, their hash and their
// comparison (Traits), and the memory (Memory).
//
// A slot holds only a store index (plus one; 0 is an empty slot): the key of
// a slot is read back from the store and compared there, so the index only
// narrows where to look and the store stays the one place that says what
// matches. Linear probing over a power-of-two table kept at most three
// quarters full, so that a lookup for a new key meets an empty slot soon.
//
// When the table cannot be had or cannot grow, it is dropped and every
// lookup walks the store, as without an index, until the table can be built
// anew from the store at a later call. So a failure of the index alone never
// changes what is stored or found.
//
// Keys: Traits::hash(key, &h) gives false for a key that matches nothing
// (which then needs no slot and no lookup), Traits::same(a, b) compares.
// Store: size() and key(i) for i below size().
#ifndef VOK_DIST_KEY_INDEX_H
#define VOK_DIST_KEY_INDEX_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dist {

template <typename Key, typename Traits, typename Memory>
struct KeyIndex {
    uint32_t *slots;   // capacity slots, or null while the index is not built
    uint32_t capacity; // a power of two, 0 while not built
    uint32_t used;     // slots that hold a key: one per distinct key
    // Where the last key that find() missed would go, while the table has
    // not changed since: storing a new key looks it up first, then appends
    // it, and the second walk is spared.
    bool hinted;
    uint32_t hint_slot;
    Key hint_key;

    static constexpr uint32_t kEmpty = 0;
    static constexpr uint32_t kFirstCapacity = 16;
    static constexpr uint32_t kMaxCapacity = uint32_t(1) << 31;

    // The first record of the store whose key matches key, or -1. Builds the
    // index from the store first when it is not built; when that fails,
    // walks the store.
    template <typename Store>
    long find(const Store &store, const Key &key) {
        uint32_t hash;
        if (!Traits::hash(key, &hash)) {
            return -1; // matches no record
        }
        if (!slots && !build(store)) {
            const long n = store.size();
            for (long i = 0; i < n; ++i) {
                if (Traits::same(store.key(i), key)) {
                    return i;
                }
            }
            return -1;
        }
        const uint32_t slot = probe(store, key, hash);
        const uint32_t s = slots[slot];
        if (s == kEmpty) {
            hinted = true;
            hint_slot = slot;
            hint_key = key;
            return -1;
        }
        return (long)(s - 1);
    }

    // Takes note of the record that was just appended to the store at
    // index: it becomes its key's entry unless an earlier record has the key.
    template <typename Store>
    void added(const Store &store, long index) {
        const bool was_hinted = hinted;
        hinted = false;
        if (!slots) {
            build(store); // the new record is in the store, so it is noted
            return;
        }
        if (index < 0 || (uint64_t)index >= UINT32_MAX - 1) {
            release(); // beyond what a slot holds: walk the store
            return;
        }
        const Key key = store.key(index);
        uint32_t hash;
        if (!Traits::hash(key, &hash)) {
            return;
        }
        // A key that find() missed has no entry: it goes where the walk ended.
        uint32_t slot =
            was_hinted && Traits::same(hint_key, key) ? hint_slot : probe(store, key, hash);
        if (slots[slot] != kEmpty) {
            return; // an earlier record has the key, and the first one wins
        }
        // Past three quarters the table grows. When it cannot, the key still
        // goes in while a slot stays empty after it; otherwise the table is
        // dropped, and built anew at a later call.
        if (!fits(capacity, (uint64_t)used + 1)) {
            if (grow(store)) {
                slot = probe(store, key, hash);
            } else if ((uint64_t)used + 2 > capacity) {
                release();
                return;
            }
        }
        slots[slot] = (uint32_t)index + 1;
        ++used;
    }

    // Forgets every key and gives the table back: for a store that was
    // emptied, or is about to be freed.
    void release() {
        Memory::release(slots);
        slots = nullptr;
        capacity = 0;
        used = 0;
        hinted = false;
    }

  private:
    // The slot that holds key, or the empty slot where it would go. The
    // table always keeps an empty slot, so the walk ends.
    template <typename Store>
    uint32_t probe(const Store &store, const Key &key, uint32_t hash) const {
        const uint32_t mask = capacity - 1;
        for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
            const uint32_t s = slots[i];
            if (s == kEmpty || Traits::same(store.key((long)(s - 1)), key)) {
                return i;
            }
        }
    }

    // Whether a table of capacity slots takes used keys and keeps its load.
    static bool fits(uint32_t capacity, uint64_t used) {
        return used * 4 <= (uint64_t)capacity * 3;
    }

    static uint32_t *new_slots(uint32_t capacity) {
        const size_t bytes = (size_t)capacity * sizeof(uint32_t);
        uint32_t *s = (uint32_t *)Memory::allocate(bytes);
        if (s) {
            std::memset(s, 0, bytes);
        }
        return s;
    }

    // Moves every key into a table twice the size. False, with the table as
    // it was, when the larger one cannot be had.
    template <typename Store>
    bool grow(const Store &store) {
        if (capacity >= kMaxCapacity) {
            return false;
        }
        const uint32_t wider = capacity * 2;
        uint32_t *table = new_slots(wider);
        if (!table) {
            return false;
        }
        const uint32_t mask = wider - 1;
        for (uint32_t i = 0; i < capacity; ++i) {
            const uint32_t s = slots[i];
            if (s == kEmpty) {
                continue;
            }
            // The keys are distinct already: each needs only an empty slot.
            uint32_t hash = 0;
            Traits::hash(store.key((long)(s - 1)), &hash);
            uint32_t j = hash & mask;
            while (table[j] != kEmpty) {
                j = (j + 1) & mask;
            }
            table[j] = s;
        }
        Memory::release(slots);
        slots = table;
        capacity = wider;
        return true;
    }

    // Builds the table from the whole store, in store order so that the
    // first record under each key is the one noted, with room for one more.
    template <typename Store>
    bool build(const Store &store) {
        const long n = store.size();
        if (n < 0 || (uint64_t)n >= UINT32_MAX - 1) {
            return false; // store indices would not fit a slot
        }
        uint32_t cap = kFirstCapacity;
        while (!fits(cap, (uint64_t)n + 1)) {
            if (cap >= kMaxCapacity) {
                return false;
            }
            cap *= 2;
        }
        uint32_t *table = new_slots(cap);
        if (!table) {
            return false;
        }
        hinted = false;
        slots = table;
        capacity = cap;
        used = 0;
        for (long i = 0; i < n; ++i) {
            uint32_t hash;
            if (!Traits::hash(store.key(i), &hash)) {
                continue;
            }
            const uint32_t slot = probe(store, store.key(i), hash);
            if (slots[slot] == kEmpty) {
                slots[slot] = (uint32_t)i + 1;
                ++used;
            }
        }
        return true;
    }
};

} // namespace dist

#endif
