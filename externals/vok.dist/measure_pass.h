// One measure over every record of the store (record_store.h), with the
// search for the closest: plain C++, free of host types.
//
// The same loops are compiled twice: for the units every x86-64 processor
// has (the portable path, also the only one elsewhere), and for the wider
// vector units with fused multiply-add (AVX2 and FMA) where the processor
// has them. measure_store_for() gives the widest this processor runs, asked
// once; both stay callable, so the tests run each. The environment variable
// VOK_DIST_VECTOR_PATH=portable keeps the object on the portable path where
// the wider units are present (=wide, or unset: the widest), so that a run
// can be repeated on each path; the kernel tests honour it too.
#ifndef VOK_DIST_MEASURE_PASS_H
#define VOK_DIST_MEASURE_PASS_H

#include "distance_measures.h"
#include "record_store.h"
#include "search_by_sums.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VOK_DIST_WIDE_UNITS 1
#define VOK_DIST_TARGET_WIDE __attribute__((target("avx2,fma"), flatten))
#else
#define VOK_DIST_WIDE_UNITS 0
#endif

#if defined(__GNUC__) || defined(__clang__)
#define VOK_DIST_FLATTEN __attribute__((flatten))
#define VOK_DIST_OUT_OF_LINE __attribute__((noinline))
// For what only prefetches: a call of its own would be judged free of
// effects (a prefetch changes no memory) and dropped before inlining.
#define VOK_DIST_PREFETCHING __attribute__((always_inline)) inline
#else
#define VOK_DIST_FLATTEN
#define VOK_DIST_OUT_OF_LINE
#define VOK_DIST_PREFETCHING inline
#endif

namespace dist {

inline long compared(long count, const Query &q) {
    return count < q.count ? count : q.count;
}

// The pass asks for the values of the records some way ahead of the one it
// measures, so that they are on their way from memory by the time it gets
// there, also where one page of the store ends and the next begins
// elsewhere, which the processor's own reading ahead does not foresee:
// kAheadBytes of values (and logarithms) ahead, far enough to cover the time
// memory takes, near enough that what arrives stays in the first-level cache
// until it is read.
constexpr size_t kAheadBytes = 8192;

// A pass that reads no more than this stays in the caches from one input to
// the next (a shared last-level cache holds it), where the processor's own
// reading ahead keeps up with records that stand one after another and
// asking ahead would only cost it time.
constexpr size_t kCachedBytes = (size_t)1 << 24;

// How many records ahead, in a pass over records records of the query's
// length whose values (and logarithms, when with_logs) take value_bytes
// each: a multiple of 4, at most one chunk; 0 for a pass that stays in the
// caches.
inline long ahead_records(const Query &q, long records, size_t value_bytes, bool with_logs) {
    const size_t per_record =
        (size_t)(q.count > 0 ? q.count : 1) * (value_bytes + (with_logs ? sizeof(double) : 0));
    if ((size_t)records <= kCachedBytes / per_record) {
        return 0;
    }
    const size_t n = kAheadBytes / per_record / 4 * 4;
    return n < 4 ? 4 : n > 256 ? 256 : (long)n;
}

// Every cache line of the bytes from p on.
VOK_DIST_PREFETCHING void prefetch_bytes(const void *p, size_t bytes) {
#if defined(__GNUC__) || defined(__clang__)
    const uintptr_t end = (uintptr_t)p + bytes;
    for (uintptr_t a = (uintptr_t)p & ~(uintptr_t)63; a < end; a += 64) {
        __builtin_prefetch((const void *)a);
    }
#else
    (void)p;
    (void)bytes;
#endif
}

// Asks for what the pass will read of the records distance records after
// record j of the run it measures, in that run or the next: one(j) for one
// record, four(j) for four from there (j a multiple of 4), at once where
// they follow one another. Nothing with distance 0.
template <typename V>
struct RunAhead {
    const Query &q;
    long distance; // a multiple of 4, at most a chunk; 0 for none
    bool logs;     // the logarithms too, for kullback-liebler
    RecordRun<V> run;
    RecordRun<V> next; // size 0 after the last run

    // The run that holds record j + distance, and its place there; false
    // past the end of the store.
    VOK_DIST_PREFETCHING bool find(long j, const RecordRun<V> **r, long *k) const {
        if (distance == 0) {
            return false;
        }
        *k = j + distance;
        *r = &run;
        if (*k >= run.size) {
            *k -= run.size;
            *r = &next;
        }
        return *k < (*r)->size;
    }
    VOK_DIST_PREFETCHING void record(const RecordRun<V> &r, long k) const {
        const long n = compared(r.count[k], q);
        if (n > 0) {
            prefetch_bytes(r.values[k], (size_t)n * sizeof(V));
        }
        if (logs && n > 0) {
            prefetch_bytes(r.logs_of(k), (size_t)n * sizeof(double));
        }
    }
    VOK_DIST_PREFETCHING void one(long j) const {
        const RecordRun<V> *r;
        long k;
        if (find(j, &r, &k)) {
            record(*r, k);
        }
    }
    // The fields of the next run that the pass reads, while it measures
    // this one: they begin elsewhere, where the processor does not look.
    // A pass that stays in the caches takes them from there but for the
    // start of each, where its records' stretches begin.
    VOK_DIST_PREFETCHING void next_fields(int mode) const {
        if (next.size == 0) {
            return;
        }
        const size_t size = distance == 0 ? 1 : (size_t)next.size;
        prefetch_bytes(next.values, size * sizeof(*next.values));
        prefetch_bytes(next.count, size * sizeof(*next.count));
        prefetch_bytes(next.follows, ((size_t)next.size + 63) / 64 * sizeof(*next.follows));
        if (mode == 2) {
            prefetch_bytes(next.norm, size * sizeof(*next.norm));
        } else if (mode == 3) {
            prefetch_bytes(next.mean, size * sizeof(*next.mean));
        } else if (mode == 4 && logs) {
            prefetch_bytes(next.page, size * sizeof(*next.page));
        }
    }
    // Four records from j on, one at a time: they begin anywhere.
    VOK_DIST_PREFETCHING void four(long j) const {
        if (distance != 0) {
            for (long i = j; i < j + 4; ++i) {
                one(i);
            }
        }
    }

    // Within a stretch of records from a on that stand one after another,
    // c values each, n of them compared: the records ahead are taken to go
    // on at the same distance from the first, as records placed one after
    // another do also past the run, until their page ends.
    struct Stretch {
        const RunAhead &ahead;
        uintptr_t first, first_logs; // 0: no logarithms
        long a, c, n;
        VOK_DIST_PREFETCHING void four(long j) const {
            if (ahead.distance == 0) {
                return;
            }
            const uintptr_t k = (uintptr_t)(j + ahead.distance - a) * (uintptr_t)c;
            const size_t bytes = (size_t)(3 * c + n);
            prefetch_bytes((const void *)(first + k * sizeof(V)), bytes * sizeof(V));
            if (first_logs) {
                prefetch_bytes((const void *)(first_logs + k * sizeof(double)),
                               bytes * sizeof(double));
            }
        }
    };
    VOK_DIST_PREFETCHING Stretch stretch(long a, long c, long n) const {
        return Stretch{*this, (uintptr_t)run.values[a], logs ? (uintptr_t)run.logs_of(a) : 0, a, c,
                       n};
    }
};

// The sums of the four records from j on into out[j..j + 3], each where
// it stands: in one vector where the four compare as many values, else one
// at a time.
template <typename V, typename Term, typename Rows>
inline void four_records(const RecordRun<V> &run, const Query &q, const Term &t,
                         const Rows &rows_of, long j, double *out) {
    typedef decltype(rows_of(0)) Row;
    const int32_t *count = run.count;
    const long n = compared(count[j], q);
    const Row params[4] = {rows_of(j), rows_of(j + 1), rows_of(j + 2), rows_of(j + 3)};
    if (compared(count[j + 1], q) == n && compared(count[j + 2], q) == n &&
        compared(count[j + 3], q) == n) {
        const V *rows[4] = {run.values[j], run.values[j + 1], run.values[j + 2], run.values[j + 3]};
        row_sums4(rows, n, t, params, out + j);
        return;
    }
    for (int k = 0; k < 4; ++k) {
        out[j + k] = row_sum(run.values[j + k], compared(count[j + k], q), t, params[k]);
    }
}

// Records a to end, which stand one after another from values[a], four at a
// time: with no field of theirs read but their own parameters, and asking
// for the records ahead when Asking. Gives the first record left (fewer
// than four before end).
template <bool Asking, typename V, typename Term, typename Rows, typename Finish, typename Ahead>
VOK_DIST_VECTOR_FN long stretch_loop(const RecordRun<V> &run, const Query &q, const Term &t,
                                     const Rows &rows_of, const Finish &finish, const Ahead &ahead,
                                     long a, long end, double *out) {
    typedef decltype(rows_of(0)) Row;
    const V *first = run.values[a];
    const long c = run.count[a];
    const long n = compared(c, q);
    const auto rows_at = rows_of.stretch(a, c);
    const auto stretch_ahead = ahead.stretch(a, c, n);
    long j = a;
    for (; j + 4 <= end; j += 4) {
        if (Asking) {
            stretch_ahead.four(j);
        }
        const V *p = first + (j - a) * c;
        const V *rows[4] = {p, p + c, p + 2 * c, p + 3 * c};
        const Row params[4] = {rows_at(j), rows_at(j + 1), rows_at(j + 2), rows_at(j + 3)};
        row_sums4(rows, n, t, params, out + j);
        Four s;
        std::memcpy(&s, out + j, sizeof s);
        finish.four(s, j);
        std::memcpy(out + j, &s, sizeof s);
    }
    return j;
}

template <typename V, typename Term, typename Rows, typename Finish, typename Ahead>
VOK_DIST_VECTOR_FN long stretch_values(const RecordRun<V> &run, const Query &q, const Term &t,
                                       const Rows &rows_of, const Finish &finish,
                                       const Ahead &ahead, long a, long end, double *out) {
    if (ahead.distance == 0) {
        return stretch_loop<false>(run, q, t, rows_of, finish, ahead, a, end, out);
    }
    return stretch_loop<true>(run, q, t, rows_of, finish, ahead, a, end, out);
}

// Every record's value of a run into out, four records at a time where
// four in a row compare as many values (row_sums.h): from where the first
// stands through a stretch of records that follow one another, as the pass
// does most of the time, else from where each stands; one at a time past
// the last four. rows_of(j) gives record j's own parameter; finish turns
// the sums into the measure's values, four (finish.four(sums, j)) or one
// (finish.one(sum, j)) at a time, right after the sums, so that roots and
// divisions overlap the sums of the next.
template <typename V, typename Term, typename Rows, typename Finish, typename Ahead>
inline void run_values(const RecordRun<V> &run, const Query &q, const Term &t, const Rows &rows_of,
                       const Finish &finish, const Ahead &ahead, double *out) {
    const long m = run.size;
    long j = 0;
    while (j + 4 <= m) {
        const long end = run.follow_end(j);
        if (end - j >= 4) {
            j = stretch_values(run, q, t, rows_of, finish, ahead, j, end, out);
            continue;
        }
        ahead.four(j);
        four_records(run, q, t, rows_of, j, out);
        Four s;
        std::memcpy(&s, out + j, sizeof s);
        finish.four(s, j);
        std::memcpy(out + j, &s, sizeof s);
        j += 4;
    }
    for (; j < m; ++j) {
        ahead.one(j);
        out[j] = finish.one(row_sum(run.values[j], compared(run.count[j], q), t, rows_of(j)), j);
    }
}

// The loops of one measure over one run, compiled for the units of the
// path in a function of their own: each measure gets the registers to
// itself, as it would not among the loops of every other in one function.
template <typename... Args>
VOK_DIST_FLATTEN VOK_DIST_OUT_OF_LINE void run_values_portable(const Args &...args) {
    run_values(args...);
}

#if VOK_DIST_WIDE_UNITS
template <typename... Args>
VOK_DIST_TARGET_WIDE VOK_DIST_OUT_OF_LINE void run_values_wide(const Args &...args) {
    run_values(args...);
}
#endif

template <bool Wide, typename... Args>
inline void run_values_on(const Args &...args) {
#if VOK_DIST_WIDE_UNITS
    if constexpr (Wide) {
        run_values_wide(args...);
        return;
    }
#endif
    run_values_portable(args...);
}

// The records' own parameters (rows_of), through the run and through a
// stretch of records that stand one after another from record a, c values
// each (stretch(a, c)).
struct NoParameter {
    double operator()(long) const { return 0.0; }
    NoParameter stretch(long, long) const { return *this; }
};

struct RecordMeans {
    const double *mean;
    VOK_DIST_VECTOR_FN Four operator()(long j) const { return four_of(mean[j]); }
    RecordMeans stretch(long, long) const { return *this; }
};

// Where each record's logarithms stand: looked up through its page, or in
// a stretch from the first record's.
struct StretchLogs {
    const double *first;
    long a, c;
    const double *operator()(long j) const { return first + (j - a) * c; }
};

struct NoLogs {
    const double *operator()(long) const { return nullptr; }
    NoLogs stretch(long, long) const { return *this; }
};

template <typename V>
struct RecordLogs {
    const RecordRun<V> &run;
    const double *operator()(long j) const { return run.count[j] > 0 ? run.logs_of(j) : nullptr; }
    StretchLogs stretch(long a, long c) const { return StretchLogs{run.logs_of(a), a, c}; }
};

// The finishing of each mode's sums.
struct SquareRoots {
    VOK_DIST_VECTOR_FN void four(Four &s, long) const {
        s = Four{std::sqrt(s[0]), std::sqrt(s[1]), std::sqrt(s[2]), std::sqrt(s[3])};
    }
    double one(double s, long) const { return std::sqrt(s); }
};

struct SumsAsTheyAre {
    VOK_DIST_VECTOR_FN void four(Four &, long) const {}
    double one(double s, long) const { return s; }
};

// Cosine: by the two norms.
struct ByNorms {
    const Query &q;
    const double *norm;
    VOK_DIST_VECTOR_FN void four(Four &s, long j) const {
        Four r;
        std::memcpy(&r, norm + j, sizeof r);
        s /= q.norm * r;
    }
    double one(double s, long j) const { return cosine_of(s, q, norm[j]); }
};

// Covariance and kullback-liebler: by the number of records (a record
// that compares no value has the sum 0).
struct ByRecords {
    const Query &q;
    VOK_DIST_VECTOR_FN void four(Four &s, long) const { s /= q.records; }
    double one(double s, long) const { return s / q.records; }
};

// Minkowsky orders 2 and up: the roots four at a time (vector_roots.h); a
// record whose sum is not a normal number (orders 3 and up) is taken the
// long way.
template <typename V>
struct MinkowskyRoots {
    const Query &q;
    const RecordRun<V> &run;
    VOK_DIST_VECTOR_FN void four(Four &s, long j) const {
        const Four sums = s;
        s = minkowsky_roots(sums, q.order);
        if (q.order >= 3 && !all_normal(sums)) {
            for (int k = 0; k < 4; ++k) {
                if (!(sums[k] >= DBL_MIN && sums[k] <= DBL_MAX)) {
                    s[k] = long_way(j + k);
                }
            }
        }
    }
    double one(double s, long j) const {
        if (q.order >= 3 && !(s >= DBL_MIN && s <= DBL_MAX)) {
            return long_way(j);
        }
        Four f = four_of(s);
        f = minkowsky_roots(f, q.order);
        return f[0];
    }
    double long_way(long j) const {
        return minkowsky_long_way(run.values[j], q, compared(run.count[j], q));
    }
};

// Kullback-liebler from the branch-free terms: a record whose sum is not a
// number formed again term by term as defined, then by the number of
// records; with the stored logarithms (Kept) or without.
template <typename V, bool Kept>
struct KullbackLieblerFinish {
    const Query &q;
    const RecordRun<V> &run;
    VOK_DIST_VECTOR_FN void four(Four &s, long j) const {
        if (!(s[0] == s[0] && s[1] == s[1] && s[2] == s[2] && s[3] == s[3])) {
            for (int k = 0; k < 4; ++k) {
                s[k] = s[k] == s[k] ? s[k] : as_defined(j + k);
            }
        }
        s /= q.records;
    }
    double one(double s, long j) const { return (s == s ? s : as_defined(j)) / q.records; }
    double as_defined(long j) const {
        const long n = compared(run.count[j], q);
        return kullback_liebler_sum<Kept>(run.values[j], Kept ? run.logs_of(j) : nullptr, q, n);
    }
};

// The pieces of a mode's measure over one run: the term its sums add up,
// each record's own parameter, how a sum becomes the record's value, and
// how the value bounds the sums of the records that cannot come closer
// (search_by_sums.h); use(term, rows, finish, bound) is called with them.
// mode 0 euclidian, 1 minkowsky, 2 cosine, 3 covariance, 4 kullback-liebler
// (from the stored logarithms); any other value is euclidian.
template <typename V, typename Use>
inline void with_measure(int mode, const Query &q, const RecordRun<V> &run, Use &&use) {
    const double *x = q.values;
    const MinkowskyRoots<V> roots{q, run};
    const RootBound root_bound{q.order};
    switch (mode) {
    case 1:
        switch (q.order) {
        case 1: // the root of order 1 is the sum
            use(AbsoluteDifference{x}, NoParameter{}, SumsAsTheyAre{}, NoBound{});
            return;
        case 2:
            use(SquaredDifference{x}, NoParameter{}, SquareRoots{}, NoBound{});
            return;
        case 3:
            use(CubedDifference{x}, NoParameter{}, roots, root_bound);
            return;
        case 4:
            use(FourthPowerDifference{x}, NoParameter{}, roots, root_bound);
            return;
        default:
            use(PowerDifference{x, (uint32_t)q.order}, NoParameter{}, roots, root_bound);
            return;
        }
    case 2:
        use(Product{x}, NoParameter{}, ByNorms{q, run.norm}, NoBound{});
        return;
    case 3:
        use(CentredProduct{q.centred}, RecordMeans{run.mean}, ByRecords{q}, NoBound{});
        return;
    case 4: {
        const QuotientBound by_records{q.records};
        if (!run.logs) {
            // Each term takes its logarithm: the fallback when memory for
            // the stored ones could not be had.
            const KullbackLieblerFinish<V, false> finish{q, run};
            use(KullbackLieblerTerm<true, false>{x, q.log_positive, q.log_negative}, NoLogs{},
                finish, by_records);
            return;
        }
        const KullbackLieblerFinish<V, true> finish{q, run};
        if (q.has_zero) {
            use(KullbackLieblerTerm<true>{x, q.log_positive, q.log_negative}, RecordLogs<V>{run},
                finish, by_records);
        } else {
            use(KullbackLieblerTerm<false>{x, q.log_positive, q.log_negative}, RecordLogs<V>{run},
                finish, by_records);
        }
        return;
    }
    default:
        use(SquaredDifference{x}, NoParameter{}, SquareRoots{}, NoBound{});
        return;
    }
}

// Every record's value of a run into out.
template <bool Wide, typename V, typename Ahead>
inline void measure_run_loops(int mode, const Query &q, const RecordRun<V> &run, const Ahead &ahead,
                              double *out) {
    with_measure(mode, q, run,
                 [&](const auto &term, const auto &rows, const auto &finish, const auto &) {
                     run_values_on<Wide>(run, q, term, rows, finish, ahead, out);
                 });
}

// The search carried on over a run whose values are not wanted, from the
// sums of its records (into sums, where they are left), where the mode's
// values bound them (search_by_sums.h) and the search holds a number
// already; false where it does not, and nothing was done.
template <bool Wide, typename V, typename Ahead>
inline bool closest_by_sums(int mode, const Query &q, const RecordRun<V> &run, const Ahead &ahead,
                            Search &s, long first, double *sums) {
    if (s.state != Search::kNumber || largest_is_closest(mode) || (mode == 4 && !run.logs)) {
        return false;
    }
    bool done = false;
    with_measure(mode, q, run,
                 [&](const auto &term, const auto &rows, const auto &finish, const auto &bound) {
                     typedef std::decay_t<decltype(bound)> Bound;
                     if constexpr (Bound::kBounds) {
                         typedef std::decay_t<decltype(finish)> Finish;
                         const SearchBySums<Bound, Finish> search{s, bound, finish, first};
                         run_values_on<Wide>(run, q, term, rows, search, ahead, sums);
                         done = true;
                     }
                 });
    return done;
}

// The whole store in one pass, run after run: each run measured into a
// block of values, the search carried on over them, and the block handed to
// emit(first, values, count, search) (the object turns them into its atoms;
// the search's smallest and largest so far bound the block's numbers), all
// compiled for the units of the path, so that the three loops over each
// block run in the same vector registers. Only the values of the first
// emit.wanted() records are handed over: past them the search goes on
// from the sums where it can (search_by_sums.h).
template <bool Wide, typename Store, typename Emit>
inline void measure_store_loops(int mode, const Query &q, const Store &store, Search &s,
                                Emit &emit) {
    const bool largest = largest_is_closest(mode);
    const bool logs = mode == 4 && store.logs_kept;
    typedef typename Store::Value V;
    const long runs = store.run_count();
    const long wanted = emit.wanted();
    RunAhead<V> ahead{q, ahead_records(q, store.size(), sizeof(V), logs), logs,
                      runs > 0 ? store.run(0) : RecordRun<V>{}, RecordRun<V>{}};
    double values[Store::kChunkRecords];
    for (long c = 0; c < runs; ++c) {
        ahead.next = c + 1 < runs ? store.run(c + 1) : RecordRun<V>{};
        ahead.next_fields(mode);
        const long first = c * Store::kChunkRecords;
        if (first < wanted || !closest_by_sums<Wide>(mode, q, ahead.run, ahead, s, first, values)) {
            measure_run_loops<Wide>(mode, q, ahead.run, ahead, values);
            search_run<Wide>(s, largest, first, values, ahead.run.size);
            if (first < wanted) {
                emit(first, values, ahead.run.size, s);
            }
        }
        ahead.run = ahead.next;
    }
}

template <typename Store, typename Emit>
VOK_DIST_FLATTEN void measure_store_portable(int mode, const Query &q, const Store &store,
                                             Search &s, Emit &emit) {
    measure_store_loops<false>(mode, q, store, s, emit);
}

#if VOK_DIST_WIDE_UNITS
template <typename Store, typename Emit>
VOK_DIST_TARGET_WIDE void measure_store_wide(int mode, const Query &q, const Store &store,
                                             Search &s, Emit &emit) {
    measure_store_loops<true>(mode, q, store, s, emit);
}
#endif

// Whether this processor has the wider units.
inline bool wide_units_present() {
#if VOK_DIST_WIDE_UNITS
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

// The path VOK_DIST_VECTOR_PATH names: "portable" or "wide"; anything else,
// unset included, none.
enum class PathAsked { kNone, kPortable, kWide };
inline PathAsked path_asked() {
    const char *p = std::getenv("VOK_DIST_VECTOR_PATH");
    if (p && std::strcmp(p, "portable") == 0) {
        return PathAsked::kPortable;
    }
    if (p && std::strcmp(p, "wide") == 0) {
        return PathAsked::kWide;
    }
    return PathAsked::kNone;
}

template <typename Store, typename Emit>
using MeasureStore = void (*)(int, const Query &, const Store &, Search &, Emit &);

// The widest path this processor runs, unless the portable one is asked for.
template <typename Store, typename Emit>
MeasureStore<Store, Emit> measure_store_for() {
#if VOK_DIST_WIDE_UNITS
    if (wide_units_present() && path_asked() != PathAsked::kPortable) {
        return measure_store_wide<Store, Emit>;
    }
#endif
    return measure_store_portable<Store, Emit>;
}

} // namespace dist

#endif
