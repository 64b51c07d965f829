// "k", "radius" and "vote" through the host, against what the box sends with
// all three at their defaults: on random stores, the keys and values of the
// k closest are the first k of a stable sort of those values (closest
// first, values that are not numbers last), of those within the radius
// only; the vote is the key most of them hold, the nearer breaking a tie;
// and with k 0 a radius lets the closest key out only when it counts.
#include "dist_fixture.hpp"

#include <algorithm>
#include <iostream>
#include <map>
#include <random>

namespace {

using dist_test::DistBox;
using support::same_atom;

struct ModeCase {
    const char *mode;
    bool largest; // a similarity: the largest is the closest
};
const ModeCase modes[] = {{"euclidian", false},
                          {"minkowsky", false},
                          {"cosine", true},
                          {"covariance", true},
                          {"kullback-liebler", false}};

// A random store: its records' keys and values, in store order (append on).
struct RandomStore {
    std::vector<t_atom> keys;
    std::vector<std::vector<t_atom>> values;
};

// Keys from a few symbols and a few ints, so that a key holds several
// records; small whole values, so that measures tie, whole records copied
// under other keys, records of zeros (a cosine that is not a number) and
// negative values (a kullback-liebler that is not one).
RandomStore random_store(std::mt19937 &rng, long n, long d) {
    static const char *labels[] = {"a", "b", "c", "d", "e", "f", "g"};
    RandomStore s;
    for (long i = 0; i < n; ++i) {
        const int kind = (int)(rng() % 3);
        s.keys.push_back(kind == 0 ? support::long_atom((t_atom_long)(rng() % 9) - 2)
                                   : support::sym_atom(labels[rng() % 7]));
        std::vector<t_atom> v;
        if (i > 0 && rng() % 5 == 0) {
            v = s.values[rng() % i]; // the same values again
        } else if (rng() % 40 == 0) {
            v.assign((size_t)d, support::float_atom(0.0));
        } else {
            for (long j = 0; j < d; ++j) {
                const int c = (int)(rng() % 10);
                v.push_back(c < 7   ? support::long_atom((t_atom_long)(rng() % 5))
                            : c < 9 ? support::float_atom((double)(rng() % 17) * 0.25 - 1.0)
                                    : support::float_atom(
                                          std::uniform_real_distribution<double>(0, 3)(rng)));
            }
        }
        s.values.push_back(v);
    }
    return s;
}

class DistNearest : public DistBox {
  protected:
    // What one input sends: the middle outlet's values (none when it sent
    // nothing) and the left outlet's atoms (a key message read back as its
    // atoms), or bang.
    struct Sent {
        std::vector<t_atom> values;
        std::vector<t_atom> keys;
        bool bang = false;
        std::string problem; // empty when the messages were as they should be
    };
    Sent input(const std::vector<t_atom> &q) {
        clear();
        host_object_deliver(box, 0, gensym("list"), (long)q.size(), const_cast<t_atom *>(q.data()));
        Sent out;
        for (const support::OutletLog::Sent &m : log.sent) {
            if (m.outlet == 1 && out.values.empty() && out.keys.empty() && !out.bang) {
                out.values = m.atoms;
            } else if (m.outlet == 0 && out.keys.empty() && !out.bang) {
                if (m.selector == gensym("bang")) {
                    out.bang = true;
                } else {
                    if (m.selector != gensym("list") && m.selector != gensym("int")) {
                        out.keys.push_back(support::sym_atom(m.selector->s_name));
                    }
                    out.keys.insert(out.keys.end(), m.atoms.begin(), m.atoms.end());
                }
            } else {
                out.problem = "an unexpected message: " + sent_text(m);
            }
        }
        if (out.keys.empty() && !out.bang) {
            out.problem = "no key and no bang";
        }
        if (!console().empty()) {
            out.problem = "console: " + console();
        }
        return out;
    }
    void set(const std::string &messages) {
        send_all(0, messages);
        clear();
    }
};

// The records that count, in the order of a stable sort of their values.
std::vector<long> stable_order(const std::vector<t_atom> &seed, bool largest, double radius) {
    std::vector<long> order;
    for (long i = 0; i < (long)seed.size(); ++i) {
        const double v = atom_getfloat(&seed[(size_t)i]);
        if (!(radius > 0) || (largest ? v >= radius : v <= radius)) {
            order.push_back(i);
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](long a, long b) {
        const double x = atom_getfloat(&seed[(size_t)a]), y = atom_getfloat(&seed[(size_t)b]);
        return !std::isnan(x) && (std::isnan(y) || (largest ? x > y : x < y));
    });
    return order;
}

std::string atoms(const std::vector<t_atom> &v) {
    return support::atoms_text(v, 40);
}

// A value as message text that reads back as the same float atom, of
// either precision.
std::string number_text(double v) {
    char t[40];
    std::snprintf(t, sizeof t, "%.17g", v);
    return t;
}

TEST_F(DistNearest, EqualsAStableSortOfWhatTheBoxSendsWithoutThem) {
    std::mt19937 rng(2023);
    const struct {
        long n, d;
    } sizes[] = {{1, 1}, {2, 3}, {9, 2}, {60, 4}, {400, 16}, {5000, 8}, {5000, 16}};
    long cases = 0;
    for (const ModeCase &mc : modes) {
        for (const auto &size : sizes) {
            SCOPED_TRACE(std::string(mc.mode) + ", " + std::to_string(size.n) + " records of " +
                         std::to_string(size.d));
            ASSERT_NE(make("@quiet 1 @append 1 @order 3 @mode " + std::string(mc.mode)), nullptr);
            const RandomStore s = random_store(rng, size.n, size.d);
            for (size_t i = 0; i < s.keys.size(); ++i) {
                std::vector<t_atom> m = s.values[i];
                m.insert(m.begin(), s.keys[i]);
                host_object_deliver_atoms(box, 1, (long)m.size(), m.data());
            }
            ASSERT_EQ(console(), "");
            for (int round = 0; round < 2; ++round) {
                const std::vector<t_atom> q = random_store(rng, 1, size.d).values[0];
                set("k 0; radius 0; vote 0");
                const Sent seed = input(q);
                ASSERT_EQ(seed.problem, "");
                ASSERT_EQ((long)seed.values.size(), size.n);
                const std::vector<long> all = stable_order(seed.values, mc.largest, 0);
                // Radii that keep about a third of the records, and a fixed one.
                const double third = atom_getfloat(&seed.values[(size_t)all[all.size() / 3]]);
                for (double radius : {0.0, third, mc.largest ? 0.5 : 2.0}) {
                    const std::vector<long> order = stable_order(seed.values, mc.largest, radius);
                    // k 0: every value as before, then the closest key when it counts.
                    set("k 0; vote 0; radius " + number_text(radius));
                    Sent got = input(q);
                    ASSERT_EQ(got.problem, "");
                    EXPECT_EQ(atoms(got.values), atoms(seed.values));
                    const bool counts = !(radius > 0) || (!order.empty() && order[0] == all[0]);
                    EXPECT_EQ(got.bang, !counts) << "radius " << radius;
                    if (counts) {
                        EXPECT_EQ(atoms(got.keys), atoms(seed.keys)) << "radius " << radius;
                    }
                    ++cases;
                    for (long k : {1L, 3L, size.n, size.n + 5}) {
                        const long kept = std::min<long>(k, (long)order.size());
                        std::vector<t_atom> values, keys;
                        for (long j = 0; j < kept; ++j) {
                            values.push_back(seed.values[(size_t)order[(size_t)j]]);
                            keys.push_back(s.keys[(size_t)order[(size_t)j]]);
                        }
                        SCOPED_TRACE("k " + std::to_string(k) + ", radius " +
                                     std::to_string(radius));
                        set("vote 0; k " + std::to_string(k));
                        got = input(q);
                        ASSERT_EQ(got.problem, "");
                        EXPECT_EQ(got.bang, kept == 0);
                        EXPECT_EQ(atoms(got.values), atoms(values));
                        EXPECT_EQ(atoms(got.keys), atoms(keys));
                        ++cases;

                        // The vote: the key of most of them, the nearer on a tie.
                        set("vote 1");
                        got = input(q);
                        ASSERT_EQ(got.problem, "");
                        EXPECT_EQ(atoms(got.values), atoms(values));
                        // Votes by key text ("'a'", "7"): their number and the first place.
                        std::map<std::string, std::pair<long, long>> votes;
                        for (long j = 0; j < kept; ++j) {
                            auto at = votes.emplace(support::typed_atom_text(keys[(size_t)j]),
                                                    std::make_pair(0L, j));
                            ++at.first->second.first;
                        }
                        long winner = -1, most = 0;
                        for (const auto &v : votes) {
                            const auto [n, first] = v.second;
                            if (n > most || (n == most && first < winner)) {
                                most = n;
                                winner = first;
                            }
                        }
                        if (kept == 0) {
                            EXPECT_TRUE(got.bang);
                        } else {
                            ASSERT_EQ(got.keys.size(), 1u);
                            EXPECT_TRUE(same_atom(got.keys[0], keys[(size_t)winner]))
                                << atoms(got.keys) << " for " << atoms(keys);
                        }
                        ++cases;
                    }
                }
            }
        }
    }
    std::cout << "[ cases    ] " << cases << " inputs compared with a stable sort" << std::endl;
    RecordProperty("cases", (int)cases);
}

// A lone key goes out as the closest key does, and so does the vote; an
// int first key makes a list, a symbol first key a message of that
// selector.
TEST_F(DistNearest, KeysLeaveInOneMessage) {
    const struct {
        const char *settings, *records, *input, *values, *keys;
    } cases[] = {
        {"k 1", "a 1; b 2", "2", "[1] float 0.", "[0] b"},
        {"k 2", "a 1; 7 2", "2", "[1] list 0. 1.", "[0] list 7 'a'"},
        {"k 2", "a 1; 7 2; c 3", "1", "[1] list 0. 1.", "[0] a 7"},
        {"k 3; vote 1", "a 1; b 2; b 3", "1", "[1] list 0. 1. 2.", "[0] b"},
        {"k 3; radius 1", "a 1; b 2; c 5", "1", "[1] list 0. 1.", "[0] a 'b'"},
        {"k 3; radius 0.5", "a 1; b 2; c 5", "9", "", "[0] bang"},
        {"k 0; radius 0.5", "a 1; b 2; c 5", "9", "[1] list 8. 7. 4.", "[0] bang"},
        {"k 2; mode cosine; radius 0.99", "a 1 0; b 1 1; c 0 1", "1 0.1",
         "[1] float 0.9950371902099893", "[0] a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " / " + c.records);
        ASSERT_NE(make("@quiet 1 @append 1"), nullptr);
        store(c.records);
        set(c.settings);
        send(0, c.input);
        std::string values, keys;
        for (const support::OutletLog::Sent &m : log.sent) {
            (m.outlet == 1 ? values : keys) += sent_text(m);
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(console(), "");
    }
}

// Past the records whose values one message carries, the closest are found
// among every record all the same: here they are the last three of 40,000,
// in the modes whose pass can settle the closest from its sums alone.
TEST_F(DistNearest, TheClosestPastWhatOneMessageCarries) {
    const long n = 40000;
    for (const char *mode : {"euclidian", "minkowsky", "kullback-liebler"}) {
        SCOPED_TRACE(mode);
        ASSERT_NE(make(std::string("@quiet 1 @order 3 @mode ") + mode), nullptr);
        for (long i = 0; i < n; ++i) {
            t_atom m[2] = {support::long_atom(i), support::float_atom((double)(i + 1))};
            host_object_deliver_atoms(box, 1, 2, m);
        }
        clear(); // the warning that the middle outlet sends the first 32,767 values
        const std::vector<t_atom> q = {support::float_atom((double)n)};
        const std::vector<t_atom> last3 = {support::long_atom(n - 1), support::long_atom(n - 2),
                                           support::long_atom(n - 3)};
        // Kullback-liebler's values are not lengths: a radius of 2.5 holds
        // other records there.
        const bool lengths = std::string(mode) != "kullback-liebler";
        for (const char *settings : {"k 3", "k 32767; radius 2.5"}) {
            SCOPED_TRACE(settings);
            if (!lengths && std::string(settings) != "k 3") {
                continue;
            }
            set(settings);
            const Sent got = input(q);
            ASSERT_EQ(got.problem, "");
            EXPECT_EQ(atoms(got.keys), atoms(last3));
            ASSERT_EQ(got.values.size(), 3u);
            EXPECT_EQ(atom_getfloat(&got.values[0]), 0.0);
        }
    }
}

// "k" is clipped to what one message carries; a negative radius is no bound.
TEST_F(DistNearest, SettingsAreClipped) {
    ASSERT_NE(make("@k 40000 @radius -3"), nullptr);
    EXPECT_EQ(dist()->k, 32767);
    EXPECT_EQ(dist()->radius, 0.0);
    set("k -2");
    EXPECT_EQ(dist()->k, 0);
}

// What the k closest need that memory may not give (their room, the atoms
// they go out in, the vote's) fails with an error and sends nothing; the
// box then answers as before.
TEST_F(DistNearest, MemoryRunningOutSendsNothingAndSaysSo) {
    const long base = support::live_blocks();
    each_allocation([&](long nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " failing");
        ASSERT_NE(make("@k 3 @vote 1 @quiet 1 @append 1"), nullptr);
        store("a 1; b 2; b 3; c 9");
        clear();
        const bool failed = fail_at(nth, [&] { send(0, "1"); });
        std::string sent;
        for (const support::OutletLog::Sent &m : log.sent) {
            sent += sent_text(m) + "\n";
        }
        if (failed && console() != "") {
            EXPECT_EQ(console(),
                      "error: memory allocation issue... How the hell did this happen?\n");
            EXPECT_EQ(sent, "");
        } else {
            EXPECT_EQ(sent, "[1] list 0. 1. 2.\n[0] b\n");
        }
        clear();
        send(0, "1");
        EXPECT_EQ(log.sent.size(), 2u);
        object_free(box);
        box = nullptr;
        EXPECT_EQ(support::live_blocks(), base);
    });
}

} // namespace
