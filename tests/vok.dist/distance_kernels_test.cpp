// The five measures on their own, on numbers worked out by hand.
#include "distance_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Values = std::vector<double>;

// The hand-worked results rest on this pair: the products sum to 3 + 4 + 3 = 10, the squares of
// either list to 14, and the squared differences to 4 + 0 + 4 = 8.
const Values a{1, 2, 3};
const Values b{3, 2, 1};

// Number of positions both lists have, the count of pairs handed to a kernel. An empty list gives
// 0, and its data() may then be null, so a kernel must read nothing at that count.
long shorter(const Values &r, const Values &q) {
    return (long)std::min(r.size(), q.size());
}

// Runs over the whole list, not just the compared part, so a surplus value still weighs in the
// cosine.
double norm(const Values &v) {
    double s = 0.0;
    for (double x : v) {
        s += x * x;
    }
    return std::sqrt(s);
}

// Also over the whole list; with the list's full length it gives covariance its mean.
double sum(const Values &v) {
    double s = 0.0;
    for (double x : v) {
        s += x;
    }
    return s;
}

// r is the record and q the input, in the order the kernels take them. The order matters where a
// measure treats the two differently, as with a zero in kullback_liebler.
struct Case {
    const char *what;
    Values r, q;
    double want; // NAN: not a number
};

void expect_value(const Case &c, double got) {
    // NaN is unequal to everything, itself included, so EXPECT_NEAR could never pass for it.
    if (std::isnan(c.want)) {
        EXPECT_TRUE(std::isnan(got)) << c.what << ": " << got;
    } else {
        EXPECT_NEAR(got, c.want, 1e-12) << c.what;
    }
}

TEST(DistanceKernels, Euclidian) {
    const Case cases[] = {
        {"the same list", a, a, 0.0},
        {"reversed", b, a, 2.0 * std::sqrt(2.0)},
        {"record longer: its surplus is ignored", {1, 2, 3, 40}, a, 0.0},
        {"input longer: its surplus is ignored", a, {1, 2, 3, 40}, 0.0},
        {"a record without values", {}, a, 0.0},
        {"an empty input", a, {}, 0.0},
    };
    for (const Case &c : cases) {
        expect_value(c, distance::euclidian(c.r.data(), c.q.data(), shorter(c.r, c.q)));
    }
}

TEST(DistanceKernels, Minkowsky) {
    struct Order {
        Case c;
        int order;
    };
    // At order 3 the reversed lists give 2^3 + 0 + 2^3 = 16. Where r - q is negative, an odd power
    // would keep the sign, so {0} against {2} shows that the size is taken first.
    const Order cases[] = {
        {{"order 3, the same list", a, a, 0.0}, 3},
        {{"order 3, reversed: cube root of 16", b, a, std::cbrt(16.0)}, 3},
        {{"order 1: sum of absolute differences", b, a, 4.0}, 1},
        {{"order 2: the euclidian distance", b, a, 2.0 * std::sqrt(2.0)}, 2},
        {{"order 3, a negative difference counts by its size", {0}, {2}, 2.0}, 3},
        {{"order 4, a negative difference", {0, 0}, {2, 0}, 2.0}, 4},
        {{"order 1, mixed signs", {-1, 4}, {1, 1}, 5.0}, 1},
        {{"no values compared", {}, a, 0.0}, 3},
    };
    for (const Order &o : cases) {
        const Case &c = o.c;
        // The root's exponent is passed beside the order and must be its reciprocal; 1.0 keeps the
        // division from truncating to 0 for orders above 1.
        expect_value(c, distance::minkowsky(c.r.data(), c.q.data(), shorter(c.r, c.q), o.order,
                                            1.0 / o.order));
    }
}

TEST(DistanceKernels, Cosine) {
    const double nan = NAN;
    // With {1, 0, 1} against {1} the product is 1 and the norms are sqrt(2) and 1, hence 1 /
    // sqrt(2); cutting the record to one value would give 1.
    const Case cases[] = {
        {"the same list", a, a, 1.0},
        {"reversed: 10 / 14", b, a, 10.0 / 14.0},
        {"record longer: its surplus counts in its norm", {1, 0, 1}, {1}, 1.0 / std::sqrt(2.0)},
        {"input longer: its surplus counts in its norm", {2}, {1, 1}, 1.0 / std::sqrt(2.0)},
        {"opposite", {-1, -2}, {1, 2}, -1.0},
        {"a record of zeros: 0 / 0", {0, 0, 0}, a, nan},
        {"an input of zeros: 0 / 0", a, {0, 0, 0}, nan},
    };
    for (const Case &c : cases) {
        expect_value(
            c, distance::cosine(c.r.data(), c.q.data(), shorter(c.r, c.q), norm(c.r), norm(c.q)));
    }
}

TEST(DistanceKernels, CovarianceDividesByTheNumberOfRecords) {
    struct Records {
        Case c;
        double records;
    };
    // For the same list both means are 2, so the products of deviations sum to 1 + 0 + 1 = 2
    // before the division by the records.
    const Records cases[] = {
        {{"the same list, 2 records: 2 / 2", a, a, 1.0}, 2},
        {{"reversed, 2 records: -2 / 2", b, a, -1.0}, 2},
        {{"the same list, 1 record", a, a, 2.0}, 1},
        // Means of the whole lists: 2 for the record, 1.5 for the input;
        // (1 - 1.5)(1 - 2) + (2 - 1.5)(2 - 2) = 0.5.
        {{"input shorter: the record's mean takes in every value", a, {1, 2}, 0.5}, 1},
        // Means 1.5 and 2: (1 - 2)(1 - 1.5) + (2 - 2)(2 - 1.5) = 0.5.
        {{"record shorter", {1, 2}, a, 0.5}, 1},
        {{"a record without values", {}, a, 0.0}, 3},
        {{"an empty input", a, {}, 0.0}, 3},
    };
    for (const Records &k : cases) {
        const Case &c = k.c;
        // Full lengths and sums set the means, while the shorter length alone limits which pairs
        // are multiplied.
        expect_value(c, distance::covariance(c.r.data(), (long)c.r.size(), sum(c.r), c.q.data(),
                                             (long)c.q.size(), sum(c.q), shorter(c.r, c.q),
                                             k.records));
    }
}

TEST(DistanceKernels, KullbackLieblerDividesByTheNumberOfRecords) {
    const double nan = NAN;
    const double l3 = std::log10(3.0);
    struct Records {
        Case c;
        double records;
    };
    // A pair adds (q - r) log10(q / r). For {0, 2} against {100, 2} the zero record value gives
    // 100 log10(100) = 200, the equal pair 0, and 200 / 4 = 50.
    const Records cases[] = {
        {{"the same list", a, a, 0.0}, 2},
        // (1 - 3) log10(1/3) + 0 + (3 - 1) log10(3) = 4 log10(3), over 2.
        {{"reversed: 2 log10(3)", b, a, 2.0 * l3}, 2},
        {{"an input value of 0 is skipped, whatever the record holds", {5, 7}, {0, 7}, 0.0}, 1},
        {{"a record value of 0 adds q log10(q)", {0}, {10}, 10.0}, 1},
        {{"a record value of 0, 4 records", {0, 2}, {100, 2}, 50.0}, 4},
        {{"opposite signs: log10 of a negative", {1}, {-1}, nan}, 1},
        {{"a negative input against 0", {0}, {-1}, nan}, 1},
        {{"no values compared", {}, a, 0.0}, 2},
    };
    for (const Records &k : cases) {
        const Case &c = k.c;
        expect_value(
            c, distance::kullback_liebler(c.r.data(), c.q.data(), shorter(c.r, c.q), k.records));
    }
}

} // namespace
