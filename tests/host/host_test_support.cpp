#include "host_test_support.hpp"

#include <cstdio>

namespace hosttest {

std::vector<std::string> arrivals;

std::string atom_text(const t_atom &a) {
    char buf[64];
    switch (atom_gettype(&a)) {
    case A_LONG:
        std::snprintf(buf, sizeof buf, "%lld", (long long)atom_getlong(&a));
        return buf;
    case A_FLOAT:
        std::snprintf(buf, sizeof buf, "%g", double(atom_getfloat(&a)));
        return buf;
    case A_SYM:
        return atom_getsym(&a)->s_name;
    case A_OBJ:
        return "<obj>";
    default:
        return "<nothing>";
    }
}

std::string atoms_text(long argc, const t_atom *argv) {
    std::string s;
    for (long i = 0; i < argc; ++i)
        s += (i ? " " : "") + atom_text(argv[i]);
    return s;
}

std::string unique_name(const std::string &base) {
    static long n = 0;
    return base + "." + std::to_string(++n);
}

static t_class *recorder = nullptr;

static void recorder_note(t_recorder *x, t_symbol *s, long argc, t_atom *argv) {
    std::string note = x->tag ? std::string(x->tag) + "@" : std::string();
    note += std::to_string(proxy_getinlet(&x->ob)) + ":" + s->s_name;
    if (argc)
        note += " " + atoms_text(argc, argv);
    arrivals.push_back(note);
    if (x->hook)
        x->hook(x, s, argc, argv);
}

static void recorder_free(t_recorder *x) {
    for (void *p : x->proxies)
        object_free(p);
}

t_class *recorder_class() {
    if (!recorder) {
        recorder =
            class_new("test.recorder", nullptr, M(recorder_free), sizeof(t_recorder), nullptr, 0);
        class_addmethod(recorder, M(recorder_note), "anything", A_GIMME, 0);
    }
    return recorder;
}

t_recorder *new_recorder(long inlets, long outlets, const char *tag) {
    auto *x = static_cast<t_recorder *>(object_alloc(recorder_class()));
    for (long i = 1; i < inlets && i <= 4; ++i)
        x->proxies[i - 1] = proxy_new(x, i, &x->in);
    for (long i = 0; i < outlets && i < 4; ++i)
        outlet_new(x, nullptr);
    x->n_outlets = outlets;
    for (long k = 0; k < outlets && k < 4; ++k)
        x->outs[k] = outlet_at(&x->ob, k);
    x->tag = tag;
    return x;
}

t_outlet *outlet_at(t_object *x, long k) {
    return outlet_nth(x, k);
}

} // namespace hosttest
