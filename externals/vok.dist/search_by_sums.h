// The search for the closest record (Search, distance_measures.h) over
// records whose values nobody asks for (past what one message carries),
// from their sums, for the distances whose finishing costs the most:
// minkowsky's roots of order 3 and up, and kullback-liebler's sums, which
// are formed again where they are not a number. A record's value grows
// with its sum (the root of the sum, or its quotient by the number of
// records), so the closest value so far bounds the sums: a record whose sum
// lies at or beyond the bound cannot come strictly closer, and only the few
// records within it are finished into their values and judged as every
// record is. The closest record is the one the search over every value
// would find, ties to the first included; past the values wanted the search
// keeps only the closest (best and smallest).
//
// Each bound is taken with a margin wider than the rounding of the sum's
// finishing, so that a record it passes over is never one whose value,
// rounded, would still come closer. Plain C++ over the vectors of
// row_sums.h.
#ifndef VOK_DIST_SEARCH_BY_SUMS_H
#define VOK_DIST_SEARCH_BY_SUMS_H

#include "distance_measures.h"
#include "row_sums.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace dist {

// A mode whose values are all formed: its finishing costs little beside
// its sums.
struct NoBound {
    static constexpr bool kBounds = false;
};

// The root of order p (3 and up) of a sum of powers: vector_roots.h gives
// each within 2^-41 of the root, and a sum larger by p 2^-35 has a root
// larger by about 2^-35; below 2^-1000 the power of b may lose digits. A sum
// that is not a normal number is taken the long way and always judged.
struct RootBound {
    static constexpr bool kBounds = true;
    int32_t p;
    double from(double b) const {
        const double t = std::pow(b, (double)p) * (1.0 + (double)p * 0x1p-35);
        return t > 0x1p-1000 ? t : 0x1p-1000;
    }
    VOK_DIST_VECTOR_FN FourBits beyond(const Four &s, const Four &t) const {
        return (FourBits)(s >= t) & (FourBits)(s <= DBL_MAX);
    }
};

// The sum over the number of records (kullback-liebler). A sum that is not a
// number is always judged.
struct QuotientBound {
    static constexpr bool kBounds = true;
    double records;
    double from(double b) const {
        const double bn = b * records;
        return bn + (std::fabs(bn) * 0x1p-50 + 0x1p-1060);
    }
    VOK_DIST_VECTOR_FN FourBits beyond(const Four &s, const Four &t) const {
        return (FourBits)(s >= t);
    }
};

// The search carried on as the finishing of the sums of the records of a
// run from store index first on (measure_pass.h, run_values), once it holds
// a number: finish.one(sum, j) gives the value of the run's record j, for
// the records within the bound. The sums are left as they are.
template <typename Bound, typename Finish>
struct SearchBySums {
    Search &s;
    const Bound &bound;
    const Finish &finish;
    long first;
    mutable Four t; // the bound of the closest so far, in every lane

    SearchBySums(Search &search, const Bound &b, const Finish &f, long run_first)
        : s(search), bound(b), finish(f), first(run_first), t(four_of(b.from(search.smallest))) {}

    VOK_DIST_VECTOR_FN void four(Four &sums, long j) const {
        const FourBits beyond = bound.beyond(sums, t);
        if ((beyond[0] & beyond[1] & beyond[2] & beyond[3]) == 0) {
            for (int k = 0; k < 4; ++k) {
                if (!beyond[k]) {
                    judge(j + k, sums[k]);
                }
            }
        }
    }
    double one(double sum, long j) const {
        const FourBits beyond = bound.beyond(four_of(sum), t);
        if (!beyond[0]) {
            judge(j, sum);
        }
        return sum;
    }
    void judge(long j, double sum) const {
        s.smallest_closest(first + j, finish.one(sum, j));
        t = four_of(bound.from(s.smallest));
    }
};

} // namespace dist

#endif
