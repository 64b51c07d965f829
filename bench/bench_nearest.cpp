// vok.dist's k closest and radius through the whole message path, beside
// the pass alone: the same measure over the same box's store, computing all
// N values and the closest, sending nothing. What "k" and "radius" add to
// the pass is the bounded selection and their few atoms out.
//
//   dist_pass/MODE/N/D     the pass alone, as the box runs it
//   dist_k10/MODE/N/D      an input with @k 10: 10 values and 10 keys out
//   dist_radius/MODE/N/D   an input with @k 32767 and a radius that holds
//                          the 10 closest: every record within it out
// The last two time each input beside a pass alone, in turn, and give the
// ratio of the two as "over_pass".
#include "bench_suite.hpp"
#include "corpus_data.hpp"
#include "host_rig.hpp"

#include "measure_pass.h"
#include "vok_dist.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace vok_bench {

namespace {

constexpr long kNearest = 10;

// A box of its own per size, apart from the other benchmarks': the settings
// of one benchmark never reach another's.
DistRig &nearest_rig(long n, int d) {
    static std::map<std::pair<long, int>, std::unique_ptr<DistRig>> rigs;
    auto &slot = rigs[{n, d}];
    if (!slot) {
        slot = make_dist_rig(n, d);
    }
    return *slot;
}

// The limit's values of a mode, closest first.
std::vector<double> sorted_values(int mode, long n, int d) {
    const CorpusData &c = corpus_data(n, d);
    std::vector<double> out(n);
    limit_for_mode(bench_units(), mode, c.view(), c.query.data(), dist_minkowsky_order, out.data());
    std::vector<double> v;
    for (double x : out) {
        if (!std::isnan(x)) {
            v.push_back((double)(t_atom_float)x);
        }
    }
    if (dist::largest_is_closest(mode)) {
        std::sort(v.begin(), v.end(), [](double a, double b) { return a > b; });
    } else {
        std::sort(v.begin(), v.end());
    }
    return v;
}

std::string number_text(double v) {
    char t[40];
    std::snprintf(t, sizeof t, "%.9g", v);
    return t;
}

// One input through the box as set, checked: kept values out in one
// message, the first the limit's closest, and kept keys in one message.
std::string check_nearest(DistRig &rig, int mode, long n, int d, long kept) {
    const std::vector<double> sorted = sorted_values(mode, n, d);
    reset(rig.keys);
    reset(rig.values);
    host_object_deliver(rig.box, 0, gensym("list"), d, rig.query.data());
    const std::string errors = take_console_errors();
    if (!errors.empty()) {
        return "console: " + errors;
    }
    if (rig.values->messages != 1 || rig.values->atoms != kept) {
        return "values out: " + std::to_string(rig.values->atoms) + ", not " + std::to_string(kept);
    }
    const double first = atom_getfloat(&rig.values->first);
    if (std::fabs(first - sorted[0]) > 1e-6 * std::fabs(sorted[0]) + 1e-12) {
        return "the closest value " + std::to_string(first) + ", the limit's " +
               std::to_string(sorted[0]);
    }
    if (rig.keys->messages != 1 || rig.keys->last_count != kept) {
        return "keys out: " + std::to_string(rig.keys->last_count) + ", not " +
               std::to_string(kept);
    }
    return "";
}

// The settings of a benchmark: "k" and "radius", with the mode.
std::string settings(int mode, long n, int d, bool radius, long *kept) {
    std::string s = std::string("mode ") + dist_mode_names[mode] + "; order " +
                    std::to_string(dist_minkowsky_order);
    if (!radius) {
        *kept = kNearest;
        return s + "; radius 0; k " + std::to_string(kNearest);
    }
    // Half-way between the 10th closest and the next value past it: the
    // records it holds do not hang on the last bits of a value.
    const std::vector<double> sorted = sorted_values(mode, n, d);
    size_t next = kNearest;
    while (next < sorted.size() && sorted[next] == sorted[kNearest - 1]) {
        ++next;
    }
    const double r =
        next < sorted.size() ? (sorted[kNearest - 1] + sorted[next]) / 2 : sorted[kNearest - 1];
    *kept = (long)next;
    return s + "; k 32767; radius " + number_text(r);
}

void deliver_settings(t_object *box, const std::string &text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("; ", start);
        deliver_text(box, text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 2;
    }
}

// The pass that the box's input runs, alone: the same store, the same input
// and its derived arrays, the same widest units; the values go nowhere.
struct NoOutput {
    long wanted() const { return LONG_MAX; } // every value computed, as the k closest need
    void operator()(long, const double *, long, const dist::Search &) {}
};

// The pass alone over the box's store, for its current input and mode.
void pass_alone(t_vok_dist *x, int mode) {
    static const auto pass = dist::measure_store_for<t_vok_dist_store, NoOutput>();
    const dist::Query q = vok_dist_query(x, x->store->size());
    NoOutput none;
    dist::Search search;
    pass(mode, q, *x->store, search, none);
    benchmark::DoNotOptimize(search.best);
}

// The box's input, timed input by input in turn with the pass alone over
// the same store, so that both meet the same state of the machine (on a
// shared one, the caches' and the memory's share swing by more than what
// the selection costs). The time is the box's; "over_pass" is its sum over
// the pass alone's, "pass_seconds" the pass alone's mean.
void time_beside_the_pass(benchmark::State &state, t_object *box, const std::vector<t_atom> &query,
                          int mode, long n, const std::string &fault, long values_out) {
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    t_vok_dist *x = reinterpret_cast<t_vok_dist *>(box);
    t_symbol *list = gensym("list");
    const auto input = [&] { host_object_deliver(box, 0, list, (long)query.size(), query.data()); };
    const auto pass = [&] { pass_alone(x, mode); };
    const auto seconds_of = [](const auto &run) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    double box_seconds = 0, pass_seconds = 0;
    bool pass_first = false;
    for (auto _ : state) {
        // Each first in turn: neither always finds the other's reads cached.
        pass_first = !pass_first;
        const double p0 = pass_first ? seconds_of(pass) : 0;
        const double b = seconds_of(input);
        const double p = pass_first ? p0 : seconds_of(pass);
        box_seconds += b;
        pass_seconds += p;
        state.SetIterationTime(b);
    }
    take_console_errors();
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["values_out"] = static_cast<double>(values_out);
    state.counters["over_pass"] = pass_seconds > 0 ? box_seconds / pass_seconds : 0.0;
    state.counters["pass_seconds"] =
        state.iterations() > 0 ? pass_seconds / (double)state.iterations() : 0.0;
}

void dist_nearest(benchmark::State &state, bool radius, int mode, long n, int d) {
    DistRig &rig = nearest_rig(n, d);
    if (!rig.error.empty()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    long kept = 0;
    const std::string set = settings(mode, n, d, radius, &kept);
    if (radius && set.find("radius -") != std::string::npos) {
        state.SkipWithError("the radius of the 10 closest is not above 0");
        return;
    }
    deliver_settings(rig.box, set);
    const std::string fault = check_nearest(rig, mode, n, d, kept);
    time_beside_the_pass(state, rig.box, rig.query, mode, n, fault, kept);
}

void dist_pass(benchmark::State &state, int mode, long n, int d) {
    DistRig &rig = nearest_rig(n, d);
    if (!rig.error.empty()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    // One input in this mode first, so that the box holds the input, its
    // work arrays and (kullback-liebler) the store's logarithms.
    deliver_settings(rig.box, std::string("mode ") + dist_mode_names[mode] + "; order " +
                                  std::to_string(dist_minkowsky_order) + "; k 0; radius 0");
    host_object_deliver(rig.box, 0, gensym("list"), d, rig.query.data());
    take_console_errors();
    t_vok_dist *x = reinterpret_cast<t_vok_dist *>(rig.box);
    for (auto _ : state) {
        pass_alone(x, mode);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

void register_nearest_benchmarks() {
    const long n = 100000;
    const int d = 32;
    const std::string size = "/" + std::to_string(n) + "/" + std::to_string(d);
    for (int mode = 0; mode < 5; ++mode) {
        const std::string m = dist_mode_names[mode];
        benchmark::RegisterBenchmark(("dist_pass/" + m + size).c_str(), dist_pass, mode, n, d)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("dist_k10/" + m + size).c_str(), dist_nearest, false, mode, n,
                                     d)
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark(("dist_radius/" + m + size).c_str(), dist_nearest, true, mode,
                                     n, d)
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime();
    }
}

} // namespace vok_bench
