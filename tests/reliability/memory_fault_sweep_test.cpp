// Memory-fault sweep: each scenario runs once to count the host allocations
// it makes, then once for every one of them with that allocation failing.
// In every run nothing may crash, every message may lose no more than what
// it was doing when memory ran out, the store must hold either what it held
// before the failing message or what it should hold after it (keys, order,
// and every record's values and statistics, read through vok.dist's header),
// a store that did not take a new list must say so on the console, and once
// the box is freed the host's memory is back where it was.
#include "dist_model.hpp"
#include "fund_model.hpp"
#include "host_probe.hpp"
#include "vok_dist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace reliability;

namespace {

const char *const k_record_error = "memory allocation issue... How the hell did this happen?";

struct ScenarioStep {
    long inlet;
    const char *text; // message text; "free" frees the box
};

// Whether received is what expected holds with some messages missing, in order.
bool is_subsequence(const std::vector<Received> &received, const std::vector<Received> &expected) {
    size_t j = 0;
    for (const Received &r : received) {
        // A null selector stands for the key, whose selector is the key's.
        while (j < expected.size() &&
               !(expected[j].outlet == r.outlet &&
                 (!expected[j].selector || (expected[j].selector == r.selector &&
                                            expected[j].atoms.size() == r.atoms.size())))) {
            ++j;
        }
        if (j == expected.size()) {
            return false;
        }
        ++j;
    }
    return true;
}

std::string keys_text(const std::vector<Record> &records) {
    std::vector<t_atom> keys;
    for (const Record &r : records) {
        keys.push_back(r.key);
    }
    return "[" + atoms_text(keys) + "]";
}

// What every sweep shares: the scenario's messages parsed before any run
// (parsing takes host memory too), the box made with the fault armed, each
// message delivered by the derived sweep's step, "free" steps that free the
// box with the fault armed, and the host's memory back where it was once the
// box is gone. Sweep supplies created(box), step(box, message, where, fault,
// nth) and finished(box), the last for a box that no step freed.
template <typename Sweep>
class BoxSweep {
  public:
    BoxSweep(const char *classname, std::vector<t_atom> args, std::vector<ScenarioStep> steps)
        : classname_(classname), args_(std::move(args)) {
        for (const ScenarioStep &s : steps) {
            messages_.push_back(HostProbe::message(s.inlet, s.text));
            frees_.push_back(std::string(s.text) == "free");
        }
    }

    // One run; nth 0 fails nothing. Gives the allocations attempted.
    long run(long nth) {
        HostProbe &p = HostProbe::get();
        p.clear();
        long base = p.live_blocks();
        AllocationFault fault(nth);
        t_object *box = host::new_box(classname_, (long)args_.size(), args_.data());
        fault.pause();
        if (!box) {
            EXPECT_TRUE(fault.fired()) << "no box without a memory fault";
            EXPECT_EQ(p.live_blocks(), base) << "a box that was not made left memory behind";
            return fault.attempts();
        }
        p.connect(box);
        Sweep &sweep = static_cast<Sweep &>(*this);
        sweep.created(box, fault);
        for (size_t i = 0; i < messages_.size(); ++i) {
            const HostProbe::Message &m = messages_[i];
            std::string where = "step " + std::to_string(i) + " (" + m.selector->s_name + ")";
            if (frees_[i]) {
                fault.resume();
                p.release(box);
                fault.pause();
                box = nullptr;
                break;
            }
            sweep.step(box, m, where, fault, nth);
        }
        if (box) {
            sweep.finished(box);
            p.release(box);
        }
        EXPECT_EQ(p.live_blocks(), base)
            << "allocation " << nth << " failing: host memory left after freeing the box";
        return fault.attempts();
    }

  protected:
    const std::vector<t_atom> &args() const { return args_; }

  private:
    const char *classname_;
    std::vector<t_atom> args_;
    std::vector<HostProbe::Message> messages_;
    std::vector<bool> frees_;
};

class DistSweep : public BoxSweep<DistSweep> {
  public:
    DistSweep(std::vector<t_atom> args, std::vector<ScenarioStep> steps)
        : BoxSweep("vok.dist", std::move(args), std::move(steps)) {}

    void created(t_object *box, const AllocationFault &fault) {
        model = DistModel();
        model.create(args());
        // A box is made whole or not at all.
        expect_attributes(box, model, "after creation");
        expect_keys(box, model.records, "after creation");
        fired_before = fault.fired();
    }

    void step(t_object *box, const HostProbe::Message &m, const std::string &where,
              AllocationFault &fault, long nth) {
        HostProbe &p = HostProbe::get();
        std::vector<Record> before = model.records;
        DistModel previous = model;
        Expectation e = model.apply(m.inlet, m.selector, m.atoms);
        long first = fault.attempts() + 1;
        p.clear();
        fault.resume();
        p.deliver(box, m.inlet, m.selector, m.atoms);
        fault.pause();
        bool failed_here = fault.fired() && !fired_before;
        fired_before = fault.fired();
        if (!failed_here) {
            expect_outputs(e, model, where);
            expect_attributes(box, model, where);
            expect_keys(box, model.records, where);
            return;
        }
        // The failing message: it may have done its work or none of it.
        std::vector<Received> got = p.received;
        std::vector<ConsoleLine> console = p.console;
        std::vector<Received> expected = expected_outputs(e, model);
        EXPECT_TRUE(is_subsequence(got, expected)) << where << ": sent what it should not have";
        bool is_after = holds(box, model), is_before = !is_after && holds(box, previous);
        EXPECT_TRUE(is_after || is_before)
            << where << " with allocation " << nth << " failing: the store is neither "
            << keys_text(before) << " nor " << keys_text(model.records) << " with their values";
        bool lost_record = is_before && model.records.size() > before.size();
        if (lost_record) {
            bool any_error = false, record_error = false;
            for (const ConsoleLine &l : console) {
                any_error = any_error || l.is_error;
                record_error = record_error || (l.is_error && l.text == k_record_error);
            }
            EXPECT_TRUE(any_error) << where << ": a keyed list was not stored, silently";
            if (nth == first) { // the record itself could not be had
                EXPECT_TRUE(record_error) << where << ": no \"" << k_record_error << "\"";
            }
        }
        if (is_before) {
            model = previous;
        }
        p.clear();
    }

    void finished(t_object *box) { EXPECT_TRUE(holds(box, model)) << "the store at the end"; }

  private:
    DistModel model;
    bool fired_before = false; // the fault fired before the step

    static std::vector<Received> expected_outputs(const Expectation &e, const DistModel &m) {
        std::vector<Received> out;
        size_t n = m.records.size();
        if (e.matched) {
            out.push_back({1, gensym(n == 1 ? "float" : "list"), std::vector<t_atom>(n)});
            out.push_back({0, nullptr, {}}); // the key: selector depends on it
        } else if (e.keys_sent) {
            out.push_back({2, gensym("keys"), std::vector<t_atom>(n)});
        }
        return out;
    }

    static void expect_outputs(const Expectation &e, const DistModel &m, const std::string &where) {
        HostProbe &p = HostProbe::get();
        ASSERT_EQ(p.console.size(), e.console.size()) << where << ":\n" << p.console_text();
        for (size_t i = 0; i < e.console.size(); ++i) {
            EXPECT_EQ(p.console[i].text, e.console[i].text) << where;
            EXPECT_EQ(p.console[i].is_error, e.console[i].is_error) << where;
        }
        std::vector<Received> want = expected_outputs(e, m);
        ASSERT_EQ(p.received.size(), want.size()) << where;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(p.received[i].outlet, want[i].outlet) << where;
            if (want[i].selector) {
                EXPECT_EQ(p.received[i].selector, want[i].selector) << where;
                EXPECT_EQ(p.received[i].atoms.size(), want[i].atoms.size()) << where;
            }
        }
    }

    static void expect_attributes(t_object *box, const DistModel &m, const std::string &where) {
        EXPECT_EQ(object_attr_getlong(box, gensym("mode")), m.mode) << where;
        EXPECT_EQ(object_attr_getlong(box, gensym("order")), m.order) << where;
        EXPECT_EQ(object_attr_getlong(box, gensym("append")), m.append) << where;
        EXPECT_EQ(object_attr_getlong(box, gensym("quiet")), m.quiet) << where;
    }

    // The keys in order, as "getkeys" sends them.
    static std::vector<t_atom> keys_of(t_object *box) {
        HostProbe &p = HostProbe::get();
        p.clear();
        host_object_deliver(box, 0, gensym("getkeys"), 0, nullptr);
        std::vector<t_atom> keys;
        if (p.received.size() == 1 && p.received[0].selector == gensym("keys")) {
            keys = p.received[0].atoms;
        }
        p.clear();
        return keys;
    }

    static bool same_keys(const std::vector<t_atom> &keys, const std::vector<Record> &records) {
        if (keys.size() != records.size()) {
            return false;
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            if (!same_key(keys[i], records[i].key)) {
                return false;
            }
        }
        return true;
    }

    static void expect_keys(t_object *box, const std::vector<Record> &records,
                            const std::string &where) {
        std::vector<t_atom> keys = keys_of(box);
        EXPECT_TRUE(same_keys(keys, records))
            << where << ": keys [" << atoms_text(keys) << "], expected " << keys_text(records);
    }

    static bool same_double(double a, double b) {
        return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
    }

    // Whether the box holds exactly the model's records: the keys in order as
    // "getkeys" sends them, and, read through the class's header, each
    // record's values with the statistics that describe them.
    static bool holds(t_object *box, const DistModel &m) {
        if (!same_keys(keys_of(box), m.records)) {
            return false;
        }
        const t_vok_dist_store &st = *reinterpret_cast<const t_vok_dist *>(box)->store;
        if (st.size() != (long)m.records.size()) {
            return false;
        }
        for (size_t i = 0; i < m.records.size(); ++i) {
            const std::vector<double> &v = m.records[i].values;
            if (st.count((long)i) != (long)v.size() || (!v.empty() && !st.values((long)i))) {
                return false;
            }
            double sum = 0, sum_sq = 0;
            for (size_t k = 0; k < v.size(); ++k) {
                if (!same_double((double)st.values((long)i)[k], v[k])) {
                    return false;
                }
                sum += v[k];
                sum_sq += v[k] * v[k];
            }
            const double mean = v.empty() ? 0.0 : sum / (double)v.size();
            if (!same_double(st.mean((long)i), mean) ||
                !same_double(st.norm((long)i), std::sqrt(sum_sq))) {
                return false;
            }
        }
        return true;
    }
};

class FundSweep : public BoxSweep<FundSweep> {
  public:
    FundSweep(std::vector<t_atom> args, std::vector<ScenarioStep> steps)
        : BoxSweep("vok.fund", std::move(args), std::move(steps)) {}

    void created(t_object *box, const AllocationFault &) {
        model = FundModel();
        model.create(args());
        expect_attributes(box, model, "after creation");
    }

    void step(t_object *box, const HostProbe::Message &m, const std::string &where,
              AllocationFault &fault, long nth) {
        HostProbe &p = HostProbe::get();
        std::string name = m.selector->s_name;
        p.clear();
        fault.resume();
        p.deliver(box, m.inlet, m.selector, m.atoms);
        fault.pause();
        if (name == "list" || name == "int" || name == "float") {
            reliability::FundEstimate e;
            EXPECT_TRUE(model.estimate(m.atoms, e)) << where << ": no sure estimate";
            // A list takes no memory: its outputs come whatever fails.
            EXPECT_TRUE(p.console.empty()) << where << ":\n" << p.console_text();
            if (p.received.size() != 2 || p.received[0].atoms.size() != 2 ||
                p.received[1].atoms.size() != 1) {
                ADD_FAILURE() << where << ", allocation " << nth
                              << ": a list gave no list of two floats and its quality";
                return;
            }
            // As the object's float atoms hold them.
            const t_atom want[2] = {support::float_atom(e.note), support::float_atom(e.score)};
            EXPECT_EQ(atom_getfloat(&p.received[0].atoms[0]), atom_getfloat(&want[0])) << where;
            EXPECT_EQ(atom_getfloat(&p.received[0].atoms[1]), atom_getfloat(&want[1])) << where;
            EXPECT_EQ(p.received[1].selector, gensym("quality")) << where;
            EXPECT_NEAR(atom_getfloat(&p.received[1].atoms[0]), e.quality, 1e-6) << where;
        } else {
            model.set(name, m.atoms);
        }
        expect_attributes(box, model, where);
    }

    void finished(t_object *) {}

  private:
    FundModel model;

    static void expect_attributes(t_object *box, const FundModel &m, const std::string &where) {
        EXPECT_EQ(object_attr_getfloat(box, gensym("grid")), m.grid) << where;
        EXPECT_EQ(object_attr_getfloat(box, gensym("freqmin")), m.freqmin) << where;
        EXPECT_EQ(object_attr_getfloat(box, gensym("freqmax")), m.freqmax) << where;
    }
};

// Runs the scenario clean to count its allocations, then fails each in turn.
template <typename Sweep>
long sweep_every_allocation(Sweep &sweep, const char *name) {
    long total = 0;
    support::fail_each_allocation(
        [&](long nth) {
            if (nth == 0) {
                return total = sweep.run(0);
            }
            SCOPED_TRACE(std::string(name) + ", allocation " + std::to_string(nth) + " of " +
                         std::to_string(total) + " failing");
            return sweep.run(nth);
        },
        1, [] { return ::testing::Test::HasFatalFailure(); });
    EXPECT_GT(total, 0) << name << " makes no allocation to fail";
    std::printf("%s: %ld allocations, each failed in a run of its own\n", name, total);
    ::testing::Test::RecordProperty(name, (int)total);
    return total;
}

class MemoryFaultSweep : public ::testing::Test {
  public:
    static void SetUpTestSuite() { ASSERT_EQ(HostProbe::get().load_externals(), ""); }
};

TEST_F(MemoryFaultSweep, DistStoreReplaceAppendMatchClearDumpFree) {
    DistSweep sweep(parse_atoms("@mode 1 @order 3 @quiet 0"),
                    {{1, "a 1 2 3"}, {1, "b 4 5 6"},   {1, "a 7 8"},       {0, "append 1"},
                     {1, "a 1 2"},   {0, "append 0"},  {1, "5 1 2 3"},     {1, "7"},
                     {0, "1 2 3"},   {0, "3 2 1"},     {0, "mode cosine"}, {0, "1 2"},
                     {0, "getkeys"}, {1, "dump"},      {0, "clear"},       {1, "c 9"},
                     {0, "9"},       {1, "b 1 2 3 4"}, {1, "b 5"},         {0, "free"}});
    sweep_every_allocation(sweep, "vok.dist store and match");
}

TEST_F(MemoryFaultSweep, DistEveryModeOnALongStore) {
    std::vector<ScenarioStep> steps;
    static const char *keyed[] = {"k1 1 0 2", "k2 0.5 0.5", "k3 -1 2 3 4", "k4 3", "k5 0 0 0"};
    for (const char *k : keyed) {
        steps.push_back({1, k});
    }
    for (const char *m : {"mode 0", "mode 1", "mode 2", "mode 3", "mode 4"}) {
        steps.push_back({0, m});
        steps.push_back({0, "1 2 3"});
    }
    steps.push_back({0, "free"});
    DistSweep sweep(parse_atoms("@append 1"), steps);
    sweep_every_allocation(sweep, "vok.dist modes");
}

// Enough keys that whatever the store keeps to find them must grow, then
// lookups of old keys, an emptied store and its first keys again.
TEST_F(MemoryFaultSweep, DistManyKeysReplacedAndCleared) {
    std::vector<std::string> texts;
    for (int k = 1; k <= 40; ++k) {
        texts.push_back("k" + std::to_string(k) + " " + std::to_string(k) + " 1");
    }
    for (int k : {1, 17, 40, 2}) {
        texts.push_back("k" + std::to_string(k) + " 0 " + std::to_string(k));
    }
    texts.push_back("clear");
    texts.push_back("k1 5");
    texts.push_back("k1 6 7");
    texts.push_back("free");
    std::vector<ScenarioStep> steps;
    for (const std::string &t : texts) {
        steps.push_back({1, t.c_str()});
    }
    DistSweep sweep(parse_atoms("@quiet 1"), steps);
    sweep_every_allocation(sweep, "vok.dist many keys");
}

TEST_F(MemoryFaultSweep, FundCreateSetListsFree) {
    FundSweep sweep(parse_atoms("@grid 0.5 @freqmin 100 @freqmax 1000"), {{0, "440 1 220 1"},
                                                                          {0, "grid 0.25"},
                                                                          {0, "freqmin 20"},
                                                                          {0, "freqmax 22050"},
                                                                          {0, "440 1 660 1 880 1"},
                                                                          {0, "5"},
                                                                          {0, "foo 1"},
                                                                          {0, "free"}});
    sweep_every_allocation(sweep, "vok.fund settings and lists");
}

} // namespace
