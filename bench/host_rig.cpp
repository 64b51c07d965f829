#include "host_rig.hpp"

#include <mutex>

#ifndef VOK_BENCH_EXTERNALS_DIR
#error "VOK_BENCH_EXTERNALS_DIR must name the build's externals folder"
#endif

namespace vok_bench {

namespace {

t_class *counter_class = nullptr;
t_class *source_class = nullptr;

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

// The host stores every method untyped and calls it with the arguments its
// registration declares; the detour through void (*)() says so to the
// compiler.
template <typename F>
method as_method(F *f) {
    return reinterpret_cast<method>(reinterpret_cast<void (*)()>(f));
}

void counter_note(t_bench_counter *x, long argc, const t_atom *first) {
    ++x->messages;
    x->atoms += argc;
    x->last_count = argc;
    if (argc > 0) {
        x->first = *first;
    }
}

void counter_list(t_bench_counter *x, t_symbol *, long argc, t_atom *argv) {
    counter_note(x, argc, argv);
}

void counter_int(t_bench_counter *x, t_atom_long v) {
    t_atom a;
    atom_setlong(&a, v);
    counter_note(x, 1, &a);
}

void counter_float(t_bench_counter *x, double v) {
    t_atom a;
    atom_setfloat(&a, v);
    counter_note(x, 1, &a);
}

void counter_anything(t_bench_counter *x, t_symbol *s, long argc, t_atom *) {
    t_atom a;
    atom_setsym(&a, s);
    counter_note(x, argc + 1, &a);
}

void *counter_new(t_symbol *, long, t_atom *) {
    return object_alloc(counter_class);
}

void *source_new(t_symbol *, long, t_atom *) {
    auto *x = static_cast<t_bench_source *>(object_alloc(source_class));
    if (x) {
        x->out = outlet_new(x, nullptr);
    }
    return x;
}

} // namespace

void rig_setup() {
    static std::once_flag once;
    std::call_once(once, [] {
        host::set_console_sink(&console);
        host::set_search_path({VOK_BENCH_EXTERNALS_DIR});

        counter_class = class_new("bench.counter", as_method(counter_new), nullptr,
                                  sizeof(t_bench_counter), nullptr, A_GIMME, 0);
        class_addmethod(counter_class, as_method(counter_list), "list", A_GIMME, 0);
        class_addmethod(counter_class, as_method(counter_int), "int", A_LONG, 0);
        class_addmethod(counter_class, as_method(counter_float), "float", A_FLOAT, 0);
        class_addmethod(counter_class, as_method(counter_anything), "anything", A_GIMME, 0);
        class_register(gensym("box"), counter_class);

        source_class = class_new("bench.source", as_method(source_new), nullptr,
                                 sizeof(t_bench_source), nullptr, A_GIMME, 0);
        class_register(gensym("box"), source_class);
    });
}

t_bench_counter *new_counter() {
    return reinterpret_cast<t_bench_counter *>(host::new_box("bench.counter", 0, nullptr));
}

t_bench_source *new_source() {
    return reinterpret_cast<t_bench_source *>(host::new_box("bench.source", 0, nullptr));
}

void reset(t_bench_counter *c) {
    c->messages = 0;
    c->atoms = 0;
    c->last_count = 0;
    atom_setlong(&c->first, 0);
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
        object_deliver(box, 0, atom_getsym(&av[0]), ac - 1, av + 1);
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
