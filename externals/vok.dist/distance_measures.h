// The five measures of vok.dist as the pass over the store computes them
// (measure_definitions.h says what they are), plain C++ over plain arrays,
// free of any host type: r holds the values of one stored list (of the
// store's value type), the query the input list with what is derived from it
// once per input, n the number of values compared (the shorter length of
// the two).
// The statistics of the whole lists (norms, sums, counts) come ready from the
// caller, so each measure is one pass over the n compared values.
//
// Every sum of the pass is computed in double, in independent partial sums
// added up in a fixed order at the end (row_sums.h), so that they fill
// vector registers; the values differ from a plain left-to-right loop only
// in the last bits of the double.
#ifndef VOK_DIST_DISTANCE_MEASURES_H
#define VOK_DIST_DISTANCE_MEASURES_H

#include "measure_definitions.h"
#include "row_sums.h"
#include "vector_roots.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace dist {

// The input, read once per input list, with the arrays derived from it that
// the measures share across every record. The arrays hold count values each;
// only those of the mode being measured need be set.
struct Query {
    const double *values = nullptr;
    long count = 0;
    double sum = 0.0;
    double norm = 0.0;
    int32_t order = 2;               // Minkowsky order, at least 1
    double order_inv = 0.5;          // 1 / order, as the object keeps it
    double records = 1.0;            // number of records of the pass: covariance, kullback-liebler
    const double *centred = nullptr; // covariance: values less their mean
    // kullback-liebler: log10 of the positive values and log10 of minus the
    // negative ones, not a number elsewhere; and whether a value is 0.
    const double *log_positive = nullptr;
    const double *log_negative = nullptr;
    bool has_zero = false;
};

// What the query arrays of each mode are computed from. work holds 3 * count
// doubles: the centred values, or the two arrays of logarithms.
inline void query_prepare(Query &q, int mode, double *work) {
    if (mode == 3 && q.count > 0) {
        double *c = work;
        const double mean = q.sum / (double)q.count;
        for (long i = 0; i < q.count; ++i) {
            c[i] = q.values[i] - mean;
        }
        q.centred = c;
    } else if (mode == 4) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        double *pos = work + q.count, *neg = work + 2 * q.count;
        q.has_zero = false;
        for (long i = 0; i < q.count; ++i) {
            const double v = q.values[i];
            pos[i] = v > 0.0 ? std::log10(v) : nan;
            neg[i] = v < 0.0 ? std::log10(-v) : nan;
            q.has_zero = q.has_zero || v == 0.0;
        }
        q.log_positive = pos;
        q.log_negative = neg;
    }
}

// The sum of the squared differences: euclidian before its root, which the
// pass over the store takes for many records at once.
template <typename V>
inline double squared_differences(const V *r, const Query &q, long n) {
    return row_sum(r, n, SquaredDifference{q.values}, 0.0);
}

template <typename V>
inline double euclidian(const V *r, const Query &q, long n) {
    return std::sqrt(squared_differences(r, q, n));
}

// The sum of |r - q|^p with pow, one call per value, as the measure is
// defined: for the sums that multiplication cannot give to full precision.
template <typename V>
inline double minkowsky_sum_pow(const V *r, const Query &q, long n) {
    return defined::minkowsky_sum(span_of(r, n), span_of(q.values, n), q.order);
}

// The measure the long way, for a record whose sum of powers by
// multiplication is not a normal number (a power that left the range of the
// double, or fell below its normal range, where multiplication loses digits
// that pow keeps, or no difference at all): pow for every term and for the
// root, as the measure is defined.
template <typename V>
inline double minkowsky_long_way(const V *r, const Query &q, long n) {
    return std::pow(minkowsky_sum_pow(r, q, n), q.order_inv);
}

// The sum of the products: cosine before its division by the norms.
template <typename V>
inline double products(const V *r, const Query &q, long n) {
    return row_sum(r, n, Product{q.values}, 0.0);
}

// The norms are those of the whole lists, so values beyond n enlarge the
// divisor without adding to the sum. A zero norm gives the plain quotient
// (0 / 0 is not a number).
inline double cosine_of(double products, const Query &q, double r_norm) {
    return products / (q.norm * r_norm);
}

template <typename V>
inline double cosine(const V *r, const Query &q, long n, double r_norm) {
    return cosine_of(products(r, q, n), q, r_norm);
}

// From the centred input: the means are those of the whole lists; the sum is
// divided by the number of records of the pass, which scales every record
// alike.

template <typename V>
inline double covariance(const V *r, const Query &q, long n, double r_mean) {
    if (n <= 0) {
        return 0.0 / q.records;
    }
    return row_sum(r, n, CentredProduct{q.centred}, r_mean) / q.records;
}

// One term of the symmetric Kullback-Leibler divergence from logarithms kept
// beforehand: log10(q / r) is log10|q| - log10|r| when the two have the same
// sign, and not a number when they differ, as the quotient's logarithm is,
// except against an infinite r, where the quotient is a zero of either sign
// and its logarithm -inf. A zero input value adds nothing; a zero stored
// value adds q * log10(q). log_r is log10 |r|; the logarithms of q are those
// of the query (log_positive, log_negative).
inline double kullback_liebler_term(double q, double r, double log_pos, double log_neg,
                                    double log_r) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    double t = (q - r) * ((q < 0.0 ? log_neg : log_pos) - log_r);
    t = (q < 0.0) != (r < 0.0) && std::fabs(r) != inf ? nan : t;
    t = r == 0.0 ? q * log_pos : t;
    return q == 0.0 ? 0.0 : t;
}

// log10 |r| of each stored value: kept with the store (Kept, from the
// record's own array log_r), or, when memory for them could not be had,
// taken here as the store would keep it, so that either way a record's
// value is the very same.
template <bool Kept>
struct StoredLogs {
    VOK_DIST_VECTOR_FN static void four(Four &l, const Four &r, const double *log_r, long i) {
        if constexpr (Kept) {
            load_four(l, log_r + i);
        } else {
            l = Four{std::log10(std::fabs(r[0])), std::log10(std::fabs(r[1])),
                     std::log10(std::fabs(r[2])), std::log10(std::fabs(r[3]))};
        }
    }
    static double one(double r, const double *log_r, long i) {
        if constexpr (Kept) {
            return log_r[i];
        } else {
            return std::log10(std::fabs(r));
        }
    }
};

// The term the pass sums, without a branch: the logarithm of q of r's sign
// (so that signs that differ give not a number), that of q alone against a
// stored 0 (q - 0 is q, so the term is q log10(q)). It agrees with the
// term above wherever it is a number, and where that is not a number only
// an infinite r can make the two differ: a sum that is not a number is
// formed again from the term above. With zeros in the input (Zeros), their
// terms are masked out.
template <bool Zeros, bool Kept = true>
struct KullbackLieblerTerm {
    const double *x, *log_pos, *log_neg;
    void four(Four &sum, const Four &r, long i, const double *log_r) const {
        Four q, lp, ln, lr;
        load_four(q, x + i);
        load_four(lp, log_pos + i);
        load_four(ln, log_neg + i);
        StoredLogs<Kept>::four(lr, r, log_r, i);
        const Four l = r == 0.0 ? lp : (r < 0.0 ? ln : lp) - lr;
        const Four t = (q - r) * l;
        sum += Zeros ? (q != 0.0 ? t : four_of(0.0)) : t;
    }
    double one(double r, long i, const double *log_r) const {
        const double q = x[i];
        const double lr = StoredLogs<Kept>::one(r, log_r, i);
        const double l = r == 0.0 ? log_pos[i] : (r < 0.0 ? log_neg[i] : log_pos[i]) - lr;
        const double t = (q - r) * l;
        return Zeros && q == 0.0 ? 0.0 : t;
    }
};

// With the logarithms of the input once per query, term after term as
// defined, in one running sum: for the few records whose branch-free sum is
// not a number, and kept out of vectors, where g++ 12 at -O3 once made
// choices of this kind into masked loads under the wrong lanes' masks.
// r_log is log10 |r| of every stored value when Kept, else unused.
template <bool Kept, typename V>
inline double kullback_liebler_sum(const V *r, const double *r_log, const Query &q, long n) {
    const double *x = q.values, *lp = q.log_positive, *ln = q.log_negative;
    double sum = 0.0;
    for (long i = 0; i < n; ++i) {
        const double v = (double)r[i];
        sum += kullback_liebler_term(x[i], v, lp[i], ln[i], StoredLogs<Kept>::one(v, r_log, i));
    }
    return sum;
}

template <typename V>
inline double kullback_liebler(const V *r, const double *r_log, const Query &q, long n) {
    return kullback_liebler_sum<true>(r, r_log, q, n);
}

// The same without the stored logarithms.
template <typename V>
inline double kullback_liebler_direct(const V *r, const Query &q, long n) {
    return kullback_liebler_sum<false>(r, (const double *)nullptr, q, n);
}

// The search for the closest record over the values of a pass, in store
// order. Comparisons are strict, so of equal values the first stays the
// closest. A value that is not a number is passed over: it becomes the
// closest only as the first of a pass in which no record has a number, and
// it never enters smallest or largest while a number does.
struct Search {
    enum { kStart, kNotANumberOnly, kNumber };
    int state = kStart;
    long best = -1;
    double smallest = 0.0;
    double largest = 0.0;

    // True when the value was taken as the first of the search or passed over.
    bool settled(long i, double d) {
        if (state == kStart) {
            take_first(i, d);
            state = std::isnan(d) ? kNotANumberOnly : kNumber;
            return true;
        }
        if (std::isnan(d)) {
            return true;
        }
        if (state == kNotANumberOnly) {
            take_first(i, d);
            state = kNumber;
            return true;
        }
        return false;
    }
    void take_first(long i, double d) {
        best = i;
        smallest = d;
        largest = d;
    }
    // For the distances: the smallest value is the closest.
    void smallest_closest(long i, double d) {
        if (settled(i, d)) {
            return;
        }
        if (d < smallest) {
            best = i;
            smallest = d;
        }
        if (d > largest) {
            largest = d;
        }
    }
    // For the similarities (cosine, covariance): the largest is the closest.
    void largest_closest(long i, double d) {
        if (settled(i, d)) {
            return;
        }
        if (d < smallest) {
            smallest = d;
        }
        if (d > largest) {
            best = i;
            largest = d;
        }
    }
};

// The search over a run of values v[0..m) of records first, first + 1, ...,
// as the per-value finders above would make it. Once the search holds a
// number, a value that is not a number fails every comparison, so the
// smallest and the largest of the rest come from one scan, and the closest
// is the first record that holds the new best. Vectors: in vectors of four
// (the wide path's units hold one in a register).
template <bool Vectors>
inline void search_run(Search &s, bool largest_closest, long first, const double *v, long m) {
    long j = 0;
    for (; j < m && s.state != Search::kNumber; ++j) {
        if (largest_closest) {
            s.largest_closest(first + j, v[j]);
        } else {
            s.smallest_closest(first + j, v[j]);
        }
    }
    double lo = s.smallest, hi = s.largest;
    long k = j;
    if constexpr (Vectors) {
        // Four lanes at a time, in vector registers.
        Four lo_lanes = four_of(s.smallest), hi_lanes = four_of(s.largest);
        for (; k + 4 <= m; k += 4) {
            Four x;
            load_four(x, v + k);
            lo_lanes = x < lo_lanes ? x : lo_lanes;
            hi_lanes = x > hi_lanes ? x : hi_lanes;
        }
        for (int l = 0; l < 4; ++l) {
            lo = lo_lanes[l] < lo ? lo_lanes[l] : lo;
            hi = hi_lanes[l] > hi ? hi_lanes[l] : hi;
        }
    } else {
        // In eight lanes of plain arrays, which the compiler keeps in
        // registers of two doubles: as choices between vectors of four,
        // it took them lane by lane through memory there.
        constexpr int kScanLanes = 8;
        double lo_lanes[kScanLanes], hi_lanes[kScanLanes];
        for (int l = 0; l < kScanLanes; ++l) {
            lo_lanes[l] = s.smallest;
            hi_lanes[l] = s.largest;
        }
        for (; k + kScanLanes <= m; k += kScanLanes) {
            for (int l = 0; l < kScanLanes; ++l) {
                lo_lanes[l] = v[k + l] < lo_lanes[l] ? v[k + l] : lo_lanes[l];
                hi_lanes[l] = v[k + l] > hi_lanes[l] ? v[k + l] : hi_lanes[l];
            }
        }
        for (int l = 0; l < kScanLanes; ++l) {
            lo = lo_lanes[l] < lo ? lo_lanes[l] : lo;
            hi = hi_lanes[l] > hi ? hi_lanes[l] : hi;
        }
    }
    for (; k < m; ++k) {
        lo = v[k] < lo ? v[k] : lo;
        hi = v[k] > hi ? v[k] : hi;
    }
    const double best = largest_closest ? hi : lo;
    if (largest_closest ? best > s.largest : best < s.smallest) {
        for (long k = j; k < m; ++k) {
            if (v[k] == best) {
                s.best = first + k;
                break;
            }
        }
    }
    s.smallest = lo < s.smallest ? lo : s.smallest;
    s.largest = hi > s.largest ? hi : s.largest;
}

// Whether the closest of a mode is its largest value.
inline bool largest_is_closest(int mode) {
    return mode == 2 || mode == 3;
}

} // namespace dist

#endif
