// One measure over a run of records of the store (record_store.h), into an
// array of doubles, one per record: plain C++, free of host types.
//
// The same loops are compiled twice: for the units every x86-64 processor
// has (the portable path, also the only one elsewhere), and for the wider
// vector units with fused multiply-add (AVX2 and FMA) where the processor
// has them. measure_run_for() gives the widest this processor runs, asked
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
inline const V *values_of(const Record &r, const Page<V> *pages) {
    return r.count > 0 ? pages[r.page].values + r.at : nullptr;
}

inline long compared(const Record &r, const Query &q) {
    return r.count < q.count ? r.count : q.count;
}

// mode 0 euclidian, 1 minkowsky, 2 cosine, 3 covariance, 4 kullback-liebler;
// any other value is euclidian.
template <typename V>
inline void measure_run_loops(int mode, const Query &q, const RecordRun<V> &run, double *out) {
    const Record *rec = run.records;
    const Page<V> *pages = run.pages;
    const long m = run.count;
    switch (mode) {
    case 1:
        for (long j = 0; j < m; ++j) {
            out[j] = minkowsky(values_of(rec[j], pages), q, compared(rec[j], q));
        }
        break;
    case 2:
        for (long j = 0; j < m; ++j) {
            out[j] = cosine(values_of(rec[j], pages), q, compared(rec[j], q), rec[j].norm);
        }
        break;
    case 3:
        for (long j = 0; j < m; ++j) {
            out[j] = covariance(values_of(rec[j], pages), q, compared(rec[j], q), rec[j].count,
                                rec[j].sum);
        }
        break;
    case 4:
        if (run.logs) {
            for (long j = 0; j < m; ++j) {
                const Record &r = rec[j];
                const double *logs = r.count > 0 ? pages[r.page].logs + r.at : nullptr;
                out[j] = kullback_liebler(values_of(r, pages), logs, q, compared(r, q));
            }
        } else {
            for (long j = 0; j < m; ++j) {
                out[j] = kullback_liebler_direct(values_of(rec[j], pages), q, compared(rec[j], q));
            }
        }
        break;
    default:
        for (long j = 0; j < m; ++j) {
            out[j] = euclidian(values_of(rec[j], pages), q, compared(rec[j], q));
        }
        break;
    }
}

template <typename V>
VOK_DIST_FLATTEN void measure_run_portable(int mode, const Query &q, const RecordRun<V> &run,
                                           double *out) {
    measure_run_loops(mode, q, run, out);
}

#if VOK_DIST_WIDE_UNITS
template <typename V>
VOK_DIST_TARGET_WIDE void measure_run_wide(int mode, const Query &q, const RecordRun<V> &run,
                                           double *out) {
    measure_run_loops(mode, q, run, out);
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

template <typename V>
using MeasureRun = void (*)(int, const Query &, const RecordRun<V> &, double *);

// The widest path this processor runs.
template <typename V>
MeasureRun<V> measure_run_for() {
#if VOK_DIST_WIDE_UNITS
    if (wide_units_present()) {
        return measure_run_wide<V>;
    }
#endif
    return measure_run_portable<V>;
}

} // namespace dist

#endif
