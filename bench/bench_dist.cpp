// vok.dist through the whole message path (dispatch at the left inlet, the
// measure, the finder, N floats and the key out to counting boxes) beside the
// limit kernels on the same corpus; storing and replacing by key; and the
// store's memory per record.
#include "bench_suite.hpp"
#include "corpus_data.hpp"
#include "host_rig.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace vok_bench {

namespace {

const char *const mode_names[] = {"euclidian", "minkowsky", "cosine", "covariance",
                                  "kullback-liebler"};
// Minkowsky runs at order 3, the order the peer is timed at: odd, so every
// difference goes through fabs and pow.
constexpr int minkowsky_order = 3;

std::vector<t_atom> float_atoms(const double *v, long count) {
    std::vector<t_atom> atoms(count);
    for (long i = 0; i < count; ++i) {
        atom_setfloat(&atoms[i], v[i]);
    }
    return atoms;
}

// One vok.dist box holding a corpus, with its key and value outlets connected
// to counters. Made once per size and shared by every mode: each benchmark
// sets the mode it measures.
struct DistRig {
    t_object *box = nullptr;
    t_bench_counter *keys = nullptr;
    t_bench_counter *values = nullptr;
    std::vector<t_atom> query;
    std::string error;
};

// Fills the store through the right inlet with int keys 0..n-1. "append" is
// on while filling so that no key lookup runs: the fill is set-up, not what
// is measured here.
std::unique_ptr<DistRig> make_dist_rig(long n, int d) {
    auto rig = std::make_unique<DistRig>();
    const CorpusData &c = corpus_data(n, d);
    rig->box = new_box_from_text("vok.dist", "@quiet 1 @append 1");
    rig->keys = new_counter();
    rig->values = new_counter();
    if (!rig->box || !rig->keys || !rig->values) {
        rig->error = "cannot make the boxes: " + take_console_errors();
        return rig;
    }
    host_connect(rig->box, 0, &rig->keys->ob, 0);
    host_connect(rig->box, 1, &rig->values->ob, 0);
    std::vector<t_atom> record(d + 1);
    t_symbol *list = gensym("list");
    for (long r = 0; r < n; ++r) {
        atom_setlong(&record[0], r);
        for (int i = 0; i < d; ++i) {
            atom_setfloat(&record[i + 1], c.rows[static_cast<size_t>(r) * d + i]);
        }
        object_deliver(rig->box, 1, list, d + 1, record.data());
    }
    deliver_text(rig->box, "append 0");
    rig->query = float_atoms(c.query.data(), d);
    rig->error = take_console_errors();
    return rig;
}

DistRig &dist_rig(long n, int d) {
    static std::map<std::pair<long, int>, std::unique_ptr<DistRig>> rigs;
    auto &slot = rigs[{n, d}];
    if (!slot) {
        slot = make_dist_rig(n, d);
    }
    return *slot;
}

bool close_enough(double got, double want) {
    // The values travel as single-precision atoms; covariance and
    // kullback-liebler values are small, so the bound is relative.
    return std::fabs(got - want) <= 1e-6 * std::fabs(want) + 1e-12;
}

// One input through the box, checked against the limit kernel: all N values
// must arrive, the first of them the measure of row 0, and the key must be
// the limit's closest row, with nothing on the console. Empty when it all
// holds.
std::string check_one_input(DistRig &rig, int mode, long n, int d, long &values_out) {
    const CorpusData &c = corpus_data(n, d);
    std::vector<double> out(n);
    const long best = limit_for_mode(mode, c.view(), c.query.data(), minkowsky_order, out.data());
    reset(rig.keys);
    reset(rig.values);
    object_deliver(rig.box, 0, gensym("list"), d, rig.query.data());
    values_out = rig.values->atoms;
    const std::string errors = take_console_errors();
    if (!errors.empty()) {
        return "console: " + errors;
    }
    if (rig.values->atoms != n || rig.values->messages != 1) {
        return "values out: " + std::to_string(rig.values->atoms) + " of " + std::to_string(n);
    }
    if (rig.values->messages == 1 && !close_enough(atom_getfloat(&rig.values->first), out[0])) {
        return "first value " + std::to_string(atom_getfloat(&rig.values->first)) +
               ", limit gives " + std::to_string(out[0]);
    }
    if (rig.keys->messages != 1 || atom_gettype(&rig.keys->first) != A_LONG ||
        atom_getlong(&rig.keys->first) != best) {
        return "closest key is not row " + std::to_string(best);
    }
    return "";
}

void dist_path(benchmark::State &state, int mode, long n, int d) {
    DistRig &rig = dist_rig(n, d);
    if (!rig.error.empty()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    deliver_text(rig.box, std::string("mode ") + mode_names[mode]);
    deliver_text(rig.box, "order " + std::to_string(minkowsky_order));
    long values_out = 0;
    const std::string fault = check_one_input(rig, mode, n, d, values_out);
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    t_symbol *list = gensym("list");
    for (auto _ : state) {
        object_deliver(rig.box, 0, list, d, rig.query.data());
    }
    take_console_errors();
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["values_out"] = static_cast<double>(values_out);
}

void dist_limit(benchmark::State &state, int mode, long n, int d) {
    const CorpusData &c = corpus_data(n, d);
    const Corpus view = c.view();
    std::vector<double> out(n);
    for (auto _ : state) {
        long best = limit_for_mode(mode, view, c.query.data(), minkowsky_order, out.data());
        benchmark::DoNotOptimize(best);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Storing n keyed lists under new symbol keys, then replacing each once by
// key, in a fresh box with "quiet" on (no key list after each new record).
// The keys are made before timing, as a patch's messages arrive with their
// selectors already symbols. Checked afterwards: nothing was refused, and row
// 0's values now stand under the last key, so every replacement found its
// record and none was appended (the key goes out even when the values of so
// many records cannot).
void dist_store(benchmark::State &state, long n, int d) {
    const CorpusData &c = corpus_data(n, d);
    std::vector<t_symbol *> keys(n);
    for (long r = 0; r < n; ++r) {
        keys[r] = gensym(("k" + std::to_string(r)).c_str());
    }
    const std::vector<t_atom> values = float_atoms(c.rows.data(), n * d);
    const std::vector<t_atom> row0 = float_atoms(c.rows.data(), d);
    t_bench_counter *closest = new_counter();
    std::string fault;
    for (auto _ : state) {
        state.PauseTiming();
        t_object *box = new_box_from_text("vok.dist", "@quiet 1");
        if (!box) {
            fault = "cannot make the box: " + take_console_errors();
            state.ResumeTiming();
            break;
        }
        host_connect(box, 0, &closest->ob, 0);
        state.ResumeTiming();

        for (long r = 0; r < n; ++r) {
            object_deliver(box, 1, keys[r], d, const_cast<t_atom *>(&values[r * d]));
        }
        for (long r = 0; r < n; ++r) {
            object_deliver(box, 1, keys[r], d, const_cast<t_atom *>(&values[(n - 1 - r) * d]));
        }

        state.PauseTiming();
        const std::string errors = take_console_errors();
        if (!errors.empty()) {
            fault = "console: " + errors;
        }
        reset(closest);
        object_deliver(box, 0, gensym("list"), d, const_cast<t_atom *>(row0.data()));
        take_console_errors();
        if (fault.empty() &&
            (closest->messages != 1 || atom_getsym(&closest->first) != keys[n - 1])) {
            fault = "after replacing, row 0 is not under the last key";
        }
        object_free(box);
        state.ResumeTiming();
        if (!fault.empty()) {
            break;
        }
    }
    object_free(closest);
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
    }
}

// The store's memory per record beyond its values, as the host's allocation
// counter sees it: blocks and bytes taken by n records of d values, minus the
// d doubles of each. The box is freed afterwards; what it leaves behind is
// reported as well.
void dist_memory(benchmark::State &state, long n, int d) {
    const CorpusData &c = corpus_data(n, d);
    std::vector<t_atom> record(d + 1);
    t_symbol *list = gensym("list");
    double overhead = 0.0, blocks = 0.0, left = 0.0;
    std::string fault;
    for (auto _ : state) {
        const t_host_memory_stats before_box = memory_now();
        t_object *box = new_box_from_text("vok.dist", "@quiet 1");
        if (!box) {
            fault = "cannot make the box: " + take_console_errors();
            break;
        }
        const t_host_memory_stats before = memory_now();
        for (long r = 0; r < n; ++r) {
            atom_setlong(&record[0], r);
            for (int i = 0; i < d; ++i) {
                atom_setfloat(&record[i + 1], c.rows[static_cast<size_t>(r) * d + i]);
            }
            object_deliver(box, 1, list, d + 1, record.data());
        }
        const t_host_memory_stats after = memory_now();
        object_free(box);
        const t_host_memory_stats freed = memory_now();
        const double values_bytes = static_cast<double>(n) * d * sizeof(double);
        overhead = (after.live_bytes - before.live_bytes - values_bytes) / n;
        blocks = static_cast<double>(after.live_blocks - before.live_blocks) / n;
        left = static_cast<double>(freed.live_bytes - before_box.live_bytes);
        fault = take_console_errors();
    }
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    state.counters["overhead_bytes_per_record"] = overhead;
    state.counters["blocks_per_record"] = blocks;
    state.counters["bytes_left_after_free"] = left;
}

} // namespace

void register_dist_benchmarks() {
    for (int mode = 0; mode < 5; ++mode) {
        for (long n : corpus_counts()) {
            for (int d : corpus_dims()) {
                const std::string size = std::to_string(n) + "/" + std::to_string(d);
                const std::string m = mode_names[mode];
                benchmark::RegisterBenchmark(("dist_path/" + m + "/" + size).c_str(), dist_path,
                                             mode, n, d)
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark(("dist_limit/" + m + "/" + size).c_str(), dist_limit,
                                             mode, n, d)
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
    benchmark::RegisterBenchmark("dist_store/100000/32", dist_store, 100000L, 32)
        ->Iterations(1)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("dist_memory/10000/32", dist_memory, 10000L, 32)
        ->Iterations(1)
        ->Repetitions(1);
}

} // namespace vok_bench
