// A vok.dist box driven through the host as a patch drives it, with what it
// sends and posts recorded, shared by the object's tests.
#ifndef TESTS_DIST_FIXTURE_HPP
#define TESTS_DIST_FIXTURE_HPP

#include "host_api.h"
#include "host_embed.hpp"
#include "host_testing.h"
#include "vok_dist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace dist_test {

// What boxes send and post while a test runs.
class Recorder : public host::OutletObserver, public host::ConsoleSink {
  public:
    struct Sent {
        long outlet;
        t_symbol *sel;
        std::vector<t_atom> atoms;
    };
    std::vector<Sent> sent;
    std::vector<std::string> console; // errors begin with "error: "

    void message(t_object *, long outlet, t_symbol *sel, long argc, const t_atom *argv) override {
        sent.push_back({outlet, sel, std::vector<t_atom>(argv, argv + argc)});
    }
    void line(t_object *, bool is_error, const std::string &text) override {
        console.push_back((is_error ? "error: " : "") + text);
    }
    void clear() {
        sent.clear();
        console.clear();
    }
};

// Message text as atoms ("a 1 2.5 foo").
inline std::vector<t_atom> parse(const std::string &text) {
    t_atom buf[512];
    t_atom *av = buf;
    long ac = 512;
    atom_setparse(&ac, &av, text.c_str());
    return std::vector<t_atom>(buf, buf + ac);
}

inline t_atom long_atom(t_atom_long v) {
    t_atom a;
    atom_setlong(&a, v);
    return a;
}

inline t_atom sym_atom(const char *s) {
    t_atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

inline long live_blocks() {
    t_host_memory_stats s;
    host_memory_stats(&s);
    return s.live_blocks;
}

inline long failed_allocations() {
    t_host_memory_stats s;
    host_memory_stats(&s);
    return s.failed_allocations;
}

class DistBox : public ::testing::Test {
  protected:
    Recorder rec;
    t_object *box = nullptr;

    static void SetUpTestSuite() {
        host::set_search_path({VOK_EXTERNALS_DIR});
        ASSERT_NE(host::find_box_class("vok.dist"), nullptr);
        host_drain_queue(); // the splash window of the first load
    }
    void SetUp() override {
        host::set_outlet_observer(&rec);
        host::set_console_sink(&rec);
    }
    void TearDown() override {
        host_memory_fail_nth(0, 0);
        object_free(box);
        host_drain_queue();
        host::set_outlet_observer(nullptr);
        host::set_console_sink(nullptr);
    }

    t_object *make(const std::string &args = "") {
        object_free(box);
        std::vector<t_atom> av = parse(args);
        box = host::new_box("vok.dist", (long)av.size(), av.data());
        rec.clear();
        return box;
    }
    t_vok_dist *dist() const { return reinterpret_cast<t_vok_dist *>(box); }

    // Message text at an inlet, as a message box sends it: a leading symbol
    // is the selector, numbers alone are a list.
    void send(long inlet, const std::string &text) {
        std::vector<t_atom> av = parse(text);
        if (!av.empty() && av[0].a_type == A_SYM) {
            object_deliver(box, inlet, atom_getsym(&av[0]), (long)av.size() - 1, av.data() + 1);
        } else {
            object_deliver(box, inlet, gensym("list"), (long)av.size(), av.data());
        }
    }
    // Several messages at an inlet, separated by ';'.
    void send_all(long inlet, const std::string &messages) {
        size_t start = 0;
        while (start < messages.size()) {
            size_t end = messages.find(';', start);
            if (end == std::string::npos) {
                end = messages.size();
            }
            send(inlet, messages.substr(start, end - start));
            start = end + 1;
        }
    }
    void store(const std::string &keyed_lists) { send_all(1, keyed_lists); }

    // The outcome of one input at the left inlet.
    struct Match {
        bool sent = false; // both messages, middle outlet first
        std::vector<double> values;
        t_atom key{};
    };
    Match match(const std::string &input) {
        rec.clear();
        std::vector<t_atom> av = parse(input);
        object_deliver(box, 0, gensym("list"), (long)av.size(), av.data());
        Match m;
        if (rec.sent.size() != 2) {
            return m;
        }
        const Recorder::Sent &d = rec.sent[0], &k = rec.sent[1];
        if (d.outlet != 1 || k.outlet != 0) {
            return m;
        }
        for (const t_atom &a : d.atoms) {
            m.values.push_back(atom_getfloat(&a));
        }
        // A symbol key leaves as a selector alone, an int key as "int".
        if (k.atoms.empty()) {
            atom_setsym(&m.key, k.sel);
        } else if (k.atoms.size() == 1) {
            m.key = k.atoms[0];
        } else {
            return m;
        }
        m.sent = true;
        return m;
    }

    // The keys in store order as "getkeys" sends them; "-" for no key list.
    std::string keys() {
        rec.clear();
        object_deliver(box, 0, gensym("getkeys"), 0, nullptr);
        std::string out = rec.sent.empty() ? "-" : keys_text(rec.sent[0]);
        rec.clear();
        return out;
    }
    static std::string keys_text(const Recorder::Sent &s) {
        std::string out = s.sel->s_name;
        for (const t_atom &a : s.atoms) {
            out += " " + atom_text(a);
        }
        return "[" + std::to_string(s.outlet) + "] " + out;
    }
    static std::string atom_text(const t_atom &a) {
        switch (a.a_type) {
        case A_LONG:
            return std::to_string(a.a_w.w_long);
        case A_SYM:
            return std::string("'") + a.a_w.w_sym->s_name + "'";
        case A_FLOAT:
            return std::to_string(a.a_w.w_float) + "f";
        default:
            return "?";
        }
    }
    // The key lists the right outlet sent since the last clear, one a line.
    std::string key_lists() const {
        std::string out;
        for (const Recorder::Sent &s : rec.sent) {
            out += keys_text(s) + "\n";
        }
        return out;
    }
    std::string console() const {
        std::string out;
        for (const std::string &l : rec.console) {
            out += l + "\n";
        }
        return out;
    }
};

} // namespace dist_test

#endif
