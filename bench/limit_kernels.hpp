// "The limit": the five measures of vok.dist as tight loops over one
// contiguous N x d array of doubles, with the same per-row statistics the
// store keeps beside each record (sum and norm), so that the message path can
// be compared with the bare cost of the same arithmetic. Each kernel writes
// the N values and gives the index of the closest row, chosen with the same
// strict comparisons as the object's finders (the first of equal rows wins).
#ifndef VOK_BENCH_LIMIT_KERNELS_HPP
#define VOK_BENCH_LIMIT_KERNELS_HPP

namespace vok_bench {

struct Corpus {
    const double *rows;     // n rows of d values, row after row
    const double *row_sum;  // n sums
    const double *row_norm; // n Euclidean norms
    long n;
    int d;
};

long limit_euclidian(const Corpus &c, const double *q, double *out);
long limit_minkowsky(const Corpus &c, const double *q, int order, double *out);
long limit_cosine(const Corpus &c, const double *q, double *out);
long limit_covariance(const Corpus &c, const double *q, double *out);
long limit_kullback_liebler(const Corpus &c, const double *q, double *out);

// The kernel for mode 0..4, in the order of vok.dist's "mode" attribute.
long limit_for_mode(int mode, const Corpus &c, const double *q, int order, double *out);

} // namespace vok_bench

#endif
