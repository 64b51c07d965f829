// vok.dist through the whole message path (dispatch at the left inlet, the
// measure, the search, the values and the key out to counting boxes) beside
// the limit and the plain loop on the same corpus; storing and replacing by
// key beside a plain vector and hash map; filling a store with "quiet" off;
// and the store's memory per record.
#include "bench_suite.hpp"
#include "corpus_data.hpp"
#include "host_rig.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace vok_bench {

const char *const dist_mode_names[] = {"euclidian", "minkowsky", "cosine", "covariance",
                                       "kullback-liebler"};

namespace {

const char *const *const mode_names = dist_mode_names;
constexpr int minkowsky_order = dist_minkowsky_order;
// One message carries at most this many atoms (the host API's counts are short).
constexpr long max_atoms = 32767;

std::vector<t_atom> float_atoms(const double *v, long count) {
    std::vector<t_atom> atoms(count);
    for (long i = 0; i < count; ++i) {
        atom_setfloat(&atoms[i], v[i]);
    }
    return atoms;
}

// One box per size, shared by every mode: each benchmark sets the mode it
// measures.
DistRig &dist_rig(long n, int d) {
    static std::map<std::pair<long, int>, std::unique_ptr<DistRig>> rigs;
    auto &slot = rigs[{n, d}];
    if (!slot) {
        slot = make_dist_rig(n, d);
    }
    return *slot;
}

bool close_enough(double got, double want) {
    // Covariance and kullback-liebler values are small, so the bound is
    // relative; loose enough for atoms of either width.
    return std::fabs(got - want) <= 1e-6 * std::fabs(want) + 1e-12;
}

// One input through the box, checked against the limit: the values of the
// first min(N, 32767) records must arrive, the first of them the measure of
// row 0, and the key must be the limit's closest row, with nothing on the
// console. Empty when it all holds.
std::string check_one_input(DistRig &rig, int mode, long n, int d, long &values_out) {
    const CorpusData &c = corpus_data(n, d);
    std::vector<double> out(n);
    const long best =
        limit_for_mode(bench_units(), mode, c.view(), c.query.data(), minkowsky_order, out.data());
    reset(rig.keys);
    reset(rig.values);
    host_object_deliver(rig.box, 0, gensym("list"), d, rig.query.data());
    values_out = rig.values->atoms;
    const std::string errors = take_console_errors();
    if (!errors.empty()) {
        return "console: " + errors;
    }
    const long want = n < max_atoms ? n : max_atoms;
    if (rig.values->atoms != want || rig.values->messages != 1) {
        return "values out: " + std::to_string(rig.values->atoms) + " of " + std::to_string(want);
    }
    if (!close_enough(atom_getfloat(&rig.values->first), out[0])) {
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
    time_inputs(state, rig.box, rig.query, n, fault, values_out);
}

enum class Reference { limit, stream, plain };

void dist_reference(benchmark::State &state, Reference which, int mode, long n, int d) {
    const CorpusData &c = corpus_data(n, d);
    const Corpus view = c.view();
    std::vector<double> out(n);
    const Units units = bench_units();
    for (auto _ : state) {
        double got = 0.0;
        switch (which) {
        case Reference::limit:
            got = (double)limit_for_mode(units, mode, view, c.query.data(), minkowsky_order,
                                         out.data());
            break;
        case Reference::stream:
            got = stream_for_mode(units, mode, view);
            break;
        case Reference::plain:
            got = (double)plain_for_mode(mode, view, c.query.data(), minkowsky_order, out.data());
            break;
        }
        benchmark::DoNotOptimize(got);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The keyed lists of the storing benchmarks: n symbol keys, made before
// timing, as a patch's messages arrive with their selectors already symbols,
// and the values as atoms.
struct StoreData {
    std::vector<t_symbol *> keys;
    std::vector<t_atom> values;
};

const StoreData &store_data(long n, int d) {
    static std::map<std::pair<long, int>, std::unique_ptr<StoreData>> cache;
    auto &slot = cache[{n, d}];
    if (!slot) {
        slot = std::make_unique<StoreData>();
        const CorpusData &c = corpus_data(n, d);
        for (long r = 0; r < n; ++r) {
            slot->keys.push_back(gensym(("k" + std::to_string(r)).c_str()));
        }
        slot->values = float_atoms(c.rows.data(), n * d);
    }
    return *slot;
}

// Row r's values go in under key r, then row n - 1 - r's replace them.
void store_new(t_object *box, const StoreData &s, long n, int d) {
    for (long r = 0; r < n; ++r) {
        host_object_deliver(box, 1, s.keys[r], d, const_cast<t_atom *>(&s.values[r * d]));
    }
}

void store_replace(t_object *box, const StoreData &s, long n, int d) {
    for (long r = 0; r < n; ++r) {
        host_object_deliver(box, 1, s.keys[r], d, const_cast<t_atom *>(&s.values[(n - 1 - r) * d]));
    }
}

// Storing n keyed lists under new symbol keys into a fresh box with "quiet"
// on (replace: then replacing each once by key, only that timed). Checked
// afterwards: nothing was refused, and row 0's values stand under the last
// key (replace) or the first (new), so every replacement found its record
// and none was appended.
void dist_store(benchmark::State &state, bool replace, long n, int d) {
    const StoreData &s = store_data(n, d);
    const std::vector<t_atom> row0(s.values.begin(), s.values.begin() + d);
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
        if (replace) {
            store_new(box, s, n, d);
        }
        state.ResumeTiming();

        if (replace) {
            store_replace(box, s, n, d);
        } else {
            store_new(box, s, n, d);
        }

        state.PauseTiming();
        const std::string errors = take_console_errors();
        if (!errors.empty()) {
            fault = "console: " + errors;
        }
        reset(closest);
        host_object_deliver(box, 0, gensym("list"), d, const_cast<t_atom *>(row0.data()));
        take_console_errors();
        t_symbol *want = replace ? s.keys[n - 1] : s.keys[0];
        if (fault.empty() && (closest->messages != 1 || atom_getsym(&closest->first) != want)) {
            fault = "row 0 is not under the key it should be";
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

// The same with a plain vector and hash map, as a program would keep keyed
// lists: the values at the atoms' width read from the same atoms, the sum and norm of
// each beside them, an unordered_map from the key to the row; no reserve,
// since neither knows how many lists will come.
struct PlainStore {
    std::vector<t_atom_float> values;
    std::vector<double> sum, norm;
    std::unordered_map<t_symbol *, long> rows;

    void put(long row, const t_atom *atoms, int d) {
        t_atom_float *v = &values[static_cast<size_t>(row) * d];
        double s = 0.0, sq = 0.0;
        for (int i = 0; i < d; ++i) {
            v[i] = atom_getfloat(atoms + i);
            s += v[i];
            sq += static_cast<double>(v[i]) * v[i];
        }
        sum[row] = s;
        norm[row] = std::sqrt(sq);
    }
    void store(t_symbol *key, const t_atom *atoms, int d) {
        auto [it, fresh] = rows.emplace(key, static_cast<long>(sum.size()));
        if (fresh) {
            values.resize(values.size() + d);
            sum.push_back(0.0);
            norm.push_back(0.0);
        }
        put(it->second, atoms, d);
    }
};

void plain_store(benchmark::State &state, bool replace, long n, int d) {
    const StoreData &s = store_data(n, d);
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<PlainStore>();
        if (replace) {
            for (long r = 0; r < n; ++r) {
                p->store(s.keys[r], &s.values[r * d], d);
            }
        }
        state.ResumeTiming();
        for (long r = 0; r < n; ++r) {
            p->store(s.keys[r], &s.values[(replace ? n - 1 - r : r) * d], d);
        }
        benchmark::DoNotOptimize(p->values.data());
        state.PauseTiming();
        if (p->sum.size() != static_cast<size_t>(n)) {
            state.SkipWithError("the plain store lost a row");
        }
        p.reset();
        state.ResumeTiming();
    }
}

// Filling a fresh box with "quiet" off: every new record sends the keys.
void dist_fill_loud(benchmark::State &state, long n, int d) {
    const CorpusData &c = corpus_data(n, d);
    t_bench_counter *keys = new_counter();
    for (auto _ : state) {
        state.PauseTiming();
        t_object *box = new_box_from_text("vok.dist", "@append 1");
        host_connect(box, 2, &keys->ob, 0);
        reset(keys);
        state.ResumeTiming();
        fill_dist_box(box, c, n, d);
        state.PauseTiming();
        if (keys->messages != n) {
            state.SkipWithError("a key list is missing");
        }
        object_free(box);
        take_console_errors();
        state.ResumeTiming();
    }
    object_free(keys);
    state.SetItemsProcessed(state.iterations() * n);
}

// The heap in use as the C library counts it: its own block headers and
// rounding included, and the blocks it maps apart.
double heap_in_use() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// The store's memory per record at n records of d values, values included:
// as the C library counts it (mallinfo2) after the fill alone, after a first
// input (the atoms of the middle outlet), and after a kullback-liebler input
// (the logarithms kept with the store); and as the host's allocation
// counter sees the fill (its blocks' sizes, no headers). The box is freed
// afterwards; what it leaves behind is reported as well.
void dist_memory(benchmark::State &state, long n, int d) {
    const CorpusData &c = corpus_data(n, d);
    const std::vector<t_atom> query = float_atoms(c.query.data(), d);
    std::map<std::string, double> per_record;
    std::string fault;
    for (auto _ : state) {
        const t_host_memory_stats before_box = memory_now();
        // "append" off, so that the key index is built as storing looks up
        // each key.
        t_object *box = new_box_from_text("vok.dist", "@quiet 1");
        if (!box) {
            fault = "cannot make the box: " + take_console_errors();
            break;
        }
        const t_host_memory_stats before = memory_now();
        const double heap_before = heap_in_use();
        fill_dist_box(box, c, n, d);
        const double heap_store = heap_in_use();
        const t_host_memory_stats after = memory_now();
        host_object_deliver(box, 0, gensym("list"), d, const_cast<t_atom *>(query.data()));
        const double heap_match = heap_in_use();
        deliver_text(box, "mode kullback-liebler");
        host_object_deliver(box, 0, gensym("list"), d, const_cast<t_atom *>(query.data()));
        const double heap_logs = heap_in_use();
        object_free(box);
        const t_host_memory_stats freed = memory_now();
        per_record["value_bytes"] = static_cast<double>(d * sizeof(t_atom_float));
        per_record["heap_store"] = (heap_store - heap_before) / n;
        per_record["heap_with_atoms"] = (heap_match - heap_before) / n;
        per_record["heap_with_logs"] = (heap_logs - heap_before) / n;
        per_record["counted_store"] = static_cast<double>(after.live_bytes - before.live_bytes) / n;
        per_record["blocks"] = static_cast<double>(after.live_blocks - before.live_blocks) / n;
        per_record["bytes_left_after_free"] =
            static_cast<double>(freed.live_bytes - before_box.live_bytes);
        fault = take_console_errors();
    }
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    for (const auto &[k, v] : per_record) {
        state.counters[k] = v;
    }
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
                const std::pair<const char *, Reference> references[] = {
                    {"dist_limit/", Reference::limit},
                    {"dist_stream/", Reference::stream},
                    {"dist_plain/", Reference::plain}};
                for (const auto &[name, which] : references) {
                    benchmark::RegisterBenchmark((name + m + "/" + size).c_str(), dist_reference,
                                                 which, mode, n, d)
                        ->Unit(benchmark::kMicrosecond);
                }
            }
        }
    }
    for (bool replace : {false, true}) {
        const std::string phase = replace ? "replace" : "new";
        benchmark::RegisterBenchmark(("dist_store_" + phase + "/100000/32").c_str(), dist_store,
                                     replace, 100000L, 32)
            ->Iterations(1)
            ->Repetitions(5)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("plain_store_" + phase + "/100000/32").c_str(), plain_store,
                                     replace, 100000L, 32)
            ->Iterations(1)
            ->Repetitions(5)
            ->Unit(benchmark::kMillisecond);
    }
    for (long n : {1000L, 4000L, 16000L}) {
        benchmark::RegisterBenchmark(("dist_fill_loud/" + std::to_string(n) + "/32").c_str(),
                                     dist_fill_loud, n, 32)
            ->Iterations(1)
            ->Repetitions(3)
            ->Unit(benchmark::kMillisecond);
    }
    for (long n : {10000L, 100000L}) {
        benchmark::RegisterBenchmark(("dist_memory/" + std::to_string(n) + "/32").c_str(),
                                     dist_memory, n, 32)
            ->Iterations(1)
            ->Repetitions(1);
    }
}

} // namespace vok_bench
