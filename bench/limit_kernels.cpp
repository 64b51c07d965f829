// Kept in a file of its own so that the compiler cannot fold a kernel into
// the benchmark loop that calls it: each call does the whole pass.
#include "limit_kernels.hpp"

#include "measure_pass.h"
#include "vector_roots.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace vok_bench {

namespace {

using dist::Four;
using dist::four_of;

// The query and what is derived from it once per call, as the object
// derives it once per input.
struct QueryArrays {
    const double *q;
    std::vector<double> centred, log_pos, log_neg;
    double norm = 0.0;
    bool has_zero = false;
    int order = 2;
};

// The sums of four consecutive rows of d values from rows, into the four
// lanes of one vector: two vectors of partial sums a row, over blocks of
// four values taken in turn, then one transposition. step.four(acc, r, g,
// i) adds the terms of row g's four values r at position i; step.one(r, g,
// i) gives the term of one value.
template <typename Step>
VOK_DIST_VECTOR_FN Four four_row_sums(const StoreValue *rows, long d, const Step &step) {
    const StoreValue *r0 = rows, *r1 = rows + d, *r2 = rows + 2 * d, *r3 = rows + 3 * d;
    Four a0 = four_of(0.0), a1 = a0, a2 = a0, a3 = a0, b0 = a0, b1 = a0, b2 = a0, b3 = a0, v;
    long i = 0;
    for (; i + 8 <= d; i += 8) {
        dist::load_four(v, r0 + i);
        step.four(a0, v, 0, i);
        dist::load_four(v, r1 + i);
        step.four(a1, v, 1, i);
        dist::load_four(v, r2 + i);
        step.four(a2, v, 2, i);
        dist::load_four(v, r3 + i);
        step.four(a3, v, 3, i);
        dist::load_four(v, r0 + i + 4);
        step.four(b0, v, 0, i + 4);
        dist::load_four(v, r1 + i + 4);
        step.four(b1, v, 1, i + 4);
        dist::load_four(v, r2 + i + 4);
        step.four(b2, v, 2, i + 4);
        dist::load_four(v, r3 + i + 4);
        step.four(b3, v, 3, i + 4);
    }
    if (i + 4 <= d) {
        dist::load_four(v, r0 + i);
        step.four(a0, v, 0, i);
        dist::load_four(v, r1 + i);
        step.four(a1, v, 1, i);
        dist::load_four(v, r2 + i);
        step.four(a2, v, 2, i);
        dist::load_four(v, r3 + i);
        step.four(a3, v, 3, i);
        i += 4;
    }
    a0 += b0;
    a1 += b1;
    a2 += b2;
    a3 += b3;
    const Four u01 =
        __builtin_shufflevector(a0, a1, 0, 4, 2, 6) + __builtin_shufflevector(a0, a1, 1, 5, 3, 7);
    const Four u23 =
        __builtin_shufflevector(a2, a3, 0, 4, 2, 6) + __builtin_shufflevector(a2, a3, 1, 5, 3, 7);
    Four s = __builtin_shufflevector(u01, u23, 0, 1, 4, 5) +
             __builtin_shufflevector(u01, u23, 2, 3, 6, 7);
    for (; i < d; ++i) {
        s += Four{step.one(r0[i], 0, i), step.one(r1[i], 1, i), step.one(r2[i], 2, i),
                  step.one(r3[i], 3, i)};
    }
    return s;
}

// One row's sum, for the rows past the last four.
template <typename Step>
double row_sum_alone(const StoreValue *row, long d, const Step &step) {
    double s = 0.0;
    for (long i = 0; i < d; ++i) {
        s += step.one(row[i], 0, i);
    }
    return s;
}

// The closest row so far in each lane (rows 4k + lane), by strict
// comparisons, so that the first of equal values stays; then the first of
// the lanes' best.
struct Closest {
    bool largest;
    Four value, index;
    explicit Closest(bool l)
        : largest(l), value(four_of(l ? -HUGE_VAL : HUGE_VAL)), index(four_of(0.0)) {}
    VOK_DIST_VECTOR_FN void take(const Four &v, long first) {
        const double f = (double)first;
        const Four at = {f, f + 1.0, f + 2.0, f + 3.0};
        // Chosen by bits, not by a choice between vectors: the portable
        // units (two doubles a register) took such a choice lane by lane
        // through memory.
        typedef long long Mask __attribute__((vector_size(32)));
        const Mask better = largest ? (Mask)(v > value) : (Mask)(v < value);
        value = (Four)(((Mask)v & better) | ((Mask)value & ~better));
        index = (Four)(((Mask)at & better) | ((Mask)index & ~better));
    }
    void take_one(double v, long at) {
        if (largest ? v > value[0] : v < value[0]) {
            value[0] = v;
            index[0] = (double)at;
        }
    }
    long best() const {
        long b = (long)index[0];
        double v = value[0];
        for (int k = 1; k < 4; ++k) {
            if (largest ? value[k] > v : value[k] < v) {
                v = value[k];
                b = (long)index[k];
            } else if (value[k] == v && (long)index[k] < b) {
                b = (long)index[k];
            }
        }
        return b;
    }
};

// Asks for the rows some way ahead, as the object's pass asks for its
// records: the same distance, the same lines.
struct RowsAhead {
    const Corpus &c;
    long distance;
    bool logs;
    VOK_DIST_PREFETCHING void four(long r) const {
        const long k = r + distance;
        const long n = k + 4 <= c.n ? 4 : c.n - k;
        if (distance > 0 && n > 0) {
            dist::prefetch_bytes(c.rows_stored + k * c.d, n * c.d * (long)sizeof(StoreValue));
            if (logs) {
                dist::prefetch_bytes(c.row_logs + k * c.d, n * c.d * (long)sizeof(double));
            }
        }
    }
};

RowsAhead rows_ahead(const Corpus &c, bool logs) {
    dist::Query q;
    q.count = c.d;
    return RowsAhead{c, dist::ahead_records(q, c.n, (long)sizeof(StoreValue), logs), logs};
}

// Every row: the sums of four rows at once, finished by finish(sums, first
// row) into their values, written out and searched in the same step.
template <typename Step, typename Finish, typename FinishOne>
long all_rows(const Corpus &c, const Step &step, Finish finish, FinishOne finish_one, bool largest,
              bool logs, double *out) {
    const long n = c.n, d = c.d;
    const RowsAhead ahead = rows_ahead(c, logs);
    Closest closest(largest);
    long r = 0;
    for (; r + 4 <= n; r += 4) {
        ahead.four(r);
        const Four v = finish(four_row_sums(c.rows_stored + r * d, d, step.at(r)), r);
        std::memcpy(out + r, &v, sizeof v);
        closest.take(v, r);
    }
    for (; r < n; ++r) {
        out[r] = finish_one(row_sum_alone(c.rows_stored + r * d, d, step.at(r)), r);
        closest.take_one(out[r], r);
    }
    return closest.best();
}

VOK_DIST_VECTOR_FN Four load(const double *p) {
    Four v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

VOK_DIST_VECTOR_FN Four sqrt_four(Four x) {
    return Four{__builtin_sqrt(x[0]), __builtin_sqrt(x[1]), __builtin_sqrt(x[2]),
                __builtin_sqrt(x[3])};
}

struct SquaredStep {
    const double *q;
    SquaredStep at(long) const { return *this; }
    VOK_DIST_VECTOR_FN void four(Four &acc, const Four &r, int, long i) const {
        const Four d = r - load(q + i);
        acc += d * d;
    }
    double one(double r, int, long i) const { return (r - q[i]) * (r - q[i]); }
};

struct ProductStep {
    const double *q;
    ProductStep at(long) const { return *this; }
    VOK_DIST_VECTOR_FN void four(Four &acc, const Four &r, int, long i) const {
        acc += r * load(q + i);
    }
    double one(double r, int, long i) const { return r * q[i]; }
};

struct CentredStep {
    const double *c, *mean; // mean of the first of the four rows
    long rows;              // from mean on
    // The four rows' means in every lane, made once per four rows: a mean
    // broadcast at every term went through memory on the portable units.
    Four means[4];
    VOK_DIST_VECTOR_FN CentredStep at(long r) const {
        CentredStep s{c, mean + r, rows - r, {}};
        for (int g = 0; g < 4; ++g) {
            s.means[g] = four_of(g < s.rows ? s.mean[g] : 0.0);
        }
        return s;
    }
    VOK_DIST_VECTOR_FN void four(Four &acc, const Four &r, int g, long i) const {
        acc += (r - means[g]) * load(c + i);
    }
    double one(double r, int g, long i) const { return (r - mean[g]) * c[i]; }
};

// |r - q|^p, the power by multiplication: |d| d d for order 3, (d d)^2 for
// 4, squaring otherwise.
struct PowerStep {
    const double *q;
    int p;
    PowerStep at(long) const { return *this; }
    template <typename T>
    VOK_DIST_VECTOR_FN static T power(T b, int p) {
        T acc = b;
        for (uint32_t e = (uint32_t)p - 1;; b *= b) {
            if (e & 1u) {
                acc *= b;
            }
            if (!(e >>= 1)) {
                return acc;
            }
        }
    }
    VOK_DIST_VECTOR_FN void four(Four &acc, const Four &r, int, long i) const {
        const Four d = r - load(q + i), a = dist::abs_four(d);
        acc += p == 3 ? a * (d * d) : p == 4 ? (d * d) * (d * d) : power(a, p);
    }
    double one(double r, int, long i) const {
        const double d = r - q[i], a = std::fabs(d);
        return p == 3 ? a * (d * d) : p == 4 ? (d * d) * (d * d) : power(a, p);
    }
};

// The symmetric Kullback-Leibler term without a branch: log10 q of r's sign
// (not a number where the signs differ), log10 q alone against a stored 0,
// the input's zeros masked out when it has any. A sum that is not a number
// is formed again term by term as defined (only an infinite r can make the
// two differ there).
struct KullbackLieblerStep {
    const double *q, *lp, *ln, *logs; // logs: of the first of the four rows
    long d;
    bool zeros;
    KullbackLieblerStep at(long r) const {
        return KullbackLieblerStep{q, lp, ln, logs + r * d, d, zeros};
    }
    VOK_DIST_VECTOR_FN void four(Four &acc, const Four &r, int g, long i) const {
        const Four x = load(q + i), p = load(lp + i),
                   l = r == 0.0 ? p : (r < 0.0 ? load(ln + i) : p) - load(logs + g * d + i);
        const Four t = (x - r) * l;
        acc += zeros ? (x != 0.0 ? t : four_of(0.0)) : t;
    }
    double one(double r, int g, long i) const {
        const double l = r == 0.0 ? lp[i] : (r < 0.0 ? ln[i] : lp[i]) - logs[g * d + i];
        return zeros && q[i] == 0.0 ? 0.0 : (q[i] - r) * l;
    }
};

double kullback_liebler_as_defined(const Corpus &c, const double *q, long row) {
    const StoreValue *r = c.rows_stored + row * c.d;
    double s = 0.0;
    for (long i = 0; i < c.d; ++i) {
        if (q[i] != 0.0) {
            s += r[i] == 0.0 ? q[i] * std::log10(q[i]) : (q[i] - r[i]) * std::log10(q[i] / r[i]);
        }
    }
    return s;
}

double minkowsky_as_defined(const Corpus &c, const double *q, int p, long row) {
    const StoreValue *r = c.rows_stored + row * c.d;
    double s = 0.0;
    for (long i = 0; i < c.d; ++i) {
        s += std::pow(std::fabs(r[i] - q[i]), (double)p);
    }
    return std::pow(s, 1.0 / p);
}

long limit_rows(int mode, const Corpus &c, const QueryArrays &qa, double *out) {
    const double *q = qa.q;
    const double rows = (double)c.n;
    switch (mode) {
    case 1: {
        const int p = qa.order;
        auto finish_one = [&](double s, long r) {
            return s >= DBL_MIN && s <= DBL_MAX ? std::pow(s, 1.0 / p)
                                                : minkowsky_as_defined(c, q, p, r);
        };
        return all_rows(
            c, PowerStep{q, p},
            [&](const Four &s, long r) {
                Four v = dist::minkowsky_roots(s, p);
                if (p >= 3 && !dist::all_normal(s)) {
                    for (int k = 0; k < 4; ++k) {
                        if (!(s[k] >= DBL_MIN && s[k] <= DBL_MAX)) {
                            v[k] = minkowsky_as_defined(c, q, p, r + k);
                        }
                    }
                }
                return v;
            },
            finish_one, false, false, out);
    }
    case 2: {
        const double *norm = c.row_norm;
        return all_rows(
            c, ProductStep{q},
            [&](const Four &s, long r) { return s / (qa.norm * load(norm + r)); },
            [&](double s, long r) { return s / (qa.norm * norm[r]); }, true, false, out);
    }
    case 3:
        return all_rows(
            c, CentredStep{qa.centred.data(), c.row_mean, c.n, {}},
            [&](const Four &s, long) { return s / rows; }, [&](double s, long) { return s / rows; },
            true, false, out);
    case 4: {
        auto exact = [&](double s, long r) {
            return (std::isnan(s) ? kullback_liebler_as_defined(c, q, r) : s) / rows;
        };
        return all_rows(
            c,
            KullbackLieblerStep{q, qa.log_pos.data(), qa.log_neg.data(), c.row_logs, c.d,
                                qa.has_zero},
            [&](const Four &s, long r) {
                Four v = s;
                if (!(s[0] == s[0] && s[1] == s[1] && s[2] == s[2] && s[3] == s[3])) {
                    for (int k = 0; k < 4; ++k) {
                        v[k] = std::isnan(s[k]) ? kullback_liebler_as_defined(c, q, r + k) : s[k];
                    }
                }
                return v / rows;
            },
            exact, false, true, out);
    }
    default:
        return all_rows(
            c, SquaredStep{q}, [](const Four &s, long) { return sqrt_four(s); },
            [](double s, long) { return std::sqrt(s); }, false, false, out);
    }
}

// Four streams side by side over count values from p: the quarters of the
// array, each summed in a vector of its own.
template <typename T>
VOK_DIST_VECTOR_FN double stream_sum(const T *p, long count) {
    const long quarter = count / 16 * 4;
    const T *s0 = p, *s1 = p + quarter, *s2 = p + 2 * quarter, *s3 = p + 3 * quarter;
    Four a0 = four_of(0.0), a1 = a0, a2 = a0, a3 = a0, v;
    for (long i = 0; i < quarter; i += 4) {
        dist::load_four(v, s0 + i);
        a0 += v;
        dist::load_four(v, s1 + i);
        a1 += v;
        dist::load_four(v, s2 + i);
        a2 += v;
        dist::load_four(v, s3 + i);
        a3 += v;
    }
    const Four a = (a0 + a1) + (a2 + a3);
    double s = (a[0] + a[1]) + (a[2] + a[3]);
    for (long i = 4 * quarter; i < count; ++i) {
        s += (double)p[i];
    }
    return s;
}

double stream_rows(int mode, const Corpus &c) {
    const long values = c.n * c.d;
    double s = stream_sum(c.rows_stored, values);
    if (mode == 2) {
        s += stream_sum(c.row_norm, c.n);
    } else if (mode == 3) {
        s += stream_sum(c.row_mean, c.n);
    } else if (mode == 4) {
        s += stream_sum(c.row_logs, values);
    }
    return s;
}

VOK_DIST_FLATTEN long limit_rows_portable(int mode, const Corpus &c, const QueryArrays &q,
                                          double *out) {
    return limit_rows(mode, c, q, out);
}

VOK_DIST_FLATTEN double stream_rows_portable(int mode, const Corpus &c) {
    return stream_rows(mode, c);
}

#if VOK_DIST_WIDE_UNITS
VOK_DIST_TARGET_WIDE long limit_rows_wide(int mode, const Corpus &c, const QueryArrays &q,
                                          double *out) {
    return limit_rows(mode, c, q, out);
}

VOK_DIST_TARGET_WIDE double stream_rows_wide(int mode, const Corpus &c) {
    return stream_rows(mode, c);
}
#endif

bool use_wide(Units units) {
#if VOK_DIST_WIDE_UNITS
    return units == Units::wide && dist::wide_units_present();
#else
    (void)units;
    return false;
#endif
}

} // namespace

bool wide_units_here() {
    return dist::wide_units_present();
}

// The query's statistics and what the measures derive from it, once per
// call as the object does once per input.
long limit_for_mode(Units units, int mode, const Corpus &c, const double *values, int order,
                    double *out) {
    static QueryArrays qa;
    qa.q = values;
    qa.order = order;
    double sum = 0.0, sq = 0.0;
    for (int i = 0; i < c.d; ++i) {
        sum += values[i];
        sq += values[i] * values[i];
    }
    qa.norm = std::sqrt(sq);
    if (mode == 3) {
        qa.centred.resize((size_t)c.d);
        for (int i = 0; i < c.d; ++i) {
            qa.centred[(size_t)i] = values[i] - sum / c.d;
        }
    } else if (mode == 4) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        qa.log_pos.resize((size_t)c.d);
        qa.log_neg.resize((size_t)c.d);
        qa.has_zero = false;
        for (int i = 0; i < c.d; ++i) {
            const double v = values[i];
            qa.log_pos[(size_t)i] = v > 0.0 ? std::log10(v) : nan;
            qa.log_neg[(size_t)i] = v < 0.0 ? std::log10(-v) : nan;
            qa.has_zero = qa.has_zero || v == 0.0;
        }
    }
#if VOK_DIST_WIDE_UNITS
    if (use_wide(units)) {
        return limit_rows_wide(mode, c, qa, out);
    }
#endif
    return limit_rows_portable(mode, c, qa, out);
}

double stream_for_mode(Units units, int mode, const Corpus &c) {
#if VOK_DIST_WIDE_UNITS
    if (use_wide(units)) {
        return stream_rows_wide(mode, c);
    }
#endif
    return stream_rows_portable(mode, c);
}

namespace {

// Index of the smallest value; the strict comparison keeps the first of equals, so {3, 1, 1} gives
// 1. Needs n of at least 1, since v[0] is read before the loop.
long closest_smallest(const double *v, long n) {
    long best = 0;
    double m = v[0];
    for (long r = 1; r < n; ++r) {
        if (v[r] < m) {
            m = v[r];
            best = r;
        }
    }
    return best;
}

long closest_largest(const double *v, long n) {
    long best = 0;
    double m = v[0];
    for (long r = 1; r < n; ++r) {
        if (v[r] > m) {
            m = v[r];
            best = r;
        }
    }
    return best;
}

// Sums the squared differences and takes the root: query (1, 2) against row (4, 6) gives 9 + 16 =
// 25, then 5.
long plain_euclidian(const Corpus &c, const double *q, double *out) {
    const double *row = c.rows;
    for (long r = 0; r < c.n; ++r, row += c.d) {
        double s = 0.0;
        for (int i = 0; i < c.d; ++i) {
            const double diff = row[i] - q[i];
            s += diff * diff;
        }
        out[r] = std::sqrt(s);
    }
    return closest_smallest(out, c.n);
}

long plain_minkowsky(const Corpus &c, const double *q, int order, double *out) {
    const double p = order;
    const double p_inv = 1.0 / order;
    // An even power drops the sign by itself; an odd one needs fabs, or a difference of -2 at
    // order 3 would add -8 instead of 8.
    const bool even = order % 2 == 0;
    const double *row = c.rows;
    for (long r = 0; r < c.n; ++r, row += c.d) {
        double s = 0.0;
        for (int i = 0; i < c.d; ++i) {
            const double diff = row[i] - q[i];
            s += std::pow(even ? diff : std::fabs(diff), p);
        }
        out[r] = std::pow(s, p_inv);
    }
    return closest_smallest(out, c.n);
}

// The query's norm is computed once and the row norms come from the corpus. Both must be non-zero,
// since 0 / 0 would give NaN.
long plain_cosine(const Corpus &c, const double *q, double *out) {
    double q_sq = 0.0;
    for (int i = 0; i < c.d; ++i) {
        q_sq += q[i] * q[i];
    }
    const double q_norm = std::sqrt(q_sq);
    const double *row = c.rows;
    for (long r = 0; r < c.n; ++r, row += c.d) {
        double s = 0.0;
        for (int i = 0; i < c.d; ++i) {
            s += q[i] * row[i];
        }
        out[r] = s / (q_norm * c.row_norm[r]);
    }
    return closest_largest(out, c.n);
}

// Centres both sides and divides by the number of rows: query (1, 3) and row (2, 6) have means 2
// and 4, the products sum to 2 + 2 = 4, and a corpus of two rows gives 2.
long plain_covariance(const Corpus &c, const double *q, double *out) {
    double q_sum = 0.0;
    for (int i = 0; i < c.d; ++i) {
        q_sum += q[i];
    }
    const double q_mean = q_sum / c.d;
    const double n = static_cast<double>(c.n);
    const double *row = c.rows;
    for (long r = 0; r < c.n; ++r, row += c.d) {
        const double r_mean = c.row_sum[r] / c.d;
        double s = 0.0;
        for (int i = 0; i < c.d; ++i) {
            s += (q[i] - q_mean) * (row[i] - r_mean);
        }
        out[r] = s / n;
    }
    return closest_largest(out, c.n);
}

// A term with two positive values is zero or more, because the difference and the logarithm share
// a sign; 1 against 0.1 adds 0.9 * 1 = 0.9.
long plain_kullback_liebler(const Corpus &c, const double *q, double *out) {
    const double n = static_cast<double>(c.n);
    const double *row = c.rows;
    for (long r = 0; r < c.n; ++r, row += c.d) {
        double s = 0.0;
        for (int i = 0; i < c.d; ++i) {
            // log10 of zero is minus infinity, so a zero in the query is skipped and adds nothing.
            if (q[i] == 0.0) {
                continue;
            }
            // Avoids dividing by zero: only the query's own term is left.
            if (row[i] == 0.0) {
                s += q[i] * std::log10(q[i]);
            } else {
                s += (q[i] - row[i]) * std::log10(q[i] / row[i]);
            }
        }
        out[r] = s / n;
    }
    return closest_smallest(out, c.n);
}

} // namespace

// order is read only for mode 1, and a mode outside 1 to 4 runs as Euclidean, as in limit_rows.
long plain_for_mode(int mode, const Corpus &c, const double *q, int order, double *out) {
    switch (mode) {
    case 1:
        return plain_minkowsky(c, q, order, out);
    case 2:
        return plain_cosine(c, q, out);
    case 3:
        return plain_covariance(c, q, out);
    case 4:
        return plain_kullback_liebler(c, q, out);
    default:
        return plain_euclidian(c, q, out);
    }
}

} // namespace vok_bench
