// The five measures on their own (distance_measures.h), through their pass
// over a store (measure_pass.h) on the portable path and, where the
// processor has them, on the wider vector units: on numbers worked out by
// hand, and against their definitions (measure_definitions.h), term after
// term in the measure's own order, on random corpora of every mode.
#include "int_key_store.hpp"
#include "measure_definitions.h"
#include "measure_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Values = std::vector<double>;

using dist_test::IntKey;
using Store = dist_test::IntKeyStore;

// What the pass hands over, kept whole: the values of every record, or of
// the first want.
struct Collect {
    std::vector<double> *out;
    long want = -1;
    long wanted() const { return want < 0 ? (long)out->size() : want; }
    void operator()(long first, const double *values, long n, const dist::Search &) {
        std::copy(values, values + n, out->begin() + first);
    }
};

template <typename S>
struct PathOf {
    const char *name;
    dist::MeasureStore<S, Collect> run;
};
using Path = PathOf<Store>;

// Both paths where the processor has the wider units, or the one that
// VOK_DIST_VECTOR_PATH asks for (measure_pass.h).
template <typename S>
std::vector<PathOf<S>> paths_of() {
    const dist::PathAsked asked = dist::path_asked();
    std::vector<PathOf<S>> p;
    if (asked != dist::PathAsked::kWide) {
        p.push_back({"portable", dist::measure_store_portable<S, Collect>});
    }
#if VOK_DIST_WIDE_UNITS
    if (dist::wide_units_present() && asked != dist::PathAsked::kPortable) {
        p.push_back({"wide", dist::measure_store_wide<S, Collect>});
    }
#endif
    if (p.empty()) {
        ADD_FAILURE() << "VOK_DIST_VECTOR_PATH=wide, and this processor has no AVX2 and FMA";
    }
    return p;
}

std::vector<Path> paths() {
    return paths_of<Store>();
}

enum { kEuclidian, kMinkowsky, kCosine, kCovariance, kKullbackLiebler };

// The values of a record that fill the pass's vectors of partial sums once.
constexpr long kLanes = 8;

struct Settings {
    int order = 2;
    double records = 0; // 0: the number of records in the store
    bool logs = true;   // kullback-liebler from the stored logarithms
    long wanted = -1;   // the records whose values are asked for, from the first; -1: all
};

struct Pass {
    Values values; // of the records wanted
    long closest;
};

// The input through the pass over the store.
template <typename S>
Pass pass(const PathOf<S> &path, S &s, int mode, const Values &input, Settings set = {}) {
    dist::Query q;
    q.values = input.data();
    q.count = (long)input.size();
    double sq = 0.0;
    for (double v : input) {
        q.sum += v;
        sq += v * v;
    }
    q.norm = std::sqrt(sq);
    q.order = set.order;
    q.order_inv = 1.0 / set.order;
    q.records = set.records > 0 ? set.records : (double)s.size();
    std::vector<double> work(3 * input.size() + 1);
    dist::query_prepare(q, mode, work.data());
    if (mode == kKullbackLiebler && set.logs) {
        EXPECT_TRUE(s.keep_logs());
    }
    Values out((size_t)s.size());
    Collect collect{&out, set.wanted};
    dist::Search search;
    path.run(mode, q, s, search, collect);
    return {out, search.best};
}

// Every record's value against the input, through the pass.
template <typename S>
Values measure(const PathOf<S> &path, S &s, int mode, const Values &input, Settings set = {}) {
    return pass(path, s, mode, input, set).values;
}

template <typename S>
void fill(S &s, const std::vector<Values> &records) {
    typedef typename S::Value V;
    s.clear();
    long k = 0;
    for (const Values &r : records) {
        ASSERT_TRUE(s.append(IntKey{k++}, (long)r.size(), [&r](long i) { return (V)r[i]; }));
    }
}

// --- Hand-worked numbers -------------------------------------------------

const Values a{1, 2, 3};
const Values b{3, 2, 1};

struct Case {
    const char *what;
    Values r, q;
    double want; // NAN: not a number
    Settings set;
};

void expect_cases(int mode, const std::vector<Case> &cases) {
    Store s{};
    for (const Path &p : paths()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            fill(s, {c.r});
            const double got = measure(p, s, mode, c.q, c.set)[0];
            if (std::isnan(c.want)) {
                EXPECT_TRUE(std::isnan(got)) << got;
            } else if (std::isinf(c.want)) {
                EXPECT_EQ(got, c.want);
            } else {
                EXPECT_NEAR(got, c.want, 1e-12);
            }
        }
    }
    s.clear();
}

TEST(DistanceMeasures, Euclidian) {
    expect_cases(kEuclidian,
                 {
                     {"the same list", a, a, 0.0, {}},
                     {"reversed", b, a, 2.0 * std::sqrt(2.0), {}},
                     {"record longer: its surplus is ignored", {1, 2, 3, 40}, a, 0.0, {}},
                     {"input longer: its surplus is ignored", a, {1, 2, 3, 40}, 0.0, {}},
                     {"a record without values", {}, a, 0.0, {}},
                     {"an empty input", a, {}, 0.0, {}},
                     {"nine values: one round of partial sums and a tail",
                      {1, 1, 1, 1, 1, 1, 1, 1, 1},
                      {0, 0, 0, 0, 0, 0, 0, 0, 3},
                      std::sqrt(12.0),
                      {}},
                 });
}

TEST(DistanceMeasures, Minkowsky) {
    const Values eight_halves(8, 0.5), eight_zeros(8, 0.0);
    expect_cases(kMinkowsky,
                 {
                     {"order 3, the same list", a, a, 0.0, {3}},
                     {"order 3, reversed: cube root of 16", b, a, std::cbrt(16.0), {3}},
                     {"order 1: sum of absolute differences", b, a, 4.0, {1}},
                     {"order 2: the euclidian distance", b, a, 2.0 * std::sqrt(2.0), {2}},
                     {"order 3, a negative difference counts by its size", {0}, {2}, 2.0, {3}},
                     {"order 4, a negative difference", {0, 0}, {2, 0}, 2.0, {4}},
                     {"order 5, eight lanes of 0.5: (8 / 32)^(1/5)",
                      eight_halves,
                      eight_zeros,
                      std::pow(0.25, 0.2),
                      {5}},
                     {"order 1, mixed signs", {-1, 4}, {1, 1}, 5.0, {1}},
                     {"no values compared", {}, a, 0.0, {3}},
                     // 0.48^1000 is about 1e-319, below the doubles' normal
                     // range: multiplication loses its digits, pow keeps
                     // what the range holds.
                     {"order 1000, powers below the normal range",
                      eight_halves,
                      Values(8, 0.98),
                      std::pow(8.0 * std::pow(0.98 - 0.5, 1000.0), 0.001),
                      {1000}},
                     {"order 1000, powers beyond the range: infinite", {0}, {3}, HUGE_VAL, {1000}},
                 });
}

TEST(DistanceMeasures, Cosine) {
    const double nan = NAN;
    expect_cases(
        kCosine,
        {
            {"the same list", a, a, 1.0, {}},
            {"reversed: 10 / 14", b, a, 10.0 / 14.0, {}},
            {"record longer: its surplus counts in its norm",
             {1, 0, 1},
             {1},
             1.0 / std::sqrt(2.0),
             {}},
            {"input longer: its surplus counts in its norm", {2}, {1, 1}, 1.0 / std::sqrt(2.0), {}},
            {"opposite", {-1, -2}, {1, 2}, -1.0, {}},
            {"a record of zeros: 0 / 0", {0, 0, 0}, a, nan, {}},
            {"an input of zeros: 0 / 0", a, {0, 0, 0}, nan, {}},
        });
}

TEST(DistanceMeasures, CovarianceDividesByTheNumberOfRecords) {
    expect_cases(
        kCovariance,
        {
            {"the same list, 2 records: 2 / 2", a, a, 1.0, {2, 2}},
            {"reversed, 2 records: -2 / 2", b, a, -1.0, {2, 2}},
            {"the same list, 1 record", a, a, 2.0, {2, 1}},
            // Means of the whole lists: 2 for the record, 1.5 for the
            // input; (1 - 1.5)(1 - 2) + (2 - 1.5)(2 - 2) = 0.5.
            {"input shorter: the record's mean takes in every value", a, {1, 2}, 0.5, {2, 1}},
            // Means 1.5 and 2: (1 - 2)(1 - 1.5) + (2 - 2)(2 - 1.5) = 0.5.
            {"record shorter", {1, 2}, a, 0.5, {2, 1}},
            {"a record without values", {}, a, 0.0, {2, 3}},
            {"an empty input", a, {}, 0.0, {2, 3}},
        });
}

TEST(DistanceMeasures, KullbackLieblerDividesByTheNumberOfRecords) {
    const double nan = NAN;
    const double l3 = std::log10(3.0);
    std::vector<Case> cases = {
        {"the same list", a, a, 0.0, {2, 2}},
        // (1 - 3) log10(1/3) + 0 + (3 - 1) log10(3) = 4 log10(3), over 2.
        {"reversed: 2 log10(3)", b, a, 2.0 * l3, {2, 2}},
        {"an input value of 0 is skipped, whatever the record holds", {5, 7}, {0, 7}, 0.0, {2, 1}},
        {"a record value of 0 adds q log10(q)", {0}, {10}, 10.0, {2, 1}},
        {"a record value of 0, 4 records", {0, 2}, {100, 2}, 50.0, {2, 4}},
        {"opposite signs: log10 of a negative", {1}, {-1}, nan, {2, 1}},
        {"a negative input against 0", {0}, {-1}, nan, {2, 1}},
        // (-1 + 10) log10(-1 / -10) = -9.
        {"both negative: the quotient is positive", {-10}, {-1}, -9.0, {2, 1}},
        {"no values compared", {}, a, 0.0, {2, 2}},
    };
    expect_cases(kKullbackLiebler, cases);
    for (Case &c : cases) {
        c.set.logs = false;
    }
    expect_cases(kKullbackLiebler, cases);
}

// A zero in every position of an 8-value block, stored or in the input: the
// branch-free zero cases of each lane follow that lane alone.
TEST(DistanceMeasures, KullbackLieblerZerosInEveryLane) {
    std::vector<Case> cases;
    const double t = (19.0 - 2.0) * std::log10(19.0 / 2.0);
    for (int k = 0; k < 8; ++k) {
        Values stored(8, 2.0), input(8, 19.0);
        stored[(size_t)k] = 0.0;
        cases.push_back(
            {"a stored 0", stored, Values(8, 19.0), 7.0 * t + 19.0 * std::log10(19.0), {2, 1}});
        input[(size_t)k] = 0.0;
        cases.push_back({"an input 0", Values(8, 2.0), input, 7.0 * t, {2, 1}});
        cases.push_back({"a stored 0 under an input 0", stored, input, 7.0 * t, {2, 1}});
    }
    expect_cases(kKullbackLiebler, cases);
}

// The roots without pow, over the whole range of the double, on both paths:
// within a few units of the double of pow with the exponent as defined.
Values roots_portable(const Values &sums, int32_t p) {
    Values out(sums.size());
    for (size_t i = 0; i < sums.size(); i += 4) {
        dist::Four s, r;
        std::memcpy(&s, &sums[i], sizeof s);
        r = dist::minkowsky_roots(s, p);
        std::memcpy(&out[i], &r, sizeof r);
    }
    return out;
}

#if VOK_DIST_WIDE_UNITS
VOK_DIST_TARGET_WIDE Values roots_wide(const Values &sums, int32_t p) {
    return roots_portable(sums, p);
}
#endif

TEST(DistanceMeasures, MinkowskyRootsKeepTheDoublesPrecisionOverItsRange) {
    Values sums;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    for (int e = -1022; e <= 1023; e += 3) {
        sums.push_back(std::ldexp(mantissa(rng), e));
    }
    sums.insert(sums.end(), {1.0, 8.0, 27.0, 16.0, 81.0, DBL_MIN, DBL_MAX, 0.125});
    while (sums.size() % 4 != 0) {
        sums.push_back(2.0);
    }
    std::vector<std::pair<const char *, Values (*)(const Values &, int32_t)>> units{
        {"portable", roots_portable}};
#if VOK_DIST_WIDE_UNITS
    if (dist::wide_units_present()) {
        units.push_back({"wide", roots_wide});
    }
#endif
    for (const auto &[name, roots] : units) {
        for (int32_t p : {2, 3, 4, 5, 7, 40, 1000, 2147483647}) {
            const Values got = roots(sums, p);
            for (size_t i = 0; i < sums.size(); ++i) {
                const double want = std::pow(sums[i], 1.0 / p);
                // pow with the rounded 1 / p differs from the exact root by
                // up to |log(root)| units of the double.
                const double ulps = 4.0 + std::fabs(std::log(want));
                ASSERT_LE(std::fabs(got[i] - want), ulps * DBL_EPSILON * want)
                    << name << ", order " << p << ", sum " << sums[i];
            }
        }
    }
}

// The term against a stored 0 in whichever lane the 0 stands: records of 2s
// with a 0 at each place of one and of two rounds of lanes (and in the tail
// past them), against 19s, so that the value kLanes / 2 places before each 0
// is no 0; stores of single- and double-precision values, on every path.
template <typename V>
void expect_stored_zero_in_every_lane() {
    using S = dist_test::IntKeyStoreOf<V>;
    const double other = 17.0 * std::log10(19.0 / 2.0), zero = 19.0 * std::log10(19.0);
    S s{};
    for (long n : {(long)kLanes, 2L * kLanes + 3}) {
        std::vector<Values> rows;
        for (long z = 0; z < n; ++z) {
            rows.push_back(Values((size_t)n, 2.0));
            rows.back()[(size_t)z] = 0.0;
        }
        const double want = ((double)(n - 1) * other + zero) / (double)n;
        for (bool logs : {true, false}) {
            fill(s, rows); // the logarithms kept from here on only when asked for
            for (const PathOf<S> &p : paths_of<S>()) {
                const Values got =
                    measure(p, s, kKullbackLiebler, Values((size_t)n, 19.0), {2, 0, logs});
                for (long z = 0; z < n; ++z) {
                    EXPECT_NEAR(got[(size_t)z], want, 1e-12)
                        << p.name << ", " << sizeof(V) << "-byte values, logarithms " << logs
                        << ", " << n << " values, the 0 at " << z;
                }
            }
        }
    }
    s.clear();
}

TEST(DistanceMeasures, KullbackLieblerTakesAStoredZeroInEveryLane) {
    expect_stored_zero_in_every_lane<float>();
    expect_stored_zero_in_every_lane<double>();
}

// --- Against the definitions ------------------------------------------------

// Each measure as measure_definitions.h defines it, term after term, with the
// scale against which the rounding of a sum formed in another order is
// judged (the sum of the terms' sizes).
struct Reference {
    double value;
    double scale;
};

Reference reference(int mode, const Values &r, const Values &q, int order, double records) {
    namespace def = dist::defined;
    const auto rs = dist::span_of(r.data(), (long)r.size());
    const auto qs = dist::span_of(q.data(), (long)q.size());
    const double value = def::measure(mode, rs, qs, order, records);
    const long n = def::compared(rs, qs);
    double size = 0.0;
    switch (mode) {
    case kCosine:
        for (long i = 0; i < n; ++i) {
            size += std::fabs(q[i] * r[i]);
        }
        return {value, size / (def::norm(qs) * def::norm(rs))};
    case kCovariance: {
        const double qm = def::sum(qs) / (double)q.size(), rm = def::sum(rs) / (double)r.size();
        for (long i = 0; i < n; ++i) {
            size += std::fabs((q[i] - qm) * (r[i] - rm));
        }
        return {value, size / records};
    }
    case kKullbackLiebler:
        for (long i = 0; i < n; ++i) {
            // A term from stored logarithms rounds with their sizes.
            size += std::fabs(def::kullback_liebler_term(q[i], r[i]));
            if (q[i] != 0.0) {
                size += std::fabs(q[i] - r[i]) * (std::fabs(std::log10(std::fabs(q[i]))) +
                                                  std::fabs(std::log10(std::fabs(r[i]))));
            }
        }
        return {value, size / records};
    default: // the distances: every term counts with its sign
        return {value, std::fabs(value)};
    }
}

// The value that leaves the outlet is a float: within one unit in its last
// place of the reference's, and the doubles within what rounding in another
// order gives (a few units of the double per compared value, at the scale
// of the terms). Not-a-number and infinities exactly as the reference.
std::string judge(double got, const Reference &want, long n, int order) {
    if (std::isnan(want.value) || std::isinf(want.value)) {
        if (std::isnan(want.value) ? std::isnan(got) : got == want.value) {
            return "";
        }
        return "got " + std::to_string(got) + ", want " + std::to_string(want.value);
    }
    const double k = 4.0 * n + 8.0 * order + 16.0;
    if (!(std::fabs(got - want.value) <= k * DBL_EPSILON * want.scale + DBL_MIN)) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "got %.17g, want %.17g (scale %.3g)", got, want.value,
                      want.scale);
        return buf;
    }
    if (want.scale <= 2.0 * std::fabs(want.value)) {
        const float f = (float)got, w = (float)want.value;
        if (f != w && std::nextafter(f, w) != w) {
            return "more than one float apart: " + std::to_string(f) + " " + std::to_string(w);
        }
    }
    return "";
}

struct Corpus {
    const char *what;
    double lo, hi;      // values uniform in [lo, hi)
    double zeros, nans; // shares of values that are 0 or not a number
    bool lengths_differ;
    double infinities = 0.0; // share of values that are infinite, of either sign
};

std::vector<Values> records_of(const Corpus &c, std::mt19937 &rng, long n, long d) {
    std::uniform_real_distribution<double> u(c.lo, c.hi), share(0.0, 1.0);
    std::uniform_int_distribution<long> len(0, 2 * d + 3);
    std::vector<Values> rows;
    for (long i = 0; i < n; ++i) {
        Values r((size_t)(c.lengths_differ ? len(rng) : d));
        for (double &v : r) {
            const double s = share(rng);
            v = s < c.zeros                           ? 0.0
                : s < c.zeros + c.nans                ? NAN
                : s < c.zeros + c.nans + c.infinities ? (share(rng) < 0.5 ? -HUGE_VAL : HUGE_VAL)
                                                      : (double)(float)u(rng);
        }
        rows.push_back(r);
    }
    return rows;
}

TEST(DistanceMeasures, EveryModeAgreesWithTheReferenceOnRandomCorpora) {
    const Corpus corpora[] = {
        {"positive", 0.05, 1.0, 0.0, 0.0, false},
        {"wide range, lengths differ", 1e-3, 1e3, 0.0, 0.0, true},
        {"negative and positive", -2.0, 2.0, 0.0, 0.0, false},
        {"zeros, lengths differ", -1.0, 3.0, 0.2, 0.0, true},
        {"not a number now and then", 0.1, 5.0, 0.05, 0.02, true},
        {"infinities now and then", -3.0, 3.0, 0.05, 0.0, true, 0.03},
    };
    const int orders[] = {1, 2, 3, 4, 7, 40};
    Store s{};
    std::mt19937 rng(2024);
    long checked = 0;
    for (const Path &p : paths()) {
        for (const Corpus &c : corpora) {
            for (long d : {5L, 8L, 32L, 67L}) {
                const std::vector<Values> rows = records_of(c, rng, 300, d);
                const Values input = records_of(c, rng, 1, d)[0];
                fill(s, rows);
                for (int mode = kEuclidian; mode <= kKullbackLiebler; ++mode) {
                    for (int order : orders) {
                        if (order != 2 && mode != kMinkowsky) {
                            continue;
                        }
                        SCOPED_TRACE(std::string(p.name) + ", " + c.what + ", d " +
                                     std::to_string(d) + ", mode " + std::to_string(mode) +
                                     ", order " + std::to_string(order));
                        const Values got = measure(p, s, mode, input, {order, 0, true});
                        for (size_t i = 0; i < rows.size(); ++i) {
                            const long n = (long)std::min(rows[i].size(), input.size());
                            const Reference want =
                                reference(mode, rows[i], input, order, (double)rows.size());
                            const std::string fault = judge(got[i], want, n, order);
                            ASSERT_EQ(fault, "") << "record " << i;
                            ++checked;
                        }
                    }
                }
            }
        }
    }
    s.clear();
    EXPECT_GT(checked, 50000);
}

// Kullback-liebler from the stored logarithms and from one logarithm per
// term give the same values, and the logarithms follow every replacement.
// A store past what the caches keep, which the pass reads ahead of itself:
// records of one length with others of any length (none included) among
// them, against inputs of that length and shorter, so that the pass takes
// both its ways through four records and asks ahead into the next run.
TEST(DistanceMeasures, EveryModeAgreesWithTheReferenceOnAStorePastTheCaches) {
    const Corpus c{"positive", 0.05, 1.0, 0.0, 0.0, false};
    const long d = 32;
    std::mt19937 rng(77);
    const long records = (long)(dist::kCachedBytes / ((size_t)d * sizeof(Store::Value))) + 1000;
    std::vector<Values> rows = records_of(c, rng, records, d);
    for (size_t i = 5; i < rows.size(); i += 37 + i % 11) {
        rows[i].resize((size_t)(rng() % (2 * d)), 0.5);
    }
    ASSERT_GT(rows.size() * (size_t)d * sizeof(Store::Value), dist::kCachedBytes);
    Store s{};
    fill(s, rows);
    for (const Path &p : paths()) {
        for (long length : {d, d - 5}) {
            const Values input = records_of(c, rng, 1, length)[0];
            for (int mode = kEuclidian; mode <= kKullbackLiebler; ++mode) {
                SCOPED_TRACE(std::string(p.name) + ", input of " + std::to_string(length) +
                             ", mode " + std::to_string(mode));
                const Values got = measure(p, s, mode, input, {3, 0, true});
                for (size_t i = 0; i < rows.size(); ++i) {
                    const long n = (long)std::min(rows[i].size(), input.size());
                    const Reference want = reference(mode, rows[i], input, 3, (double)rows.size());
                    ASSERT_EQ(judge(got[i], want, n, 3), "") << "record " << i;
                }
            }
        }
    }
    s.clear();
}

// Past the values wanted the pass finds the closest from the sums alone: the
// same record as the search over every value, ties to the first included.
// Records that all lie about as close to the input, apart by a few units of
// the double, so that different sums round to the same root or quotient,
// with copies of some of them later on, and among them zeros, infinities,
// values that are not numbers and records of other lengths; on every path,
// mode and order, with no value wanted, a few, and those of one run and a
// half.
TEST(DistanceMeasures, TheClosestPastTheValuesWantedIsTheClosestOfAll) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> base(0.5, 1.0), share(0.0, 1.0);
    std::uniform_int_distribution<int> units(-3, 3);
    Store s{};
    for (const Path &p : paths()) {
        for (double odd : {0.0, 0.01}) { // the share of odd values and records
            for (long d : {5L, 8L}) {
                Values centre((size_t)d);
                for (double &v : centre) {
                    v = base(rng);
                }
                auto near_centre = [&] {
                    Values r = centre;
                    for (double &v : r) {
                        v += units(rng) * 0x1p-50;
                        const double o = share(rng);
                        v = o < odd / 3 ? 0.0 : o < 2 * odd / 3 ? NAN : o < odd ? HUGE_VAL : v;
                    }
                    if (share(rng) < odd) {
                        r.resize((size_t)(rng() % (2 * d)), 0.75);
                    }
                    return r;
                };
                std::vector<Values> rows;
                for (long i = 0; i < 1100; ++i) {
                    rows.push_back(i > 600 && i % 7 == 0 ? rows[(size_t)(rng() % 600)]
                                                         : near_centre());
                }
                fill(s, rows);
                Values input = near_centre();
                for (double &v : input) {
                    v += 0.5; // at a distance where the rounding of the sums tells
                }
                for (int mode = kEuclidian; mode <= kKullbackLiebler; ++mode) {
                    for (int order : {1, 2, 3, 4, 7, 40}) {
                        if (order != 2 && mode != kMinkowsky) {
                            continue;
                        }
                        const long all = pass(p, s, mode, input, {order, 0, true}).closest;
                        for (long wanted : {0L, 3L, 384L}) {
                            SCOPED_TRACE(std::string(p.name) + ", d " + std::to_string(d) +
                                         ", odd " + std::to_string(odd) + ", mode " +
                                         std::to_string(mode) + ", order " + std::to_string(order) +
                                         ", wanted " + std::to_string(wanted));
                            EXPECT_EQ(pass(p, s, mode, input, {order, 0, true, wanted}).closest,
                                      all);
                        }
                    }
                }
            }
        }
    }
    s.clear();
}

// Whether the store could keep the logarithms or not, the same values to the
// last bit (the object falls back on the second when memory runs out):
// records of every length around the rounds of lanes, with zeros and
// infinities, on every path.
TEST(DistanceMeasures, KullbackLieblerGivesTheSameValuesWithoutTheKeptLogarithms) {
    std::mt19937 rng(11);
    const Corpus c{"positive", 0.05, 3.0, 0.1, 0.0, true, 0.01};
    const std::vector<Values> rows = records_of(c, rng, 300, 2 * kLanes);
    const Values input =
        records_of({"positive", 0.05, 2.0, 0.1, 0.0, false}, rng, 1, 4 * kLanes + 3)[0];
    for (const Path &p : paths()) {
        SCOPED_TRACE(p.name);
        Store kept{}, plain{};
        fill(kept, rows);
        fill(plain, rows);
        const Values with = measure(p, kept, kKullbackLiebler, input, {2, 0, true});
        const Values without = measure(p, plain, kKullbackLiebler, input, {2, 0, false});
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_TRUE(std::memcmp(&with[i], &without[i], sizeof(double)) == 0 ||
                        (std::isnan(with[i]) && std::isnan(without[i])))
                << "record " << i << ": " << with[i] << " and " << without[i];
        }
        kept.clear();
        plain.clear();
    }
}

TEST(DistanceMeasures, KullbackLieblerLogarithmsFollowTheStore) {
    Store s{};
    std::mt19937 rng(5);
    const Corpus c{"positive", 0.05, 2.0, 0.1, 0.0, true};
    std::vector<Values> rows = records_of(c, rng, 200, 16);
    const Values input = records_of(c, rng, 1, 16)[0];
    fill(s, rows);
    ASSERT_TRUE(s.keep_logs());
    for (long i = 0; i < 200; i += 3) {
        rows[i] = records_of(c, rng, 1, 16)[0];
        ASSERT_TRUE(s.replace(i, (long)rows[i].size(),
                              [&rows, i](long j) { return (Store::Value)rows[i][j]; }));
    }
    const std::vector<Path> all = paths();
    ASSERT_FALSE(all.empty());
    const Path path = all.back();
    const Values logged = measure(path, s, kKullbackLiebler, input, {2, 0, true});
    for (size_t i = 0; i < rows.size(); ++i) {
        const long n = (long)std::min(rows[i].size(), input.size());
        const Reference want = reference(kKullbackLiebler, rows[i], input, 2, 200.0);
        ASSERT_EQ(judge(logged[i], want, n, 2), "") << "record " << i;
    }
    s.clear();
}

} // namespace
