#include "outlet_recorder.hpp"

#include "atom_text.hpp"

namespace support {

namespace {

template <class F>
method as_method(F f) {
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(f));
}

t_class *recorder = nullptr;
// Made with the class, so that counting an arrival looks nothing up.
t_symbol *sym_list = nullptr;
t_symbol *sym_int = nullptr;
t_symbol *sym_float = nullptr;

void recorder_count(t_recorder *x, t_symbol *s, long argc, const t_atom *argv) {
    ++x->messages;
    if (s == sym_list || s == sym_int || s == sym_float) {
        x->last_count = argc;
        if (argc > 0)
            x->first = argv[0];
    } else {
        x->last_count = argc + 1;
        atom_setsym(&x->first, s);
    }
    x->atoms += x->last_count;
}

void recorder_anything(t_recorder *x, t_symbol *s, long argc, t_atom *argv) {
    recorder_count(x, s, argc, argv);
    if (!x->quiet) {
        std::string note = x->tag ? std::string(x->tag) + "@" : std::string();
        note += std::to_string(proxy_getinlet(&x->ob)) + ":" + s->s_name;
        if (argc)
            note += " " + atoms_text(argc, argv);
        arrivals().push_back(note);
    }
    if (x->hook)
        x->hook(x, s, argc, argv);
}

void recorder_free(t_recorder *x) {
    for (void *p : x->proxies)
        object_free(p);
}

} // namespace

std::vector<std::string> &arrivals() {
    static std::vector<std::string> log;
    return log;
}

t_class *recorder_class() {
    if (!recorder) {
        sym_list = gensym("list");
        sym_int = gensym("int");
        sym_float = gensym("float");
        recorder = class_new("support.recorder", nullptr, as_method(recorder_free),
                             sizeof(t_recorder), nullptr, 0);
        class_addmethod(recorder, as_method(recorder_anything), "anything", A_GIMME, 0);
    }
    return recorder;
}

void recorder_reset_counts(t_recorder *x) {
    x->messages = 0;
    x->atoms = 0;
    x->last_count = 0;
    atom_setlong(&x->first, 0);
}

t_recorder *recorder_new(long inlets, long outlets, const char *tag) {
    auto *x = static_cast<t_recorder *>(object_alloc(recorder_class()));
    if (!x)
        return nullptr;
    for (long i = 1; i < inlets && i <= 4; ++i)
        x->proxies[i - 1] = proxy_new(x, i, &x->in);
    for (long i = 0; i < outlets && i < 4; ++i)
        outlet_new(x, nullptr);
    x->n_outlets = outlets < 4 ? outlets : 4;
    for (long k = 0; k < x->n_outlets; ++k)
        x->outs[k] = outlet_at(&x->ob, k);
    x->tag = tag;
    return x;
}

t_outlet *outlet_at(t_object *x, long k) {
    return static_cast<t_outlet *>(outlet_nth(x, k));
}

OutletLog::OutletLog(t_object *box) {
    // The recorders are made at once, so that listening later takes only
    // the cords, which go with the box.
    for (long i = 0; i < 4; ++i) {
        t_recorder *r = recorder_new(1, 0);
        r->number = i;
        r->quiet = true;
        r->hook = arrived;
        r->user = this;
        recorders_.push_back(r);
    }
    if (box)
        listen(box);
}

OutletLog::~OutletLog() {
    for (t_recorder *r : recorders_)
        object_free(r);
}

void OutletLog::listen(t_object *box) {
    long outlets = outlet_count(box);
    for (long i = 0; i < outlets && i < 4; ++i)
        host_connect(box, i, &recorders_[size_t(i)]->ob, 0);
}

void OutletLog::arrived(t_recorder *x, t_symbol *s, long argc, t_atom *argv) {
    auto *log = static_cast<OutletLog *>(x->user);
    if (log->keep)
        log->sent.push_back(Sent{x->number, s, std::vector<t_atom>(argv, argv + argc)});
    if (log->on_arrival) {
        // Cleared before it runs, so that it runs once unless it re-arms.
        std::function<void(long)> f = std::move(log->on_arrival);
        log->on_arrival = nullptr;
        f(x->number);
    }
}

long Console::count(bool is_error, const std::string &text) const {
    long n = 0;
    for (const ConsoleLine &l : lines)
        n += l.is_error == is_error && l.text == text;
    return n;
}

long Console::errors() const {
    long n = 0;
    for (const ConsoleLine &l : lines)
        n += l.is_error;
    return n;
}

std::string Console::dump() const {
    std::string s;
    for (const ConsoleLine &l : lines)
        s += (l.is_error ? "error: " : "") + l.text + "\n";
    return s;
}

} // namespace support
