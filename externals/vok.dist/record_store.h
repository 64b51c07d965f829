// The store of vok.dist laid out for the measures: plain C++ over plain
// arrays, free of host types. The caller gives the value type (the host's
// float atom), the key type with its comparison and hash (Traits: same,
// hash, and pack and unpack between a key and the Slot it is kept in), and
// the memory (Memory: allocate, resize and release of byte blocks), so that
// every block comes from and goes back to the host.
//
// Layout:
// - The values of every record in pages of kPageValues values, each
//   record's values contiguous, in the order they were placed: walking the
//   records in store order walks the pages from start to end. A record of
//   more than a page has a page of its own. The first page starts small and
//   doubles up to a whole page; the pages after it are whole from the start.
//   Pages never move a value once placed except when the store is compacted.
// - The records (where each one's values stand, their count, their mean
//   and norm) and the keys in chunks of kChunkRecords, so that the store
//   grows without moving what it holds; the first chunk starts small and
//   doubles, like the first page.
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

// Where one record's values stand, and their statistics: mean and norm
// always describe the current values, so that a measure needs one pass over
// the values of each record and nothing more.
template <typename V>
struct Record {
    V *values;     // count values, in page; null when count is 0
    uint32_t page; // the page that holds them
    int32_t count; // number of values, 0 or more
    double mean;   // the sum of the values over their count; 0 without values
    double norm;   // square root of the sum of the squares
};

template <typename V>
struct Page {
    V *values;
    double *logs;  // log10 |value| of each value while the store keeps them, else null
    uint32_t room; // values the page can take
    uint32_t used; // values placed in it, from its start
};

// A run of consecutive records of one chunk, as the measures walk them.
template <typename V>
struct RecordRun {
    const Record<V> *records;
    long count;
    const Page<V> *pages;
    bool logs; // whether every page has its logarithms
};

template <typename V, typename Key, typename Traits, typename Memory>
struct RecordStore {
    static constexpr long kChunkRecords = 256;
    static constexpr uint32_t kPageValues = 4096;
    static constexpr uint32_t kFirstPageValues = 256;
    static constexpr long kFirstChunkRecords = 16;
    // Store indices and counts stay within what the index's slots and the
    // records' fields hold.
    static constexpr long kMaxRecords = 0x7ffffff0L;
    static constexpr long kMaxCount = 0x7fffffffL;

    typedef typename Traits::Slot KeySlot;

    struct Chunk {
        Record<V> *records;
        KeySlot *keys;
    };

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
    const Record<V> &record(long i) const {
        return chunks[i / kChunkRecords].records[i % kChunkRecords];
    }
    Key key(long i) const {
        return Traits::unpack(chunks[i / kChunkRecords].keys[i % kChunkRecords]);
    }
    long count(long i) const { return record(i).count; }
    double mean(long i) const { return record(i).mean; }
    double norm(long i) const { return record(i).norm; }
    // The values of record i, null when it has none.
    const V *values(long i) const { return record(i).values; }
    // log10 |value| of each value of record i while the store keeps them.
    const double *logs(long i) const {
        const Record<V> &r = record(i);
        return r.count > 0 && logs_kept ? logs_of(r, pages) : nullptr;
    }
    static const double *logs_of(const Record<V> &r, const Page<V> *pages) {
        return pages[r.page].logs + (r.values - pages[r.page].values);
    }

    // The store in runs of consecutive records, for the measures.
    long run_count() const { return (records + kChunkRecords - 1) / kChunkRecords; }
    RecordRun<V> run(long c) const {
        const long first = c * kChunkRecords;
        const long n = records - first < kChunkRecords ? records - first : kChunkRecords;
        return RecordRun<V>{chunks[c].records, n, pages, logs_kept};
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
        Record<V> &r = chunks[records / kChunkRecords].records[records % kChunkRecords];
        r.page = page;
        r.values = count > 0 ? pages[page].values + at : nullptr;
        write(r, count, read);
        chunks[records / kChunkRecords].keys[records % kChunkRecords] = Traits::pack(k);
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
        Record<V> &r = chunks[i / kChunkRecords].records[i % kChunkRecords];
        if (count > r.count) {
            uint32_t page = 0, at = 0;
            if (!place(count, &page, &at)) {
                return false;
            }
            r.page = page;
            r.values = pages[page].values + at;
        }
        live -= (uint64_t)r.count;
        write(r, count, read);
        if (placed - live > live && placed - live > kPageValues) {
            compact();
        }
        return true;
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
            Memory::release(chunks[c].records);
            Memory::release(chunks[c].keys);
        }
        Memory::release(chunks);
        index.release();
        std::memset((void *)this, 0, sizeof *this);
    }

  private:
    // Values into a record's place, with their statistics.
    template <typename Read>
    void write(Record<V> &r, long count, Read read) {
        double s = 0.0, sq = 0.0;
        if (count > 0) {
            V *dst = r.values;
            for (long j = 0; j < count; ++j) {
                const V v = read(j);
                dst[j] = v;
                s += (double)v;
                sq += (double)v * (double)v;
            }
            if (logs_kept) {
                double *l = pages[r.page].logs + (dst - pages[r.page].values);
                for (long j = 0; j < count; ++j) {
                    l[j] = std::log10(std::fabs((double)dst[j]));
                }
            }
        }
        r.count = (int32_t)count;
        if (count == 0) {
            r.values = nullptr; // its place, if it had one, is left unused
        }
        r.mean = count > 0 ? s / (double)count : 0.0;
        r.norm = std::sqrt(sq);
        live += (uint64_t)count;
    }

    // Room in the chunks for one more record.
    bool record_room() {
        if (chunk_count > 0 &&
            records < (long)(chunk_count - 1) * kChunkRecords + last_chunk_room) {
            return true;
        }
        if (chunk_count > 0 && last_chunk_room < kChunkRecords) {
            Chunk &c = chunks[chunk_count - 1];
            const long wider =
                last_chunk_room * 2 < kChunkRecords ? last_chunk_room * 2 : kChunkRecords;
            Record<V> *r =
                (Record<V> *)Memory::resize(c.records, (size_t)wider * sizeof(Record<V>));
            if (!r) {
                return false;
            }
            c.records = r;
            KeySlot *k = (KeySlot *)Memory::resize(c.keys, (size_t)wider * sizeof(KeySlot));
            if (!k) {
                return false; // the records' block is wider already: harmless
            }
            c.keys = k;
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
        Record<V> *r = (Record<V> *)Memory::allocate((size_t)room * sizeof(Record<V>));
        KeySlot *k = (KeySlot *)Memory::allocate((size_t)room * sizeof(KeySlot));
        if (!r || !k) {
            Memory::release(r);
            Memory::release(k);
            return false;
        }
        chunks[chunk_count].records = r;
        chunks[chunk_count].keys = k;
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
            Record<V> &r = chunks[i / kChunkRecords].records[i % kChunkRecords];
            if (r.count > 0 && r.page == last) {
                r.values = v + (r.values - pg.values);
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
            uint32_t room = n > kPageValues ? n : kPageValues;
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

    // Every record's values packed into fresh pages in store order, when the
    // pages can be had; otherwise the store stays as it is.
    void compact() {
        // The pages needed, packed as place() packs them.
        uint32_t need = 0;
        uint64_t fill = kPageValues; // no page open yet
        for (long i = 0; i < records; ++i) {
            const uint32_t n = (uint32_t)record(i).count;
            if (n == 0) {
                continue;
            }
            if (n > kPageValues || fill + n > kPageValues) {
                ++need;
                fill = n > kPageValues ? kPageValues : 0;
            }
            fill += n > kPageValues ? 0 : n;
        }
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
        fill = kPageValues;
        for (long i = 0; i < records; ++i) {
            const uint32_t n = (uint32_t)record(i).count;
            if (n == 0) {
                continue;
            }
            if (n > kPageValues || fill + n > kPageValues) {
                fresh[p++].room = n > kPageValues ? n : kPageValues;
                fill = n > kPageValues ? kPageValues : 0;
            }
            fill += n > kPageValues ? 0 : n;
        }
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
            Record<V> &r = chunks[i / kChunkRecords].records[i % kChunkRecords];
            const uint32_t n = (uint32_t)r.count;
            if (n == 0) {
                r.page = 0;
                r.values = nullptr;
                continue;
            }
            while (fresh[p].room - fresh[p].used < n) {
                ++p;
            }
            Page<V> &to = fresh[p];
            std::memcpy(to.values + to.used, r.values, (size_t)n * sizeof(V));
            if (logs_kept) {
                std::memcpy(to.logs + to.used, logs_of(r, pages), (size_t)n * sizeof(double));
            }
            r.page = p;
            r.values = to.values + to.used;
            to.used += n;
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
