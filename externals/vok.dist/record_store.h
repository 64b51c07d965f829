// The store of vok.dist laid out for the measures: plain C++ over plain
// arrays, free of host types. The caller gives the value type (the host's
// float atom), the key type with its comparison and hash (Traits: same,
// hash, and pack and unpack between a key and the Slot it is kept in), and
// the memory (Memory: allocate, resize and release of byte blocks), so that
// every block comes from and goes back to the host.
//
// Layout:
// - The values of every record in pages, each record's values contiguous,
//   in the order they were placed: walking the records in store order walks
//   the pages from start to end. The first page starts small and doubles up
//   to kPageValues; every later page takes kPageValues or a share of the
//   values stored (1 / kPageShare, up to kMaxPageValues), whichever is more,
//   so that a large store stands in long stretches of memory, which the
//   processor reads ahead of the pass as one stream, and the room that the
//   last page leaves unused stays a small share of the store. A record
//   longer than that has a page of its own size. Pages never move a value
//   once placed except when the store is compacted.
// - The records in chunks of kChunkRecords, so that the store grows without
//   moving what it holds; the first chunk starts small and doubles, like the
//   first page. A chunk holds each field of its records as an array of its
//   own (where the values stand, their counts, means, norms, pages and the
//   keys), in one block, so that a measure reads only the fields it needs,
//   and one bit a record that says whether it follows the record before it:
//   as many values, right after that record's, in the same page. The pass
//   takes records that follow each other four at a time from where the
//   first one stands, without reading where each of the others does.
// - Beside the values, while the store keeps them, log10 |value| of every
//   value in double, for kullback-liebler: built when first asked for, then
//   kept in step with every value placed, until the store is cleared.
// - The key index apart (key_index.h), from a key to its first record.
//
// New values for a record go where the old ones stood when they are no more;
// otherwise they are placed at the end and the old place is left unused.
// When more values stand unused than used, the store is compacted into
// fresh pages in store order.
//
// Every operation that takes memory leaves the store as it was when the
// memory cannot be had, and says so by giving false. A failure of the
// logarithms or of the key index alone costs only speed: they are dropped
// and built again when next needed.
//
// A store whose bytes are all zero is empty: the host clears the object
// that holds it.
#ifndef VOK_DIST_RECORD_STORE_H
#define VOK_DIST_RECORD_STORE_H

#include "key_index.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dist {

template <typename V>
struct Page {
    V *values;
    double *logs;  // log10 |value| of each value while the store keeps them, else null
    uint32_t room; // values the page can take
    uint32_t used; // values placed in it, from its start
};

// The records of one chunk, field by field: record j's values stand at
// values[j] (count[j] of them; null when there are none) in page page[j];
// mean and norm always describe the current values, so that a measure needs
// one pass over the values of each record and nothing more. Bit j of
// follows (bit j % 64 of word j / 64) is set when record j follows record
// j - 1: count[j] = count[j - 1] > 0, page[j] = page[j - 1] and values[j] =
// values[j - 1] + count[j - 1]. Bit 0 is never set.
template <typename V, typename KeySlot>
struct RecordFields {
    V **values;
    double *mean; // the sum of the values over their count; 0 without values
    double *norm; // square root of the sum of the squares
    uint64_t *follows;
    int32_t *count; // number of values, 0 or more
    uint32_t *page;
    KeySlot *keys;

    static long follow_words(long room) { return (room + 63) / 64; }
    // The bytes of a block of room records, and its fields laid out in it:
    // the widest fields first, so that each stands aligned.
    static size_t bytes(long room) {
        return (size_t)room * (sizeof(V *) + 2 * sizeof(double) + sizeof(int32_t) +
                               sizeof(uint32_t) + sizeof(KeySlot)) +
               (size_t)follow_words(room) * sizeof(uint64_t);
    }
    static RecordFields in(void *block, long room) {
        RecordFields f;
        f.values = (V **)block;
        f.mean = (double *)(f.values + room);
        f.norm = f.mean + room;
        f.follows = (uint64_t *)(f.norm + room);
        f.count = (int32_t *)(f.follows + follow_words(room));
        f.page = (uint32_t *)(f.count + room);
        f.keys = (KeySlot *)(f.page + room);
        // No record follows another until it is linked; the bits past the
        // last record are read too, a word at a time, so they are known.
        std::memset(f.follows, 0, (size_t)follow_words(room) * sizeof *f.follows);
        return f;
    }
    bool follow(long j) const { return (follows[j / 64] >> (j % 64)) & 1u; }
};

// A run of consecutive records of one chunk, as the measures walk them.
template <typename V>
struct RecordRun {
    V *const *values;
    const int32_t *count;
    const double *mean;
    const double *norm;
    const uint32_t *page;
    const uint64_t *follows; // as in RecordFields
    long size;
    const Page<V> *pages;
    bool logs; // whether every page has its logarithms

    // log10 |value| of record j's values, when the pages have them.
    const double *logs_of(long j) const {
        return pages[page[j]].logs + (values[j] - pages[page[j]].values);
    }
    // Whether records j + 1, j + 2 and j + 3 each follow the one before, for
    // j a multiple of 4: then the four stand one after another from values[j].
    bool four_follow(long j) const { return ((follows[j / 64] >> (j % 64 + 1)) & 7u) == 7u; }
    // The first record after j that does not follow the one before it (size
    // at the end): records j to there stand one after another from values[j].
    long follow_end(long j) const {
        for (long k = j + 1; k < size; k = (k / 64 + 1) * 64) {
            const uint64_t breaks = ~follows[k / 64] >> (k % 64);
            if (breaks != 0) {
                const long end = k + (long)__builtin_ctzll(breaks);
                return end < size ? end : size;
            }
        }
        return size;
    }
};

template <typename V, typename Key, typename Traits, typename Memory>
struct RecordStore {
    static constexpr long kChunkRecords = 256;
    static constexpr uint32_t kPageValues = 4096;
    static constexpr uint32_t kFirstPageValues = 256;
    static constexpr uint32_t kPageShare = 32;
    static constexpr uint32_t kMaxPageValues = 1u << 20;
    static constexpr long kFirstChunkRecords = 16;
    // Store indices and counts stay within what the index's slots and the
    // records' fields hold.
    static constexpr long kMaxRecords = 0x7ffffff0L;
    static constexpr long kMaxCount = 0x7fffffffL;

    typedef V Value;
    typedef typename Traits::Slot KeySlot;
    typedef RecordFields<V, KeySlot> Chunk; // the block is Chunk::values

    Chunk *chunks;
    uint32_t chunk_count; // chunks in use
    uint32_t chunk_slots; // chunks the table can take
    long last_chunk_room; // records the last chunk can take
    long records;         // records stored
    Page<V> *pages;
    uint32_t page_count;
    uint32_t page_slots;
    uint64_t live;   // values of the records
    uint64_t placed; // values placed in the pages, used or not
    bool logs_kept;
    KeyIndex<Key, Traits, Memory> index;

    // Reading, for i below size().
    long size() const { return records; }
    Key key(long i) const { return Traits::unpack(chunk_of(i).keys[slot_of(i)]); }
    long count(long i) const { return chunk_of(i).count[slot_of(i)]; }
    double mean(long i) const { return chunk_of(i).mean[slot_of(i)]; }
    double norm(long i) const { return chunk_of(i).norm[slot_of(i)]; }
    // The values of record i, null when it has none.
    const V *values(long i) const { return chunk_of(i).values[slot_of(i)]; }
    // log10 |value| of each value of record i while the store keeps them.
    const double *logs(long i) const {
        return count(i) > 0 && logs_kept ? logs_at(chunk_of(i), slot_of(i)) : nullptr;
    }

    // The store in runs of consecutive records, for the measures.
    long run_count() const { return (records + kChunkRecords - 1) / kChunkRecords; }
    RecordRun<V> run(long c) const {
        const long first = c * kChunkRecords;
        const long n = records - first < kChunkRecords ? records - first : kChunkRecords;
        const Chunk &f = chunks[c];
        return RecordRun<V>{f.values,  f.count, f.mean, f.norm,   f.page,
                            f.follows, n,       pages,  logs_kept};
    }

    // The first record under key, or -1.
    long find(const Key &k) { return index.find(*this, k); }

    // A new record at the end under key, with count values, value i being
    // read(i). False, with the store as it was, when memory runs out.
    template <typename Read>
    bool append(const Key &k, long count, Read read) {
        if (count < 0 || count > kMaxCount || records >= kMaxRecords || !record_room()) {
            return false;
        }
        uint32_t page = 0, at = 0;
        if (!place(count, &page, &at)) {
            return false;
        }
        const Chunk &f = chunk_of(records);
        const long j = slot_of(records);
        f.page[j] = page;
        f.values[j] = count > 0 ? pages[page].values + at : nullptr;
        write(f, j, count, read);
        f.keys[j] = Traits::pack(k);
        link(f, j);
        ++records;
        index.added(*this, records - 1);
        return true;
    }

    // New values for record i, which keeps its key and its place in store
    // order. False, with the record as it was, when memory runs out.
    template <typename Read>
    bool replace(long i, long count, Read read) {
        if (count < 0 || count > kMaxCount) {
            return false;
        }
        const Chunk &f = chunk_of(i);
        const long j = slot_of(i);
        const long was = f.count[j];
        if (count > was) {
            uint32_t page = 0, at = 0;
            if (!place(count, &page, &at)) {
                return false;
            }
            f.page[j] = page;
            f.values[j] = pages[page].values + at;
        }
        live -= (uint64_t)was;
        write(f, j, count, read);
        // As many values as before stay where they stood: who follows whom
        // is as it was.
        if (count != was) {
            link(f, j);
            if (j + 1 < kChunkRecords && i + 1 < records) {
                link(f, j + 1);
            }
        }
        if (placed - live > live && placed - live > kPageValues) {
            compact();
        }
        return true;
    }

    // Removes every record i for which drop(i) holds; the others keep their
    // order. Takes no memory, so it never fails. Their values' places are
    // left unused (the store compacts itself as after a replacement), and
    // the key index is built anew when next asked.
    template <typename Drop>
    long remove_where(Drop drop) {
        long kept = 0;
        for (long i = 0; i < records; ++i) {
            const Chunk &from = chunk_of(i);
            const long s = slot_of(i);
            if (drop(i)) {
                live -= (uint64_t)from.count[s];
                continue;
            }
            if (kept != i) {
                const Chunk &to = chunk_of(kept);
                const long t = slot_of(kept);
                to.values[t] = from.values[s];
                to.mean[t] = from.mean[s];
                to.norm[t] = from.norm[s];
                to.count[t] = from.count[s];
                to.page[t] = from.page[s];
                to.keys[t] = from.keys[s];
            }
            ++kept;
        }
        const long removed = records - kept;
        if (removed == 0) {
            return 0;
        }
        if (kept == 0) {
            clear();
            return removed;
        }
        records = kept;
        for (long i = 0; i < records; ++i) {
            link(chunk_of(i), slot_of(i));
        }
        index.release();
        if (placed - live > live && placed - live > kPageValues) {
            compact();
        }
        return removed;
    }

    // Keeps log10 |value| of every value from now on. False when memory runs
    // out (nothing is kept then).
    bool keep_logs() {
        if (logs_kept) {
            return true;
        }
        for (uint32_t p = 0; p < page_count; ++p) {
            double *l = (double *)Memory::allocate((size_t)pages[p].room * sizeof(double));
            if (!l) {
                drop_logs();
                return false;
            }
            pages[p].logs = l;
            for (uint32_t j = 0; j < pages[p].used; ++j) {
                l[j] = std::log10(std::fabs((double)pages[p].values[j]));
            }
        }
        logs_kept = true;
        return true;
    }

    // Gives back every block and empties the store.
    void clear() {
        for (uint32_t p = 0; p < page_count; ++p) {
            Memory::release(pages[p].values);
            Memory::release(pages[p].logs);
        }
        Memory::release(pages);
        for (uint32_t c = 0; c < chunk_count; ++c) {
            Memory::release(chunks[c].values);
        }
        Memory::release(chunks);
        index.release();
        std::memset((void *)this, 0, sizeof *this);
    }

  private:
    const Chunk &chunk_of(long i) const { return chunks[(unsigned long)i / kChunkRecords]; }
    // Sets bit j of f's follows as records j - 1 and j stand now.
    static void link(const Chunk &f, long j) {
        const bool on = j > 0 && f.count[j] > 0 && f.count[j] == f.count[j - 1] &&
                        f.page[j] == f.page[j - 1] &&
                        f.values[j] == f.values[j - 1] + f.count[j - 1];
        const uint64_t bit = (uint64_t)1 << (j % 64);
        f.follows[j / 64] = on ? f.follows[j / 64] | bit : f.follows[j / 64] & ~bit;
    }
    static long slot_of(long i) { return (long)((unsigned long)i % kChunkRecords); }
    double *logs_at(const Chunk &f, long j) const {
        const Page<V> &pg = pages[f.page[j]];
        return pg.logs + (f.values[j] - pg.values);
    }

    // Values into the place of record j of chunk f, with their statistics.
    template <typename Read>
    void write(const Chunk &f, long j, long count, Read read) {
        double s = 0.0, sq = 0.0;
        if (count > 0) {
            V *dst = f.values[j];
            for (long i = 0; i < count; ++i) {
                const V v = read(i);
                dst[i] = v;
                s += (double)v;
                sq += (double)v * (double)v;
            }
            if (logs_kept) {
                double *l = logs_at(f, j);
                for (long i = 0; i < count; ++i) {
                    l[i] = std::log10(std::fabs((double)dst[i]));
                }
            }
        }
        f.count[j] = (int32_t)count;
        if (count == 0) {
            f.values[j] = nullptr; // its place, if it had one, is left unused
        }
        f.mean[j] = count > 0 ? s / (double)count : 0.0;
        f.norm[j] = std::sqrt(sq);
        live += (uint64_t)count;
    }

    // Room in the chunks for one more record.
    bool record_room() {
        if (chunk_count > 0 &&
            records < (long)(chunk_count - 1) * kChunkRecords + last_chunk_room) {
            return true;
        }
        if (chunk_count > 0 && last_chunk_room < kChunkRecords) {
            // Only the first chunk is ever narrower: every record before
            // the end stands in it.
            const long wider =
                last_chunk_room * 2 < kChunkRecords ? last_chunk_room * 2 : kChunkRecords;
            void *block = Memory::allocate(Chunk::bytes(wider));
            if (!block) {
                return false;
            }
            Chunk &c = chunks[chunk_count - 1];
            const Chunk w = Chunk::in(block, wider);
            const size_t n = (size_t)records;
            std::memcpy((void *)w.values, (const void *)c.values, n * sizeof *w.values);
            std::memcpy(w.mean, c.mean, n * sizeof *w.mean);
            std::memcpy(w.norm, c.norm, n * sizeof *w.norm);
            std::memcpy(w.follows, c.follows,
                        (size_t)Chunk::follow_words(records) * sizeof *w.follows);
            std::memcpy(w.count, c.count, n * sizeof *w.count);
            std::memcpy(w.page, c.page, n * sizeof *w.page);
            std::memcpy((void *)w.keys, (const void *)c.keys, n * sizeof *w.keys);
            Memory::release(c.values);
            c = w;
            last_chunk_room = wider;
            return true;
        }
        if (chunk_count == chunk_slots) {
            const uint32_t slots = chunk_slots ? chunk_slots * 2 : 4;
            Chunk *t = (Chunk *)Memory::resize(chunks, (size_t)slots * sizeof(Chunk));
            if (!t) {
                return false;
            }
            chunks = t;
            chunk_slots = slots;
        }
        const long room = chunk_count == 0 ? kFirstChunkRecords : kChunkRecords;
        void *block = Memory::allocate(Chunk::bytes(room));
        if (!block) {
            return false;
        }
        chunks[chunk_count] = Chunk::in(block, room);
        ++chunk_count;
        last_chunk_room = room;
        return true;
    }

    // Gives every page's logarithms back; they are built again when next
    // asked for.
    void drop_logs() {
        for (uint32_t p = 0; p < page_count; ++p) {
            Memory::release(pages[p].logs);
            pages[p].logs = nullptr;
        }
        logs_kept = false;
    }

    // A page of room values at the end of the page table.
    bool add_page(uint32_t room) {
        if (page_count == page_slots) {
            const uint32_t slots = page_slots ? page_slots * 2 : 4;
            Page<V> *t = (Page<V> *)Memory::resize(pages, (size_t)slots * sizeof(Page<V>));
            if (!t) {
                return false;
            }
            pages = t;
            page_slots = slots;
        }
        V *v = (V *)Memory::allocate((size_t)room * sizeof(V));
        if (!v) {
            return false;
        }
        Page<V> &pg = pages[page_count++];
        pg.values = v;
        pg.logs = nullptr;
        pg.room = room;
        pg.used = 0;
        if (logs_kept) {
            pg.logs = (double *)Memory::allocate((size_t)room * sizeof(double));
            if (!pg.logs) {
                drop_logs();
            }
        }
        return true;
    }

    // The last page made wider, up to a whole page: its values (and their
    // logarithms) move to a block of the new size, and the records that
    // stand in it follow them.
    bool widen_last_page(uint32_t room) {
        const uint32_t last = page_count - 1;
        Page<V> &pg = pages[last];
        V *v = (V *)Memory::allocate((size_t)room * sizeof(V));
        if (!v) {
            return false;
        }
        double *l = nullptr;
        if (logs_kept) {
            l = (double *)Memory::allocate((size_t)room * sizeof(double));
            if (l) {
                std::memcpy(l, pg.logs, (size_t)pg.used * sizeof(double));
            }
        }
        std::memcpy(v, pg.values, (size_t)pg.used * sizeof(V));
        for (long i = 0; i < records; ++i) {
            const Chunk &f = chunk_of(i);
            const long j = slot_of(i);
            if (f.count[j] > 0 && f.page[j] == last) {
                f.values[j] = v + (f.values[j] - pg.values);
            }
        }
        Memory::release(pg.values);
        Memory::release(pg.logs);
        pg.values = v;
        pg.logs = l;
        pg.room = room;
        if (logs_kept && !l) {
            drop_logs();
        }
        return true;
    }

    // The room of a page that starts after stored values, for a record of n.
    static uint32_t new_page_room(uint64_t stored, uint32_t n) {
        const uint64_t share = stored / kPageShare;
        const uint32_t room = share < kPageValues      ? kPageValues
                              : share > kMaxPageValues ? kMaxPageValues
                                                       : (uint32_t)share;
        return n > room ? n : room;
    }

    // Room for count values at the end of the pages.
    bool place(long count, uint32_t *page, uint32_t *at) {
        if (count == 0) {
            *page = 0;
            *at = 0;
            return true;
        }
        const uint32_t n = (uint32_t)count;
        bool fits = false;
        if (page_count > 0) {
            Page<V> &last = pages[page_count - 1];
            if (last.room - last.used >= n) {
                fits = true;
            } else if (last.room < kPageValues && (uint64_t)last.used + n <= kPageValues) {
                uint32_t room = last.room * 2;
                while (room < last.used + n) {
                    room *= 2;
                }
                fits = widen_last_page(room < kPageValues ? room : kPageValues);
                if (!fits) {
                    return false;
                }
            }
        }
        if (!fits) {
            uint32_t room = new_page_room(live, n);
            if (page_count == 0 && n < kFirstPageValues) {
                room = kFirstPageValues;
            } else if (page_count == 0 && n < kPageValues) {
                room = n;
            }
            if (!add_page(room)) {
                return false;
            }
        }
        Page<V> &pg = pages[page_count - 1];
        *page = page_count - 1;
        *at = pg.used;
        pg.used += n;
        placed += n;
        return true;
    }

    // The pages of the records' values packed in store order from empty, as
    // compact() packs them: page(room) for each page in turn.
    template <typename NewPage>
    void plan_pages(NewPage page) const {
        uint64_t packed = 0;
        uint64_t left = 0; // room left in the page being filled
        for (long i = 0; i < records; ++i) {
            const uint32_t n = (uint32_t)count(i);
            if (n == 0) {
                continue;
            }
            if (n > left) {
                const uint32_t room = new_page_room(packed, n);
                page(room);
                left = room;
            }
            left -= n;
            packed += n;
        }
    }

    // Every record's values packed into fresh pages in store order, when the
    // pages can be had; otherwise the store stays as it is.
    void compact() {
        uint32_t need = 0;
        plan_pages([&need](uint32_t) { ++need; });
        if (need == 0) {
            return;
        }
        Page<V> *fresh = (Page<V> *)Memory::allocate((size_t)need * sizeof(Page<V>));
        if (!fresh) {
            return;
        }
        std::memset((void *)fresh, 0, (size_t)need * sizeof(Page<V>));
        // Sizes first, then the blocks, so that a failure gives back all.
        uint32_t p = 0;
        plan_pages([fresh, &p](uint32_t room) { fresh[p++].room = room; });
        bool had = true;
        for (p = 0; p < need && had; ++p) {
            fresh[p].values = (V *)Memory::allocate((size_t)fresh[p].room * sizeof(V));
            if (logs_kept) {
                fresh[p].logs = (double *)Memory::allocate((size_t)fresh[p].room * sizeof(double));
                had = fresh[p].logs != nullptr;
            }
            had = had && fresh[p].values != nullptr;
        }
        if (!had) {
            for (p = 0; p < need; ++p) {
                Memory::release(fresh[p].values);
                Memory::release(fresh[p].logs);
            }
            Memory::release(fresh);
            return;
        }
        p = 0;
        for (long i = 0; i < records; ++i) {
            const Chunk &f = chunk_of(i);
            const long j = slot_of(i);
            const uint32_t n = (uint32_t)f.count[j];
            if (n == 0) {
                f.page[j] = 0;
                f.values[j] = nullptr;
                continue;
            }
            while (fresh[p].room - fresh[p].used < n) {
                ++p;
            }
            Page<V> &to = fresh[p];
            std::memcpy(to.values + to.used, f.values[j], (size_t)n * sizeof(V));
            if (logs_kept) {
                std::memcpy(to.logs + to.used, logs_at(f, j), (size_t)n * sizeof(double));
            }
            f.page[j] = p;
            f.values[j] = to.values + to.used;
            to.used += n;
        }
        for (long i = 0; i < records; ++i) {
            link(chunk_of(i), slot_of(i));
        }
        for (uint32_t q = 0; q < page_count; ++q) {
            Memory::release(pages[q].values);
            Memory::release(pages[q].logs);
        }
        Memory::release(pages);
        pages = fresh;
        page_count = need;
        page_slots = need;
        placed = live;
    }
};

} // namespace dist

#endif
