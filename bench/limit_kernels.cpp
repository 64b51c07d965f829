// Kept in a file of its own so that the compiler cannot fold a kernel into
// the benchmark loop that calls it: each call does the whole pass.
#include "limit_kernels.hpp"

#include <cmath>

namespace vok_bench {

namespace {

long closest_smallest(const double *v, long n) {
    long best = 0;
    for (long r = 1; r < n; ++r) {
        if (v[r] < v[best]) {
            best = r;
        }
    }
    return best;
}

long closest_largest(const double *v, long n) {
    long best = 0;
    for (long r = 1; r < n; ++r) {
        if (v[r] > v[best]) {
            best = r;
        }
    }
    return best;
}

} // namespace

long limit_euclidian(const Corpus &c, const double *q, double *out) {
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

long limit_minkowsky(const Corpus &c, const double *q, int order, double *out) {
    const double p = order;
    const double p_inv = 1.0 / order;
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

long limit_cosine(const Corpus &c, const double *q, double *out) {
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

long limit_covariance(const Corpus &c, const double *q, double *out) {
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

long limit_kullback_liebler(const Corpus &c, const double *q, double *out) {
    const double n = static_cast<double>(c.n);
    const double *row = c.rows;
    for (long r = 0; r < c.n; ++r, row += c.d) {
        double s = 0.0;
        for (int i = 0; i < c.d; ++i) {
            if (q[i] == 0.0) {
                continue;
            }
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

long limit_for_mode(int mode, const Corpus &c, const double *q, int order, double *out) {
    switch (mode) {
    case 1:
        return limit_minkowsky(c, q, order, out);
    case 2:
        return limit_cosine(c, q, out);
    case 3:
        return limit_covariance(c, q, out);
    case 4:
        return limit_kullback_liebler(c, q, out);
    default:
        return limit_euclidian(c, q, out);
    }
}

} // namespace vok_bench
