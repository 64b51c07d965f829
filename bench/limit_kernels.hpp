// What the message path of vok.dist is measured against, over one
// contiguous N x d array per corpus in the store's value type (the host's
// float atom), with the per-row means and norms the store keeps:
// - "the limit", the measures written for speed on the vector units of one
//   path, apart from the object's pass: four rows at a time with two
//   vectors of partial sums each, the finishing of the four (root, division)
//   and the choice of the closest in vector registers in the same loop, the
//   Minkowsky root without a pow per row (vector_roots.h), kullback-liebler
//   from log10 of every value kept beside it with its zero cases chosen
//   without a branch; every value within a few units of the double of the
//   definition. It writes the N values and gives the index of the closest
//   row, chosen as the object chooses it (strict comparisons: the first of
//   equal rows);
// - "the streaming read": the same bytes (the values, with the logarithms
//   for kullback-liebler and the norms or means for cosine and covariance)
//   read in four streams side by side and summed, the bound of any pass over
//   them;
// - "the plain loop", the same arithmetic as the measures are defined: the
//   values as doubles, one running sum, pow and log10 for every term.
// The limit and the streaming read are compiled for both paths of the
// object: the portable units and, where the processor has them, AVX2 with
// FMA.
#ifndef VOK_BENCH_LIMIT_KERNELS_HPP
#define VOK_BENCH_LIMIT_KERNELS_HPP

#include "host_types.h"

namespace vok_bench {

typedef t_atom_float StoreValue;

struct Corpus {
    const double *rows;            // n rows of d values, row after row
    const StoreValue *rows_stored; // the same as the store keeps them
    const double *row_logs;        // log10 of each value
    const double *row_sum;         // n sums
    const double *row_mean;        // n means, as the store keeps them
    const double *row_norm;        // n Euclidean norms
    long n;
    int d;
};

enum class Units { portable, wide };

// The kernel for mode 0..4, in the order of vok.dist's "mode" attribute.
long limit_for_mode(Units units, int mode, const Corpus &c, const double *q, int order,
                    double *out);
double stream_for_mode(Units units, int mode, const Corpus &c);
long plain_for_mode(int mode, const Corpus &c, const double *q, int order, double *out);

// Whether this processor has the wider vector units.
bool wide_units_here();

} // namespace vok_bench

#endif
