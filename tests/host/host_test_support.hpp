// What the host tests share: console capture, atoms made short, method
// casts, class names that never clash (classes live for the whole process),
// and a recorder of what arrives at objects.
#ifndef HOST_TEST_SUPPORT_HPP
#define HOST_TEST_SUPPORT_HPP

#include "host_api.h"
#include "host_embed.hpp"
#include "host_testing.h"

#include <string>
#include <vector>

namespace hosttest {

struct Line {
    t_object *obj;
    bool is_error;
    std::string text;
};

// Captures the console while it lives.
class Console : public host::ConsoleSink {
  public:
    Console() { host::set_console_sink(this); }
    ~Console() override { host::set_console_sink(nullptr); }
    void line(t_object *obj, bool is_error, const std::string &text) override {
        lines.push_back(Line{obj, is_error, text});
    }
    long count(bool is_error, const std::string &text) const {
        long n = 0;
        for (const Line &l : lines)
            if (l.is_error == is_error && l.text == text)
                ++n;
        return n;
    }
    long errors() const {
        long n = 0;
        for (const Line &l : lines)
            n += l.is_error;
        return n;
    }
    std::string dump() const {
        std::string s;
        for (const Line &l : lines)
            s += (l.is_error ? "error: " : "") + l.text + "\n";
        return s;
    }
    std::vector<Line> lines;
};

template <class F>
method M(F f) {
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(f));
}

inline t_atom L(t_atom_long v) {
    t_atom a;
    atom_setlong(&a, v);
    return a;
}
inline t_atom F(double v) {
    t_atom a;
    atom_setfloat(&a, v);
    return a;
}
inline t_atom S(const char *s) {
    t_atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

// "5", "2.5", "foo": an atom as a test reads it.
std::string atom_text(const t_atom &a);
std::string atoms_text(long argc, const t_atom *argv);
inline std::string atoms_text(const std::vector<t_atom> &v) {
    return atoms_text(long(v.size()), v.data());
}

std::string unique_name(const std::string &base);

inline long live_blocks() {
    t_host_memory_stats s{};
    host_memory_stats(&s);
    return s.live_blocks;
}
inline long live_bytes() {
    t_host_memory_stats s{};
    host_memory_stats(&s);
    return s.live_bytes;
}

// What reached an object: "inlet:selector atoms", in order.
extern std::vector<std::string> arrivals;

// A recording box: `inlets` inlets (proxies), `outlets` outlets, and only
// "anything" (A_GIMME), so every message arrives with the selector it was
// sent with, noted as "INLET:SEL ATOMS" in arrivals. Optional
// hook run after noting, for tests that react to a message.
struct t_recorder {
    t_object ob;
    long in;
    void *proxies[4];
    t_outlet *outs[4];
    long n_outlets;
    const char *tag; // noted before the inlet when set
    void (*hook)(t_recorder *x, t_symbol *s, long argc, t_atom *argv);
    void *user;
};

t_class *recorder_class();
t_recorder *new_recorder(long inlets, long outlets, const char *tag = nullptr);
// Outlet k from the left.
t_outlet *outlet_at(t_object *x, long k);

} // namespace hosttest

#endif
