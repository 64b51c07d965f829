// One measure over every record of the store (record_store.h), with the
// search for the closest: plain C++, free of host types.
//
// The same loops are compiled twice: for the units every x86-64 processor
// has (the portable path, also the only one elsewhere), and for the wider
// vector units with fused multiply-add (AVX2 and FMA) where the processor
// has them. measure_store_for() gives the widest this processor runs, asked
// once; both stay callable, so the tests run each.
#ifndef VOK_DIST_MEASURE_PASS_H
#define VOK_DIST_MEASURE_PASS_H

#include "distance_measures.h"
#include "record_store.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VOK_DIST_WIDE_UNITS 1
#define VOK_DIST_TARGET_WIDE __attribute__((target("avx2,fma"), flatten))
#else
#define VOK_DIST_WIDE_UNITS 0
#endif

#if defined(__GNUC__) || defined(__clang__)
#define VOK_DIST_FLATTEN __attribute__((flatten))
#else
#define VOK_DIST_FLATTEN
#endif

namespace dist {

template <typename V>
inline long compared(const Record<V> &r, const Query &q) {
    return r.count < q.count ? r.count : q.count;
}

// A plain sum over every record of a run into out: four records at a time
// where four in a row compare as many values (row_sums.h), one at a time
// otherwise. row_of(record) gives a record's own parameter.
template <typename V, typename Term, typename RowOf>
inline void run_sums(const RecordRun<V> &run, const Query &q, const Term &t, RowOf row_of,
                     double *out) {
    const Record<V> *rec = run.records;
    const long m = run.count;
    long j = 0;
    for (; j + 4 <= m; j += 4) {
        const long n = compared(rec[j], q);
        if (compared(rec[j + 1], q) == n && compared(rec[j + 2], q) == n &&
            compared(rec[j + 3], q) == n) {
            const V *rows[4] = {rec[j].values, rec[j + 1].values, rec[j + 2].values,
                                rec[j + 3].values};
            const double params[4] = {row_of(rec[j]), row_of(rec[j + 1]), row_of(rec[j + 2]),
                                      row_of(rec[j + 3])};
            row_sums4(rows, n, t, params, out + j);
        } else {
            for (long k = j; k < j + 4; ++k) {
                out[k] = row_sum(rec[k].values, compared(rec[k], q), t, row_of(rec[k]));
            }
        }
    }
    for (; j < m; ++j) {
        out[j] = row_sum(rec[j].values, compared(rec[j], q), t, row_of(rec[j]));
    }
}

// Records whose norms are gathered at a time, so that the divisions run in
// vector registers.
constexpr long kBlock = 64;

template <typename V>
inline double no_parameter(const Record<V> &) {
    return 0.0;
}

// mode 0 euclidian, 1 minkowsky, 2 cosine, 3 covariance, 4 kullback-liebler;
// any other value is euclidian.
template <typename V>
inline void measure_run_loops(int mode, const Query &q, const RecordRun<V> &run, double *out) {
    const Record<V> *rec = run.records;
    const Page<V> *pages = run.pages;
    const long m = run.count;
    switch (mode) {
    case 1:
        if (q.order == 1) {
            run_sums(run, q, AbsoluteDifference{q.values}, no_parameter<V>, out);
        } else if (q.order == 2) {
            run_sums(run, q, SquaredDifference{q.values}, no_parameter<V>, out);
            for (long j = 0; j < m; ++j) {
                out[j] = std::sqrt(out[j]);
            }
        } else {
            for (long j = 0; j < m; ++j) {
                out[j] = minkowsky(rec[j].values, q, compared(rec[j], q));
            }
        }
        break;
    case 2:
        // The sums first, then the divisions, several records at a time.
        run_sums(run, q, Product{q.values}, no_parameter<V>, out);
        for (long j0 = 0; j0 < m; j0 += kBlock) {
            const long b = m - j0 < kBlock ? m - j0 : kBlock;
            double norms[kBlock];
            for (long j = 0; j < b; ++j) {
                norms[j] = rec[j0 + j].norm;
            }
            for (long j = 0; j < b; ++j) {
                out[j0 + j] = cosine_of(out[j0 + j], q, norms[j]);
            }
        }
        break;
    case 3:
        run_sums(
            run, q, CentredProduct{q.centred}, [](const Record<V> &r) { return r.mean; }, out);
        for (long j = 0; j < m; ++j) {
            out[j] = (compared(rec[j], q) > 0 ? out[j] : 0.0) / q.records;
        }
        break;
    case 4:
        if (run.logs) {
            for (long j = 0; j < m; ++j) {
                const Record<V> &r = rec[j];
                const double *logs =
                    r.count > 0 ? pages[r.page].logs + (r.values - pages[r.page].values) : nullptr;
                out[j] = kullback_liebler(r.values, logs, q, compared(r, q));
            }
        } else {
            for (long j = 0; j < m; ++j) {
                out[j] = kullback_liebler_direct(rec[j].values, q, compared(rec[j], q));
            }
        }
        break;
    default:
        // The sums first, then the roots, several records at a time.
        run_sums(run, q, SquaredDifference{q.values}, no_parameter<V>, out);
        for (long j = 0; j < m; ++j) {
            out[j] = std::sqrt(out[j]);
        }
        break;
    }
}

// The whole store in one pass, run after run: each run measured into a
// block of values, the search carried on over them, and the block handed to
// emit(first, values, count, search) (the object turns them into its atoms;
// the search's smallest and largest so far bound the block's numbers), all
// compiled for the units of the path, so that the three loops over each
// block run in the same vector registers.
template <typename Store, typename Emit>
inline void measure_store_loops(int mode, const Query &q, const Store &store, Search &s,
                                Emit &emit) {
    const bool largest = largest_is_closest(mode);
    double values[Store::kChunkRecords];
    for (long c = 0; c < store.run_count(); ++c) {
        const auto run = store.run(c);
        const long first = c * Store::kChunkRecords;
        measure_run_loops(mode, q, run, values);
        search_run(s, largest, first, values, run.count);
        emit(first, values, run.count, s);
    }
}

template <typename Store, typename Emit>
VOK_DIST_FLATTEN void measure_store_portable(int mode, const Query &q, const Store &store,
                                             Search &s, Emit &emit) {
    measure_store_loops(mode, q, store, s, emit);
}

#if VOK_DIST_WIDE_UNITS
template <typename Store, typename Emit>
VOK_DIST_TARGET_WIDE void measure_store_wide(int mode, const Query &q, const Store &store,
                                             Search &s, Emit &emit) {
    measure_store_loops(mode, q, store, s, emit);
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

template <typename Store, typename Emit>
using MeasureStore = void (*)(int, const Query &, const Store &, Search &, Emit &);

// The widest path this processor runs.
template <typename Store, typename Emit>
MeasureStore<Store, Emit> measure_store_for() {
#if VOK_DIST_WIDE_UNITS
    if (wide_units_present()) {
        return measure_store_wide<Store, Emit>;
    }
#endif
    return measure_store_portable<Store, Emit>;
}

} // namespace dist

#endif
