// The sums of the measures over one stored list, or over four at once, in
// vectors of four doubles: plain C++ on the compiler's vector types (GCC and
// Clang), which become one 256-bit register where the processor has one and
// two 128-bit registers otherwise (SSE2, NEON).
//
// One list's values are summed in two vectors of partial sums, over blocks
// of four values taken in turn, then the two vectors added, their four lanes
// added as (0 + 1) + (2 + 3), and the last values (fewer than four) added
// one by one. Four lists at once follow exactly the same order for each,
// adding the lanes of the four in one transposition, so that a list's value
// never depends on the lists stored beside it.
//
// A term gives what one value adds: term.four(sum, values, i, row) adds the
// terms of the four values at position i to sum, term.one(value, i, row)
// gives the term of one; row is the list's own parameter (its mean, for
// covariance; where its logarithms stand, for kullback-liebler). Vectors pass by reference only, so
// that no call depends on how the units in use pass vector registers.
#ifndef VOK_DIST_ROW_SUMS_H
#define VOK_DIST_ROW_SUMS_H

#include <cmath>
#include <cstdint>
#include <cstring>

// Functions over vectors are always inlined, so that none is ever called
// across the two paths of the pass (measure_pass.h), whose conventions for
// passing vectors differ.
#define VOK_DIST_VECTOR_FN __attribute__((always_inline)) inline
// Every function over vectors is always inlined (VOK_DIST_VECTOR_FN), so
// the compiler's note that a vector argument would pass otherwise without AVX is
// moot; it stays off to the end of the file that includes this one, where
// the compiler instantiates the pass.
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace dist {

typedef double Four __attribute__((vector_size(32)));
typedef unsigned long long FourBits __attribute__((vector_size(32)));

VOK_DIST_VECTOR_FN Four four_of(double v) {
    return Four{v, v, v, v};
}

// |v| of each lane: the sign bit cleared.
VOK_DIST_VECTOR_FN Four abs_four(Four v) {
    return (Four)((FourBits)v & ~(FourBits)four_of(-0.0));
}

inline void load_four(Four &v, const float *p) {
    v = Four{(double)p[0], (double)p[1], (double)p[2], (double)p[3]};
}

inline void load_four(Four &v, const double *p) {
    std::memcpy(&v, p, sizeof v);
}

template <typename V, typename Term, typename Row>
inline double row_sum(const V *r, long n, const Term &t, Row row) {
    Four a = four_of(0.0), b = a, v = a;
    long i = 0;
    for (; i + 8 <= n; i += 8) {
        load_four(v, r + i);
        t.four(a, v, i, row);
        load_four(v, r + i + 4);
        t.four(b, v, i + 4, row);
    }
    if (i + 4 <= n) {
        load_four(v, r + i);
        t.four(a, v, i, row);
        i += 4;
    }
    const Four s = a + b;
    double tail = 0.0;
    for (; i < n; ++i) {
        tail += t.one((double)r[i], i, row);
    }
    return ((s[0] + s[1]) + (s[2] + s[3])) + tail;
}

// The sums of four lists of n values each into out[0..3], row[g] the
// parameter of list g.
template <typename V, typename Term, typename Row>
inline void row_sums4(const V *const *r, long n, const Term &t, const Row *row, double *out) {
    const Row r0 = row[0], r1 = row[1], r2 = row[2], r3 = row[3];
    Four a0 = four_of(0.0), a1 = a0, a2 = a0, a3 = a0, b0 = a0, b1 = a0, b2 = a0, b3 = a0, v = a0;
    long i = 0;
    for (; i + 8 <= n; i += 8) {
        load_four(v, r[0] + i);
        t.four(a0, v, i, r0);
        load_four(v, r[0] + i + 4);
        t.four(b0, v, i + 4, r0);
        load_four(v, r[1] + i);
        t.four(a1, v, i, r1);
        load_four(v, r[1] + i + 4);
        t.four(b1, v, i + 4, r1);
        load_four(v, r[2] + i);
        t.four(a2, v, i, r2);
        load_four(v, r[2] + i + 4);
        t.four(b2, v, i + 4, r2);
        load_four(v, r[3] + i);
        t.four(a3, v, i, r3);
        load_four(v, r[3] + i + 4);
        t.four(b3, v, i + 4, r3);
    }
    if (i + 4 <= n) {
        load_four(v, r[0] + i);
        t.four(a0, v, i, r0);
        load_four(v, r[1] + i);
        t.four(a1, v, i, r1);
        load_four(v, r[2] + i);
        t.four(a2, v, i, r2);
        load_four(v, r[3] + i);
        t.four(a3, v, i, r3);
        i += 4;
    }
    const Four s0 = a0 + b0, s1 = a1 + b1, s2 = a2 + b2, s3 = a3 + b3;
    // (s[0] + s[1]) and (s[2] + s[3]) of two lists in one vector, then the
    // two halves of each added: the lanes of the four lists at once.
    const Four u01 =
        __builtin_shufflevector(s0, s1, 0, 4, 2, 6) + __builtin_shufflevector(s0, s1, 1, 5, 3, 7);
    const Four u23 =
        __builtin_shufflevector(s2, s3, 0, 4, 2, 6) + __builtin_shufflevector(s2, s3, 1, 5, 3, 7);
    Four total = __builtin_shufflevector(u01, u23, 0, 1, 4, 5) +
                 __builtin_shufflevector(u01, u23, 2, 3, 6, 7);
    if (i < n) {
        Four tails = four_of(0.0);
        for (int g = 0; g < 4; ++g) {
            double tail = 0.0;
            for (long j = i; j < n; ++j) {
                tail += t.one((double)r[g][j], j, row[g]);
            }
            tails[g] = tail;
        }
        total += tails;
    }
    std::memcpy(out, &total, sizeof total);
}

// The terms of the measures that sum plainly.
struct SquaredDifference {
    const double *x;
    void four(Four &sum, const Four &r, long i, double) const {
        Four q;
        load_four(q, x + i);
        const Four d = r - q;
        sum += d * d;
    }
    double one(double r, long i, double) const {
        const double d = r - x[i];
        return d * d;
    }
};

struct AbsoluteDifference {
    const double *x;
    void four(Four &sum, const Four &r, long i, double) const {
        Four q;
        load_four(q, x + i);
        sum += abs_four(r - q);
    }
    double one(double r, long i, double) const { return std::fabs(r - x[i]); }
};

// |r - q|^3 as |d| d d, and |r - q|^4 as (d d)^2.
struct CubedDifference {
    const double *x;
    void four(Four &sum, const Four &r, long i, double) const {
        Four q;
        load_four(q, x + i);
        const Four d = r - q;
        sum += abs_four(d) * (d * d);
    }
    double one(double r, long i, double) const {
        const double d = r - x[i];
        return std::fabs(d) * (d * d);
    }
};

struct FourthPowerDifference {
    const double *x;
    void four(Four &sum, const Four &r, long i, double) const {
        Four q;
        load_four(q, x + i);
        const Four d = r - q, s = d * d;
        sum += s * s;
    }
    double one(double r, long i, double) const {
        const double d = r - x[i], s = d * d;
        return s * s;
    }
};

// |r - q|^p for any p >= 1 by squaring: p is the same for every value, so
// the branch on each bit is the same for every lane.
struct PowerDifference {
    const double *x;
    uint32_t p;
    template <typename T>
    VOK_DIST_VECTOR_FN static T power(T b, uint32_t e, T acc) {
        for (;;) {
            if (e & 1u) {
                acc *= b;
            }
            e >>= 1;
            if (!e) {
                return acc;
            }
            b *= b;
        }
    }
    void four(Four &sum, const Four &r, long i, double) const {
        Four q;
        load_four(q, x + i);
        sum += power(abs_four(r - q), p, four_of(1.0));
    }
    double one(double r, long i, double) const { return power(std::fabs(r - x[i]), p, 1.0); }
};

struct Product {
    const double *x;
    void four(Four &sum, const Four &r, long i, double) const {
        Four q;
        load_four(q, x + i);
        sum += q * r;
    }
    double one(double r, long i, double) const { return x[i] * r; }
};

// The centred input times the stored value less its own mean (row).
// The record's mean comes in all four lanes (RecordMeans, measure_pass.h),
// made once a record: a double broadcast at every term went through memory
// on the portable path's units.
struct CentredProduct {
    const double *c;
    void four(Four &sum, const Four &r, long i, const Four &mean) const {
        Four q;
        load_four(q, c + i);
        sum += q * (r - mean);
    }
    void four(Four &sum, const Four &r, long i, double mean) const {
        four(sum, r, i, four_of(mean));
    }
    double one(double r, long i, double mean) const { return c[i] * (r - mean); }
    double one(double r, long i, const Four &mean) const { return one(r, i, mean[0]); }
};

} // namespace dist

#endif
