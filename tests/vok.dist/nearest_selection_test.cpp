// The k closest and the radius on their own (nearest_selection.h), against a
// stable sort of the same values, and the vote among them
// (neighbour_vote.h) on hand-worked keys.
#include "allocation_fault.hpp"
#include "int_key_store.hpp"
#include "nearest_selection.h"
#include "neighbour_vote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Selection = dist::NearestSelection<float, support::HostMemory>;
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(AsSent, RoundsAsAFloatAtomHoldsIt) {
    const double top = FLT_MAX, half_step = std::ldexp(1.0, 103);
    const struct {
        double v, want;
    } cases[] = {
        {0.1, (double)0.1f},
        {-2.5, -2.5},
        {top, top},
        {top + half_step * 0.99, top}, // nearer the largest float than the step past it
        {top + half_step, inf},        // half-way: to the even side, past the largest
        {-(top + half_step), -inf},
        {1e39, inf},
        {-1e300, -inf},
        {inf, inf},
        {1e-50, 0.0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(dist::as_sent<float>(c.v), c.want) << c.v;
    }
    EXPECT_TRUE(std::isnan(dist::as_sent<float>(nan)));
    EXPECT_EQ(dist::as_sent<double>(0.1), 0.1); // double atoms hold every double
}

// The values as they would leave the middle outlet, with ties, values that
// are not numbers, infinities, values past the float's range and values
// that round to the radii of the test, or just past them, as they are sent.
std::vector<double> random_values(std::mt19937 &rng, long n) {
    std::vector<double> v(n);
    for (double &x : v) {
        const int c = (int)(rng() % 100);
        // within a few steps of a float of the radii 1 and 2
        const double near_radius = (double)(1 + rng() % 2) + ((double)(rng() % 9) - 4.0) * 3e-8;
        x = c < 5    ? nan
            : c < 7  ? (rng() % 2 ? inf : -inf)
            : c < 9  ? (rng() % 2 ? 1e39 : -1e39)
            : c < 15 ? near_radius
            : c < 60 ? (double)(rng() % 9) - 4.0 // ties on purpose
                     : std::uniform_real_distribution<double>(-4.0, 4.0)(rng);
    }
    return v;
}

// The reference: the values as sent, those that count, sorted stably with
// the closest first and those that are not numbers last, then the first k.
std::vector<dist::Neighbour> stable_sort_of(const std::vector<double> &values, long k, bool largest,
                                            double radius) {
    std::vector<dist::Neighbour> all;
    for (long i = 0; i < (long)values.size(); ++i) {
        const double v = dist::as_sent<float>(values[i]);
        const bool counts = !(radius > 0) || (largest ? v >= radius : v <= radius);
        if (counts) {
            all.push_back({v, i});
        }
    }
    std::stable_sort(all.begin(), all.end(), [largest](const auto &a, const auto &b) {
        return !std::isnan(a.value) &&
               (std::isnan(b.value) || (largest ? a.value > b.value : a.value < b.value));
    });
    if ((long)all.size() > k) {
        all.resize(k);
    }
    return all;
}

std::string text(const std::vector<dist::Neighbour> &v) {
    std::string out;
    for (const dist::Neighbour &n : v) {
        out += std::to_string(n.index) + ":" + std::to_string(n.value) + " ";
    }
    return out;
}

// Every k, both senses of closest and several radii, the values handed over
// in blocks of any size: what is kept is the stable sort's first k.
TEST(NearestSelection, KeepsWhatAStableSortPutsFirst) {
    const struct {
        const char *what;
        bool largest;
        double radius;
    } senses[] = {
        {"distances", false, 0.0},
        {"similarities", true, 0.0},
        {"distances within 1", false, 1.0},
        {"similarities from 2", true, 2.0},
        {"distances within inf", false, inf},
        {"similarities from 1e-9", true, 1e-9},
    };
    const long base = support::live_blocks();
    Selection s{};
    std::mt19937 rng(23);
    for (const auto &sense : senses) {
        for (long n : {1L, 2L, 17L, 300L, 2000L}) {
            const std::vector<double> values = random_values(rng, n);
            for (long k : {1L, 2L, 3L, n / 2, n, n + 5}) {
                if (k < 1) {
                    continue;
                }
                SCOPED_TRACE(std::string(sense.what) + ", n " + std::to_string(n) + ", k " +
                             std::to_string(k));
                ASSERT_TRUE(s.start(k < n ? k : n, sense.largest, sense.radius));
                for (long first = 0; first < n;) {
                    const long block = std::min<long>(n - first, 1 + (long)(rng() % 300));
                    s.take(first, values.data() + first, block);
                    first += block;
                }
                const long kept = s.finish();
                const std::vector<dist::Neighbour> got(s.entries, s.entries + kept);
                const std::vector<dist::Neighbour> want =
                    stable_sort_of(values, k, sense.largest, sense.radius);
                ASSERT_EQ(text(got), text(want));
            }
        }
    }
    s.release();
    EXPECT_EQ(support::live_blocks(), base);
}

// Among values far outside a radius, those that round to it as they are
// sent count, and those a step past it do not, wherever they stand in the
// runs the selection passes over.
TEST(NearestSelection, ARadiusCountsWhatRoundsToIt) {
    for (bool largest : {false, true}) {
        const double r = largest ? 2.0 : 1.0, far = largest ? -5.0 : 5.0;
        std::vector<double> values(1000, far);
        std::mt19937 rng(7);
        for (int i = 0; i < 40; ++i) {
            values[rng() % values.size()] = r + ((double)(rng() % 9) - 4.0) * 3e-8;
        }
        Selection s{};
        ASSERT_TRUE(s.start((long)values.size(), largest, r));
        s.take(0, values.data(), (long)values.size());
        const long kept = s.finish();
        EXPECT_EQ(text(std::vector<dist::Neighbour>(s.entries, s.entries + kept)),
                  text(stable_sort_of(values, (long)values.size(), largest, r)));
        EXPECT_GT(kept, 5);
        s.release();
    }
}

// Room that cannot be had: start says so and keeps what it had.
TEST(NearestSelection, StartSaysWhenMemoryRunsOut) {
    Selection s{};
    ASSERT_TRUE(s.start(4, false, 0.0));
    support::AllocationFault fault(1);
    EXPECT_FALSE(s.start(100, false, 0.0));
    EXPECT_TRUE(s.start(4, false, 0.0)); // the room it has needs nothing
    fault.pause();
    s.release();
}

struct VoteCase {
    std::vector<long> keys; // closest first; a negative key matches nothing
    long winner;            // its place
};

// Keys that hash apart, keys that all share one hash (so that only the
// comparison tells them apart), and keys that match nothing, not even
// themselves.
template <bool Collide>
struct VoteTraits {
    static bool same(const dist_test::IntKey &a, const dist_test::IntKey &b) {
        return a.v >= 0 && a.v == b.v;
    }
    static bool hash(const dist_test::IntKey &k, uint32_t *h) {
        if (k.v < 0) {
            return false;
        }
        return Collide ? (*h = 0, true) : dist_test::IntKeyTraits::hash(k, h);
    }
};

template <typename Traits>
long winner_of(const std::vector<long> &keys) {
    return dist::vote_winner<dist_test::IntKey, Traits, support::HostMemory>(
        (long)keys.size(), [&keys](long i) { return dist_test::IntKey{keys[(size_t)i]}; });
}

TEST(NeighbourVote, TheKeyMostHoldWinsAndTheNearerBreaksATie) {
    const VoteCase cases[] = {
        {{5}, 0},
        {{1, 2, 2, 3}, 1},    // 2 twice
        {{1, 2, 1, 2}, 0},    // a tie: 1 is nearer
        {{3, 1, 2, 2, 1}, 1}, // 1 and 2 twice each: 1's nearest comes first
        {{1, 2, 3}, 0},       // all once: the nearest
        {{-1, -1, 2}, 0},     // keys that match nothing count once each
        {{-1, 2, -1, 2}, 1},  // ... and never together
        {{7, 7, 7, 8, 8, 8, 8}, 3},
    };
    for (const VoteCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        EXPECT_EQ(winner_of<VoteTraits<false>>(c.keys), c.winner);
        EXPECT_EQ(winner_of<VoteTraits<true>>(c.keys), c.winner);
    }
    EXPECT_EQ(winner_of<VoteTraits<false>>({}), -1);
}

TEST(NeighbourVote, MemoryRunningOutGivesNoWinner) {
    const long base = support::live_blocks();
    support::AllocationFault fault(1);
    EXPECT_EQ(winner_of<VoteTraits<false>>({1, 2, 2}), -1);
    fault.pause();
    EXPECT_EQ(support::live_blocks(), base);
}

} // namespace
