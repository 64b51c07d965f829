// The five measures of vok.dist as plain loops over arrays of doubles, free of
// any host type: r holds a stored list, q the input, n the number of values
// compared (the shorter length of the two). The statistics of the whole lists
// (norms, sums, counts) come ready from the caller, so each measure is one
// pass over the n compared values. Inline, since the host calls them once per
// record for every input.
#ifndef VOK_DIST_DISTANCE_KERNELS_H
#define VOK_DIST_DISTANCE_KERNELS_H

#include <cmath>
#include <cstdint>

namespace distance {

inline double euclidian(const double *r, const double *q, long n) {
    double sum = 0.0;
    for (long i = 0; i < n; ++i) {
        const double d = r[i] - q[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// An even power gives the same value with or without the sign, so the
// absolute value is taken for odd orders only. The root uses the caller's
// order_inv, which the object keeps equal to 1 / order.
inline double minkowsky(const double *r, const double *q, long n, int32_t order, double order_inv) {
    const double p = (double)order;
    double sum = 0.0;
    if (order % 2 == 0) {
        for (long i = 0; i < n; ++i) {
            sum += std::pow(r[i] - q[i], p);
        }
    } else {
        for (long i = 0; i < n; ++i) {
            sum += std::pow(std::fabs(r[i] - q[i]), p);
        }
    }
    return std::pow(sum, order_inv);
}

// The norms are those of the whole lists, so values beyond n enlarge the
// divisor without adding to the sum. A zero norm gives the plain quotient
// (0 / 0 is not a number).
inline double cosine(const double *r, const double *q, long n, double r_norm, double q_norm) {
    double sum = 0.0;
    for (long i = 0; i < n; ++i) {
        sum += q[i] * r[i];
    }
    return sum / (q_norm * r_norm);
}

// The means are those of the whole lists; the sum is divided by the number of
// records of the pass, which scales every record alike.
inline double covariance(const double *r, long r_count, double r_sum, const double *q, long q_count,
                         double q_sum, long n, double records) {
    double sum = 0.0;
    if (n > 0) {
        const double q_mean = q_sum / (double)q_count;
        const double r_mean = r_sum / (double)r_count;
        for (long i = 0; i < n; ++i) {
            sum += (q[i] - q_mean) * (r[i] - r_mean);
        }
    }
    return sum / records;
}

// The symmetric Kullback-Leibler divergence, logarithms to base 10. A zero
// input value adds nothing; a zero record value against a non-zero input
// adds q * log10(q). The sum is divided by the number of records of the pass.
inline double kullback_liebler(const double *r, const double *q, long n, double records) {
    double sum = 0.0;
    for (long i = 0; i < n; ++i) {
        if (q[i] == 0.0) {
            continue;
        }
        if (r[i] == 0.0) {
            sum += q[i] * std::log10(q[i]);
        } else {
            sum += (q[i] - r[i]) * std::log10(q[i] / r[i]);
        }
    }
    return sum / records;
}

} // namespace distance

#endif
