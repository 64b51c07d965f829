// The vote among the k closest records: the key that most of them hold
// (with "append" on, a key holds several records), the key of the nearer
// record winning a tie. Plain C++, free of host types: the keys, closest
// first, with their comparison and hash (Traits: same and hash, as the
// store's key index uses them) and the memory (Memory).
//
// The keys are sorted by hash and place, so that those of one key stand
// together in the order of their places: n log n, for any n and however
// many keys share a hash.
#ifndef VOK_DIST_NEIGHBOUR_VOTE_H
#define VOK_DIST_NEIGHBOUR_VOTE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace dist {

// The place (in keys, from 0) of the nearest record of the winning key; -1
// when n is 0 or memory runs out. key(i) gives the key at place i.
template <typename Key, typename Traits, typename Memory, typename KeyAt>
long vote_winner(long n, KeyAt key) {
    struct Entry {
        uint32_t hash;
        bool hashed; // false: a key that matches nothing, not even itself
        bool counted;
        long place;
    };
    if (n <= 0) {
        return -1;
    }
    Entry *e = (Entry *)Memory::allocate((size_t)n * sizeof(Entry));
    if (!e) {
        return -1;
    }
    for (long i = 0; i < n; ++i) {
        uint32_t h = 0;
        const bool hashed = Traits::hash(key(i), &h);
        e[i] = Entry{h, hashed, false, i};
    }
    std::sort(e, e + n, [](const Entry &a, const Entry &b) {
        if (a.hashed != b.hashed) {
            return a.hashed;
        }
        if (a.hash != b.hash) {
            return a.hash < b.hash;
        }
        return a.place < b.place;
    });
    long best = -1, best_votes = 0;
    for (long g = 0; g < n;) {
        long end = g + 1;
        while (end < n && e[end].hashed && e[g].hashed && e[end].hash == e[g].hash) {
            ++end;
        }
        // Within one hash, the keys apart, each from its nearest record.
        for (long i = g; i < end; ++i) {
            if (e[i].counted) {
                continue;
            }
            long votes = 1;
            for (long j = i + 1; j < end && e[i].hashed; ++j) {
                if (!e[j].counted && Traits::same(key(e[i].place), key(e[j].place))) {
                    e[j].counted = true;
                    ++votes;
                }
            }
            if (votes > best_votes || (votes == best_votes && e[i].place < best)) {
                best = e[i].place;
                best_votes = votes;
            }
        }
        g = end;
    }
    Memory::release(e);
    return best;
}

} // namespace dist

#endif
