#include "host_rig.hpp"

#include "corpus_data.hpp"

#include <mutex>

#ifndef VOK_BENCH_EXTERNALS_DIR
#error "VOK_BENCH_EXTERNALS_DIR must name the build's externals folder"
#endif

namespace vok_bench {

namespace {

// The note vok.dist posts once when a store grows past what one message
// lists: expected of the stores of 100,000 records, so no fault.
const char *const k_store_past_one_message = "more than one message can carry";

class CapturedConsole : public host::ConsoleSink {
  public:
    // Only the first error is kept, so that an error posted for every input
    // of a timed loop costs the benchmark no more than the host's own work.
    void line(t_object *, bool is_error, const std::string &text) override {
        if (is_error && text.find(k_store_past_one_message) == std::string::npos && errors++ == 0) {
            first_error = text;
        }
    }
    long errors = 0;
    std::string first_error;
};

CapturedConsole console;

} // namespace

void rig_setup() {
    static std::once_flag once;
    std::call_once(once, [] {
        host::set_console_sink(&console);
        host::set_search_path({VOK_BENCH_EXTERNALS_DIR});
    });
}

void fill_dist_box(t_object *box, const CorpusData &c, long n, int d) {
    std::vector<t_atom> record(d + 1);
    t_symbol *list = gensym("list");
    for (long r = 0; r < n; ++r) {
        atom_setlong(&record[0], r);
        for (int i = 0; i < d; ++i) {
            atom_setfloat(&record[i + 1], c.rows[static_cast<size_t>(r) * d + i]);
        }
        host_object_deliver(box, 1, list, d + 1, record.data());
    }
}

void time_inputs(benchmark::State &state, t_object *box, const std::vector<t_atom> &query, long n,
                 const std::string &fault, long values_out) {
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    t_symbol *list = gensym("list");
    for (auto _ : state) {
        host_object_deliver(box, 0, list, (long)query.size(), query.data());
    }
    take_console_errors();
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["values_out"] = static_cast<double>(values_out);
}

// "append" is on while filling so that no key lookup runs: the fill is
// set-up, not what is measured.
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
    fill_dist_box(rig->box, c, n, d);
    deliver_text(rig->box, "append 0");
    rig->query.resize((size_t)d);
    for (int i = 0; i < d; ++i) {
        atom_setfloat(&rig->query[(size_t)i], c.query[(size_t)i]);
    }
    rig->error = take_console_errors();
    return rig;
}

t_bench_counter *new_counter() {
    t_bench_counter *c = support::recorder_new(1, 0);
    if (c) {
        c->quiet = true;
    }
    return c;
}

t_bench_source *new_source() {
    t_bench_source *s = support::recorder_new(1, 1);
    if (s) {
        s->quiet = true;
    }
    return s;
}

void reset(t_bench_counter *c) {
    support::recorder_reset_counts(c);
}

t_object *new_box_from_text(const std::string &classname, const std::string &args) {
    long ac = 0;
    t_atom *av = nullptr;
    if (!args.empty()) {
        atom_setparse(&ac, &av, args.c_str());
    }
    t_object *box = host::new_box(classname, ac, av);
    sysmem_freeptr(av);
    return box;
}

void deliver_text(t_object *box, const std::string &text) {
    long ac = 0;
    t_atom *av = nullptr;
    atom_setparse(&ac, &av, text.c_str());
    if (ac > 0 && atom_gettype(&av[0]) == A_SYM) {
        host_object_deliver(box, 0, atom_getsym(&av[0]), ac - 1, av + 1);
    }
    sysmem_freeptr(av);
}

std::string take_console_errors() {
    std::string e;
    if (console.errors > 0) {
        e.swap(console.first_error);
        if (console.errors > 1) {
            e += " (and " + std::to_string(console.errors - 1) + " more)";
        }
    }
    console.errors = 0;
    console.first_error.clear();
    return e;
}

t_host_memory_stats memory_now() {
    t_host_memory_stats s{};
    host_memory_stats(&s);
    return s;
}

} // namespace vok_bench
