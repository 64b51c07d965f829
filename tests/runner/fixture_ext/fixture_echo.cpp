// fixture.echo: an external for the runner's transcripts. It answers every
// kind of message the runner can send and shows what the host made of it:
// how a message was dispatched, at which inlet it arrived, the order of its
// outlets, its attributes and its console lines.
//
//   inlets   0 (left), 1 (a proxy)
//   outlets  0 data: what arrived, sent on
//            1 the inlet it arrived at
//            2 how many messages "list" and "bang" have taken
//   list ATOMS    (also a lone int or float, for want of "int" and "float")
//                 right to left: count, inlet, then the list itself
//   bang          the same, with a bang
//   echo ATOMS    sends the atoms on through outlet_atoms
//   post WORDS / fail WORDS   the words on the console, as a post or an error
//   delay MS      a clock; when it fires (scheduler thread) "tick scheduler
//                 TIME" leaves outlet 0 and a deferred "tock" is posted (main
//                 thread)
//   later         a deferred post "later main"
//   dblclick      posts "dblclick"
//   goodbye WORDS the words are posted when the box is freed
//   attributes    gain (float64, clipped to 0..10), quiet (long, onoff; greys
//                 out gain), shape (symbol: sine, square or saw)
//   box args      plain words are posted with their types; @name values set
//                 attributes; a first word "refuse" makes no object
#include "ext.h"
#include "ext_obex.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct t_fixture_echo {
    t_object ob;
    void *proxy;
    long inlet_stuff;
    void *out_data;
    void *out_inlet;
    void *out_count;
    t_clock *clock;
    t_atom_long count;
    double gain;
    long quiet; // bound as "long": a C long
    t_symbol *shape;
    t_symbol *goodbye; // posted when freed, unless null
};

t_class *fixture_echo_class;

// A procedure as the host stores it; the host calls it back with the
// arguments its registration declares. (Through void (*)(void), the
// language's generic function pointer, so that the cast is deliberate.)
template <class F>
method fixture_echo_method(F fn) {
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(fn));
}

// Atoms as words, for console lines.
std::string fixture_echo_words(long argc, const t_atom *argv, bool typed) {
    std::string s;
    char buf[64];
    for (long i = 0; i < argc; ++i) {
        if (i)
            s += typed ? ", " : " ";
        switch (argv[i].a_type) {
        case A_LONG:
            std::snprintf(buf, sizeof buf, "%s%lld", typed ? "int " : "",
                          static_cast<long long>(atom_getlong(&argv[i])));
            s += buf;
            break;
        case A_FLOAT:
            std::snprintf(buf, sizeof buf, "%s%g", typed ? "float " : "",
                          static_cast<double>(atom_getfloat(&argv[i])));
            s += buf;
            break;
        case A_SYM:
            s += typed ? "symbol " : "";
            s += atom_getsym(&argv[i])->s_name;
            break;
        default:
            s += "?";
        }
    }
    return s;
}

void fixture_echo_report(t_fixture_echo *x) {
    outlet_int(x->out_count, ++x->count);
    outlet_int(x->out_inlet, proxy_getinlet(&x->ob));
}

void fixture_echo_list(t_fixture_echo *x, t_symbol *s, long argc, t_atom *argv) {
    (void)s;
    fixture_echo_report(x);
    outlet_list(x->out_data, nullptr, static_cast<short>(argc), argv);
}

void fixture_echo_bang(t_fixture_echo *x) {
    fixture_echo_report(x);
    outlet_bang(x->out_data);
}

void fixture_echo_echo(t_fixture_echo *x, t_symbol *s, long argc, t_atom *argv) {
    (void)s;
    outlet_atoms(x->out_data, static_cast<short>(argc), argv);
}

void fixture_echo_post(t_fixture_echo *x, t_symbol *s, long argc, t_atom *argv) {
    (void)s;
    object_post(&x->ob, "%s", fixture_echo_words(argc, argv, false).c_str());
}

void fixture_echo_fail(t_fixture_echo *x, t_symbol *s, long argc, t_atom *argv) {
    (void)s;
    object_error(&x->ob, "%s", fixture_echo_words(argc, argv, false).c_str());
}

const char *fixture_echo_role() {
    return systhread_ismainthread() ? "main" : "scheduler";
}

void fixture_echo_tock(t_fixture_echo *x, t_symbol *s, short argc, t_atom *argv) {
    (void)s;
    (void)argc;
    (void)argv;
    object_post(&x->ob, "tock %s", fixture_echo_role());
}

void fixture_echo_tick(t_fixture_echo *x) {
    t_atom said[2];
    atom_setsym(&said[0], gensym(fixture_echo_role()));
    atom_setfloat(&said[1], gettime());
    outlet_anything(x->out_data, gensym("tick"), 2, said);
    defer_medium(x, fixture_echo_method(fixture_echo_tock), nullptr, 0, nullptr);
}

void fixture_echo_delay(t_fixture_echo *x, t_atom_long ms) {
    clock_delay(x->clock, static_cast<long>(ms));
}

void fixture_echo_later_run(t_fixture_echo *x, t_symbol *s, short argc, t_atom *argv) {
    (void)argc;
    (void)argv;
    object_post(&x->ob, "%s %s", s ? s->s_name : "?", fixture_echo_role());
}

void fixture_echo_later(t_fixture_echo *x) {
    defer_low(x, fixture_echo_method(fixture_echo_later_run), gensym("later"), 0, nullptr);
}

void fixture_echo_dblclick(t_fixture_echo *x) {
    object_post(&x->ob, "dblclick");
}

t_max_err fixture_echo_setattr_quiet(t_fixture_echo *x, t_object *attr, long argc, t_atom *argv) {
    (void)attr;
    if (argc < 1 || !argv)
        return MAX_ERR_NONE;
    x->quiet = atom_getlong(argv) != 0;
    object_attr_setdisabled(&x->ob, gensym("gain"), x->quiet);
    return MAX_ERR_NONE;
}

t_max_err fixture_echo_setattr_shape(t_fixture_echo *x, t_object *attr, long argc, t_atom *argv) {
    (void)attr;
    if (argc < 1 || !argv)
        return MAX_ERR_NONE;
    t_symbol *s = atom_getsym(argv);
    for (const char *name : {"sine", "square", "saw"})
        if (s == gensym(name)) {
            x->shape = s;
            return MAX_ERR_NONE;
        }
    object_error(&x->ob, "shape: unknown shape \"%s\"", s->s_name);
    return MAX_ERR_NONE;
}

void fixture_echo_goodbye(t_fixture_echo *x, t_symbol *s, long argc, t_atom *argv) {
    (void)s;
    x->goodbye = gensym(fixture_echo_words(argc, argv, false).c_str());
}

void fixture_echo_free(t_fixture_echo *x) {
    if (x->goodbye)
        object_post(&x->ob, "%s", x->goodbye->s_name);
    object_free(x->clock);
    object_free(x->proxy);
}

void *fixture_echo_new(t_symbol *s, long argc, t_atom *argv) {
    (void)s;
    t_fixture_echo *x = static_cast<t_fixture_echo *>(object_alloc(fixture_echo_class));
    if (!x)
        return nullptr;
    long plain = attr_args_offset(static_cast<short>(argc), argv);
    if (plain > 0 && atom_getsym(argv) == gensym("refuse")) {
        object_error(&x->ob, "refused");
        object_free(x);
        return nullptr;
    }
    x->proxy = proxy_new(x, 1, &x->inlet_stuff);
    x->out_count = outlet_new(x, nullptr);
    x->out_inlet = outlet_new(x, nullptr);
    x->out_data = outlet_new(x, nullptr);
    x->clock = clock_new(x, fixture_echo_method(fixture_echo_tick));
    x->gain = 1.0;
    x->shape = gensym("sine");
    if (plain > 0)
        object_post(&x->ob, "args: %s", fixture_echo_words(plain, argv, true).c_str());
    attr_args_process(x, static_cast<short>(argc), argv);
    return x;
}

} // namespace

void ext_main(void *module) {
    (void)module;
    t_class *c = class_new("fixture.echo", fixture_echo_method(fixture_echo_new),
                           fixture_echo_method(fixture_echo_free), sizeof(t_fixture_echo), nullptr,
                           A_GIMME, 0);
    class_addmethod(c, fixture_echo_method(fixture_echo_list), "list", A_GIMME, 0);
    class_addmethod(c, fixture_echo_method(fixture_echo_bang), "bang", 0);
    class_addmethod(c, fixture_echo_method(fixture_echo_echo), "echo", A_GIMME, 0);
    class_addmethod(c, fixture_echo_method(fixture_echo_post), "post", A_GIMME, 0);
    class_addmethod(c, fixture_echo_method(fixture_echo_fail), "fail", A_GIMME, 0);
    class_addmethod(c, fixture_echo_method(fixture_echo_goodbye), "goodbye", A_GIMME, 0);
    class_addmethod(c, fixture_echo_method(fixture_echo_delay), "delay", A_LONG, 0);
    class_addmethod(c, fixture_echo_method(fixture_echo_later), "later", 0);
    class_addmethod(c, fixture_echo_method(fixture_echo_dblclick), "dblclick", A_CANT, 0);

    t_object *attr = attr_offset_new("gain", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(t_fixture_echo, gain));
    attr_addfilter_clip(attr, 0.0, 10.0, 1, 1);
    class_addattr(c, attr);
    class_attr_addattr_parse(c, "gain", "label", gensym("symbol"), 0, "Gain");
    class_attr_addattr_format(c, "gain", "default", gensym("float64"), 0, "f", 1.0);

    // The setter installed afterwards, as externals that share one accessor do.
    attr = attr_offset_new("quiet", gensym("long"), 0, nullptr, nullptr,
                           offsetof(t_fixture_echo, quiet));
    object_method(attr, gensym("setmethod"), gensym("set"),
                  fixture_echo_method(fixture_echo_setattr_quiet));
    class_addattr(c, attr);
    class_attr_addattr_parse(c, "quiet", "style", gensym("symbol"), 0, "onoff");
    class_attr_addattr_parse(c, "quiet", "label", gensym("symbol"), 0, "Quiet");

    attr = attr_offset_new("shape", gensym("symbol"), 0, nullptr,
                           fixture_echo_method(fixture_echo_setattr_shape),
                           offsetof(t_fixture_echo, shape));
    class_addattr(c, attr);
    class_attr_addattr_parse(c, "shape", "style", gensym("symbol"), 0, "enum");
    class_attr_addattr_parse(c, "shape", "enumvals", gensym("atom"), 0, "sine square saw");
    class_attr_addattr_parse(c, "shape", "label", gensym("symbol"), 0, "\"Wave shape\"");

    class_register(gensym("box"), c);
    fixture_echo_class = c;
}
