#include "host_probe.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace reliability {

namespace {

// The receiver at the far end of each outlet's cord: it notes every message
// that reaches it, whatever its selector.
struct t_probe_receiver {
    t_object ob;
    long outlet;
};

t_class *probe_receiver_class = nullptr;

void probe_receiver_arrived(t_probe_receiver *x, t_symbol *s, long argc, const t_atom *argv) {
    HostProbe::get().arrived(x->outlet, s, argc, argv);
}

void probe_receiver_bang(t_probe_receiver *x) {
    probe_receiver_arrived(x, gensym("bang"), 0, nullptr);
}

void probe_receiver_int(t_probe_receiver *x, t_atom_long v) {
    t_atom a = long_atom(v);
    probe_receiver_arrived(x, gensym("int"), 1, &a);
}

void probe_receiver_float(t_probe_receiver *x, double v) {
    t_atom a = float_atom(v);
    probe_receiver_arrived(x, gensym("float"), 1, &a);
}

void probe_receiver_list(t_probe_receiver *x, t_symbol *s, long argc, t_atom *argv) {
    probe_receiver_arrived(x, s ? s : gensym("list"), argc, argv);
}

// A procedure as a method (through the plain function type, so that the
// change of signature is meant).
#define PROBE_METHOD(fn) ((method)(void (*)(void))(fn))

t_class *receiver_class() {
    if (!probe_receiver_class) {
        t_class *c = class_new("reliability.receiver", nullptr, nullptr,
                               (long)sizeof(t_probe_receiver), nullptr, 0, 0);
        class_addmethod(c, PROBE_METHOD(probe_receiver_bang), "bang", 0);
        class_addmethod(c, PROBE_METHOD(probe_receiver_int), "int", A_LONG, 0);
        class_addmethod(c, PROBE_METHOD(probe_receiver_float), "float", A_FLOAT, 0);
        class_addmethod(c, PROBE_METHOD(probe_receiver_list), "list", A_GIMME, 0);
        class_addmethod(c, PROBE_METHOD(probe_receiver_list), "anything", A_GIMME, 0);
        class_register(gensym("nobox"), c);
        probe_receiver_class = c;
    }
    return probe_receiver_class;
}

} // namespace

HostProbe &HostProbe::get() {
    static HostProbe probe;
    return probe;
}

HostProbe::HostProbe() {
    host::set_search_path({VOK_EXTERNALS_DIR});
    host::set_console_sink(this);
    // Three receivers: one for each outlet of the widest external.
    for (long i = 0; i < 3; ++i) {
        auto *r = static_cast<t_probe_receiver *>(object_alloc(receiver_class()));
        r->outlet = i;
        receivers_.push_back(&r->ob);
    }
    auto *a = static_cast<t_probe_receiver *>(object_alloc(receiver_class()));
    a->outlet = -1;
    anchor_ = &a->ob;
}

t_object *HostProbe::make(const std::string &classname, const std::vector<t_atom> &args) {
    t_object *box =
        host::new_box(classname, (long)args.size(), args.empty() ? nullptr : args.data());
    if (box) {
        connect(box);
    }
    return box;
}

void HostProbe::connect(t_object *box) {
    long outlets = outlet_count(box);
    for (long i = 0; i < outlets && i < (long)receivers_.size(); ++i) {
        host_connect(box, i, receivers_[i], 0);
    }
}

void HostProbe::release(t_object *box) {
    object_free(box);
}

void HostProbe::deliver(t_object *box, long inlet, t_symbol *selector,
                        const std::vector<t_atom> &atoms) {
    object_deliver(box, inlet, selector, (long)atoms.size(),
                   atoms.empty() ? nullptr : atoms.data());
}

void HostProbe::deliver(t_object *box, long inlet, const std::string &text) {
    Message m = message(inlet, text);
    deliver(box, m.inlet, m.selector, m.atoms);
}

HostProbe::Message HostProbe::message(long inlet, const std::string &text) {
    Message m{inlet, gensym("bang"), parse_atoms(text)};
    if (m.atoms.empty()) {
        return m;
    }
    long t = atom_gettype(&m.atoms[0]);
    if (t == A_SYM) {
        m.selector = atom_getsym(&m.atoms[0]);
        m.atoms.erase(m.atoms.begin());
    } else if (m.atoms.size() == 1) {
        m.selector = gensym(t == A_LONG ? "int" : "float");
    } else {
        m.selector = gensym("list");
    }
    return m;
}

long HostProbe::live_blocks() const {
    t_host_memory_stats s;
    host_memory_stats(&s);
    return s.live_blocks;
}

long HostProbe::count_lines(bool is_error, const std::string &text) const {
    long n = 0;
    for (const ConsoleLine &l : console) {
        if (l.is_error == is_error && l.text == text) {
            ++n;
        }
    }
    return n;
}

std::string HostProbe::console_text() const {
    std::string s;
    for (const ConsoleLine &l : console) {
        s += l.is_error ? "  error: " : "  post: ";
        s += l.text;
        s += "\n";
    }
    return s;
}

void HostProbe::line(t_object *, bool is_error, const std::string &text) {
    console.push_back({is_error, text});
}

void HostProbe::arrived(long outlet, t_symbol *selector, long argc, const t_atom *argv) {
    received.push_back({outlet, selector, std::vector<t_atom>(argv, argv + argc)});
    if (on_arrival) {
        std::function<void(long)> f = std::move(on_arrival);
        on_arrival = nullptr;
        f(outlet);
    }
}

t_atom long_atom(t_atom_long v) {
    t_atom a;
    std::memset(&a, 0, sizeof a);
    atom_setlong(&a, v);
    return a;
}

t_atom float_atom(double v) {
    t_atom a;
    std::memset(&a, 0, sizeof a);
    atom_setfloat(&a, v);
    return a;
}

t_atom sym_atom(const char *s) {
    t_atom a;
    std::memset(&a, 0, sizeof a);
    atom_setsym(&a, gensym(s));
    return a;
}

std::vector<t_atom> parse_atoms(const std::string &text) {
    long ac = 0;
    t_atom *av = nullptr;
    std::vector<t_atom> atoms;
    if (atom_setparse(&ac, &av, text.c_str()) == MAX_ERR_NONE && av) {
        atoms.assign(av, av + ac);
    }
    sysmem_freeptr(av);
    return atoms;
}

bool same_atom(const t_atom &a, const t_atom &b) {
    if (a.a_type != b.a_type) {
        return false;
    }
    switch (a.a_type) {
    case A_LONG:
        return a.a_w.w_long == b.a_w.w_long;
    case A_FLOAT:
        if (std::isnan(a.a_w.w_float) && std::isnan(b.a_w.w_float)) {
            return true;
        }
        return std::memcmp(&a.a_w.w_float, &b.a_w.w_float, sizeof(t_atom_float)) == 0;
    case A_SYM:
        return a.a_w.w_sym == b.a_w.w_sym;
    case A_OBJ:
        return a.a_w.w_obj == b.a_w.w_obj;
    default:
        return true;
    }
}

std::string atom_text(const t_atom &a) {
    char buf[64];
    switch (a.a_type) {
    case A_LONG:
        std::snprintf(buf, sizeof buf, "%lld", (long long)a.a_w.w_long);
        return buf;
    case A_FLOAT:
        std::snprintf(buf, sizeof buf, "%.9g", (double)a.a_w.w_float);
        return buf;
    case A_SYM: {
        std::string s = a.a_w.w_sym ? a.a_w.w_sym->s_name : "(null)";
        if (s.size() > 40) {
            s = s.substr(0, 40) + "...(" + std::to_string(s.size()) + " chars)";
        }
        return "'" + s + "'";
    }
    case A_OBJ:
        return "<object>";
    default:
        std::snprintf(buf, sizeof buf, "<type %d>", a.a_type);
        return buf;
    }
}

std::string atoms_text(const std::vector<t_atom> &atoms) {
    std::string s;
    for (size_t i = 0; i < atoms.size(); ++i) {
        if (i) {
            s += " ";
        }
        if (i == 12 && atoms.size() > 16) {
            s += "...(" + std::to_string(atoms.size()) + " atoms)";
            break;
        }
        s += atom_text(atoms[i]);
    }
    return s;
}

std::string received_text(const Received &r) {
    return "outlet " + std::to_string(r.outlet) + ": " +
           (r.selector ? r.selector->s_name : "(null)") + " " + atoms_text(r.atoms);
}

AllocationFault::AllocationFault(long nth) : nth_(nth) {
    t_host_memory_stats s;
    host_memory_stats(&s);
    failed_at_start_ = s.failed_allocations;
    resume();
}

AllocationFault::~AllocationFault() {
    pause();
}

void AllocationFault::resume() {
    if (running_) {
        return;
    }
    t_host_memory_stats s;
    host_memory_stats(&s);
    total_mark_ = s.total_allocations;
    long remaining = nth_ - attempts_;
    host_memory_fail_nth(nth_ > 0 && remaining > 0 ? remaining : 0, 0);
    running_ = true;
}

void AllocationFault::pause() {
    if (!running_) {
        return;
    }
    t_host_memory_stats s;
    host_memory_stats(&s);
    attempts_ += s.total_allocations - total_mark_;
    host_memory_fail_nth(0, 0);
    running_ = false;
}

bool AllocationFault::fired() const {
    t_host_memory_stats s;
    host_memory_stats(&s);
    return s.failed_allocations > failed_at_start_;
}

long AllocationFault::attempts() const {
    if (!running_) {
        return attempts_;
    }
    t_host_memory_stats s;
    host_memory_stats(&s);
    return attempts_ + s.total_allocations - total_mark_;
}

} // namespace reliability
