// Fuzzes vok.dist through the host: creation arguments, then messages at
// either inlet, then freeing. Beside the object the harness keeps a model of
// its store and attributes, and after every message checks what can be seen
// from outside: the console lines, the messages out of each outlet, the
// attributes, the store's keys ("getkeys") and size ("dump"), every value
// sent for every record by each of the five measures, and, through the
// class's header, order_inv and each record's values and statistics. An
// input whose first byte is fuzz::PATCH_MODE or more is a patch of several
// boxes instead (dist_patch.cpp).
#include "dist_model.hpp"
#include "dist_patch.hpp"
#include "fuzz_report.hpp"
#include "host_probe.hpp"
#include "message_encoding.hpp"
#include "vok_dist.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using reliability::ConsoleLine;
using reliability::DistModel;
using reliability::Expectation;
using reliability::HostProbe;
using reliability::Received;
using reliability::Record;
using reliability::same_key;

namespace {

// A float sent against the model's double: the same special value, or as
// near as single precision and the terms' scale allow. The model's value is
// first made a float atom, as the object makes its values.
bool close_enough(double got, double want, double scale) {
    t_atom as_sent;
    atom_setfloat(&as_sent, want);
    const double w = as_sent.a_w.w_float;
    if (std::isnan(w) || std::isnan(got)) {
        return std::isnan(w) && std::isnan(got);
    }
    if (std::isinf(w) || std::isinf(got)) {
        return got == w;
    }
    double size = std::max({std::fabs(w), std::fabs(got), scale});
    return std::fabs(got - w) <= 1e-5 * size + 1e-37;
}

// The key a message out of the left outlet carries: an int, or a symbol sent
// as a selector alone.
bool received_key(const Received &r, t_atom &key) {
    std::memset(&key, 0, sizeof key);
    if (r.selector == gensym("int") && r.atoms.size() == 1 && r.atoms[0].a_type == A_LONG) {
        key = r.atoms[0];
        return true;
    }
    if (r.atoms.empty()) {
        atom_setsym(&key, r.selector);
        return true;
    }
    return false;
}

struct Harness {
    HostProbe &probe = HostProbe::get();
    fuzz::Trail trail;
    t_object *box = nullptr;
    DistModel model;

    void check_console(const Expectation &e) {
        const auto &got = probe.console;
        bool same = got.size() == e.console.size();
        for (size_t i = 0; same && i < got.size(); ++i) {
            same = got[i].is_error == e.console[i].is_error && got[i].text == e.console[i].text;
        }
        if (!same) {
            std::string want;
            for (const ConsoleLine &l : e.console) {
                want += (l.is_error ? "  error: " : "  post: ") + l.text + "\n";
            }
            trail.fail("console differs; expected:\n" + want);
        }
    }

    void check_keys(const Received &r) {
        trail.check(r.outlet == 2 && r.selector == gensym("keys"), "key list not on outlet 2");
        trail.check(r.atoms.size() == model.records.size(),
                    "key list holds " + std::to_string(r.atoms.size()) + " keys, store " +
                        std::to_string(model.records.size()));
        for (size_t i = 0; i < r.atoms.size(); ++i) {
            if (!same_key(r.atoms[i], model.records[i].key)) {
                trail.fail("key " + std::to_string(i) + " is " +
                           reliability::atom_text(r.atoms[i]) + ", expected " +
                           reliability::atom_text(model.records[i].key));
            }
        }
    }

    void check_match() {
        const auto &got = probe.received;
        size_t n = model.records.size();
        trail.check(got.size() == 2, "matching sent " + std::to_string(got.size()) +
                                         " messages, expected distances then key");
        const Received &d = got[0];
        trail.check(d.outlet == 1, "distances not first, on outlet 1");
        trail.check(d.selector == gensym(n == 1 ? "float" : "list"), "distances' selector");
        trail.check(d.atoms.size() == n, "distances: " + std::to_string(d.atoms.size()) +
                                             " values for " + std::to_string(n) + " records");
        std::vector<double> dist;
        for (const t_atom &a : d.atoms) {
            trail.check(a.a_type == A_FLOAT, "a distance is not a float");
            dist.push_back(a.a_w.w_float);
        }
        {
            for (size_t i = 0; i < n; ++i) {
                double scale = 0;
                double want = model.distance(model.records[i], model.input, &scale);
                if (!close_enough(dist[i], want, scale)) {
                    trail.fail("distance " + std::to_string(i) + " is " +
                               reliability::atom_text(d.atoms[i]) + ", expected " +
                               std::to_string(want));
                }
            }
        }
        const Received &k = got[1];
        trail.check(k.outlet == 0, "key not on outlet 0");
        t_atom key;
        trail.check(received_key(k, key), "left outlet sent no key");
        bool known = false;
        for (const Record &r : model.records) {
            known = known || same_key(r.key, key);
        }
        trail.check(known, "closest key " + reliability::atom_text(key) + " is not stored");
        // The finders' choice: strict comparisons, so the first of equal
        // values stays; a value that is not a number is passed over, and
        // only when no record has a number is the first record the closest.
        // Every key, "none" too, is an ordinary key.
        bool largest = model.mode == 2 || model.mode == 3;
        size_t best = n;
        for (size_t i = 0; i < n; ++i) {
            if (!std::isnan(dist[i]) &&
                (best == n || (largest ? dist[i] > dist[best] : dist[i] < dist[best]))) {
                best = i;
            }
        }
        if (best == n) {
            trail.check(same_key(key, model.records[0].key), "no numbers: the first is closest");
            return;
        }
        bool found = false;
        for (size_t i = 0; i < n && !found; ++i) {
            found = same_key(model.records[i].key, key) && dist[i] == dist[best];
        }
        trail.check(found, "closest key " + reliability::atom_text(key) +
                               " is not a record of the best value");
    }

    void check_outputs(const Expectation &e) {
        check_console(e);
        if (e.matched) {
            check_match();
        } else if (e.keys_sent) {
            trail.check(probe.received.size() == 1, "expected the key list alone");
            check_keys(probe.received[0]);
        } else {
            trail.check(probe.received.empty(), "expected no output");
        }
    }

    void check_attributes() {
        struct {
            const char *name;
            t_atom_long want;
        } attrs[] = {{"mode", model.mode},
                     {"order", model.order},
                     {"append", model.append},
                     {"quiet", model.quiet}};
        for (const auto &a : attrs) {
            t_atom_long got = object_attr_getlong(box, gensym(a.name));
            trail.check(got == a.want, std::string("attribute ") + a.name + " is " +
                                           std::to_string(got) + ", expected " +
                                           std::to_string(a.want));
        }
    }

    static bool same_double(double a, double b) {
        return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
    }

    // What no message shows, read through the class's own header: the
    // Minkowsky order's inverse, the input buffer's size, and every record's
    // values and statistics.
    void check_instance() {
        const t_vok_dist *x = reinterpret_cast<const t_vok_dist *>(box);
        trail.check(x->order >= 1 && x->order_inv == 1.0 / (double)x->order,
                    "order_inv is " + std::to_string(x->order_inv) + " for order " +
                        std::to_string(x->order));
        trail.check(x->mode >= 0 && x->mode <= 4, "mode out of 0..4");
        trail.check(x->input_count >= 0, "negative input_count");
        if (x->input_values) {
            trail.check(sysmem_ptrsize(x->input_values) >= (t_ptr_size)x->input_count * 8,
                        "input_count exceeds the input buffer");
        } else {
            trail.check(x->input_count == 0, "input_count without a buffer");
        }
        const t_vok_dist_store &st = *x->store;
        trail.check(st.size() == (long)model.records.size(), "store size differs from the model");
        for (long i = 0; i < st.size() && i < (long)model.records.size(); ++i) {
            const std::vector<double> &want = model.records[i].values;
            std::string which = "record " + std::to_string(i);
            trail.check(st.count(i) == (long)want.size(),
                        which + " holds " + std::to_string(st.count(i)) + " values, expected " +
                            std::to_string(want.size()));
            trail.check((st.count(i) > 0) == (st.values(i) != nullptr),
                        which + ": values without a count, or a count without values");
            // The model reads the atoms as the object does: the same bits,
            // each at the precision of a float atom.
            for (long k = 0; k < st.count(i) && k < (long)want.size(); ++k) {
                if (!same_double((double)st.values(i)[k], want[k])) {
                    trail.fail(which + ": the values differ");
                    break;
                }
            }
            const double sum = model.records[i].sum, sum_sq = model.records[i].sum_sq;
            const double mean = want.empty() ? 0.0 : sum / (double)want.size();
            trail.check(same_double(st.mean(i), mean) && same_double(st.norm(i), std::sqrt(sum_sq)),
                        which + ": mean or norm do not describe the values");
        }
    }

    // Keys and size of the store, asked the way a patch asks.
    void check_store() {
        probe.clear();
        host_object_deliver(box, 0, gensym("getkeys"), 0, nullptr);
        if (model.records.empty()) {
            trail.check(probe.received.empty(), "getkeys on an empty store sent something");
        } else {
            trail.check(probe.received.size() == 1, "getkeys sent no single key list");
            check_keys(probe.received[0]);
        }
        trail.check(probe.console.empty(), "getkeys wrote to the console");
        probe.clear();
        host_object_deliver(box, 1, gensym("dump"), 0, nullptr);
        std::string want = "Number of items: " + std::to_string(model.records.size());
        trail.check(probe.console.size() == 1 && !probe.console[0].is_error &&
                        probe.console[0].text == want,
                    "dump does not post \"" + want + "\"");
        trail.check(probe.received.empty(), "dump sent something");
    }

    void assist(const std::vector<t_atom> &atoms) {
        long m = atoms.size() > 0 ? (long)atom_getlong(&atoms[0]) : 0;
        long a = atoms.size() > 1 ? (long)atom_getlong(&atoms[1]) : 0;
        char buf[ASSIST_MAX_STRING_LEN];
        std::memset(buf, 0x5a, sizeof buf);
        object_method(box, gensym("assist"), nullptr, (void *)(intptr_t)m, (void *)(intptr_t)a,
                      buf);
        const char *want = nullptr;
        if (m == ASSIST_INLET) {
            want = a == 0 ? "(list) Input List" : "(anything) {Key, Values to Be Compared}";
        } else if (a == 0) {
            want = "(int/symbol) Key of the Closest List";
        } else if (a == 1) {
            want = "(list) Normalized Distance";
        } else if (a == 2) {
            want = "dumpout";
        }
        if (want) {
            trail.check(std::memchr(buf, 0, sizeof buf) && std::strcmp(buf, want) == 0,
                        std::string("assist text is not \"") + want + "\"");
        } else {
            bool untouched = true;
            for (char c : buf) {
                untouched = untouched && c == 0x5a;
            }
            trail.check(untouched, "assist for outlet " + std::to_string(a) + " wrote text");
        }
    }

    // When a message leaves the outlet, back goes into the box at once, as a
    // patch cord from that outlet to one of its inlets would send it.
    void arm_feedback(long outlet, const fuzz::Message &back, bool &fired) {
        probe.on_arrival = [this, outlet, &back, &fired](long from) {
            if (from != outlet) {
                arm_feedback(outlet, back, fired);
                return;
            }
            fired = true;
            probe.deliver(box, back.inlet, back.selector, back.atoms);
        };
    }

    void run(const uint8_t *data, size_t size) {
        fuzz::ByteReader in(data, size);
        std::vector<t_atom> args;
        int nargs = in.byte() % 10;
        for (int i = 0; i < nargs; ++i) {
            args.push_back(fuzz::read_atom(in, probe.anchor()));
        }
        long base = probe.live_blocks();
        trail.clear();
        trail.add("new vok.dist " + reliability::atoms_text(args, 12));
        probe.clear();
        box = probe.make("vok.dist", args);
        trail.check(box != nullptr, "no box made");
        model.create(args);
        check_attributes();
        check_instance();
        check_store();

        bool armed = false;
        long back_outlet = 0;
        fuzz::Message back{};
        for (int step = 0; step < 48 && !in.done(); ++step) {
            fuzz::Message m = fuzz::read_message(in, fuzz::dist_ops(), 2, probe.anchor());
            if (m.op == fuzz::OP_FEEDBACK) {
                back_outlet = in.byte() % 3;
                back = fuzz::read_message(in, fuzz::dist_ops(), 2, probe.anchor());
                armed = back.op != fuzz::OP_FEEDBACK && !back.host_call;
                if (armed) {
                    trail.add("(a cord from outlet " + std::to_string(back_outlet) +
                              " back in, for the next message: " +
                              fuzz::message_text(back.inlet, back.selector, back.atoms) + ")");
                }
                continue;
            }
            trail.add(fuzz::message_text(m.inlet, m.selector, m.atoms) +
                      (m.host_call ? " (host call)" : ""));
            probe.clear();
            if (m.host_call) {
                assist(m.atoms);
                trail.check(probe.console.empty() && probe.received.empty(),
                            "assist sent or posted something");
                continue;
            }
            bool fed_back = false;
            if (armed) {
                arm_feedback(back_outlet, back, fed_back);
                armed = false;
            }
            probe.deliver(box, m.inlet, m.selector, m.atoms);
            probe.on_arrival = nullptr;
            Expectation e = model.apply(m.inlet, m.selector, m.atoms);
            if (fed_back) {
                // The message sent back ran inside this one's output, once the
                // store had changed: the state is both applied in turn; what
                // went out and what was posted interleave, unchecked.
                trail.add("  (sent back in from outlet " + std::to_string(back_outlet) + ")");
                model.apply(back.inlet, back.selector, back.atoms);
            } else {
                check_outputs(e);
            }
            check_attributes();
            check_instance();
            check_store();
        }
        trail.print_if_traced();
        probe.clear();
        probe.release(box);
        box = nullptr;
        trail.check(probe.console.empty(), "freeing wrote to the console");
        long live = probe.live_blocks();
        trail.check(live == base, "freeing the box leaves " + std::to_string(live - base) +
                                      " blocks of host memory");
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Load the bundle, and with it the library's start-up, once: its classes
    // and splash window live for the process and are no part of one input.
    HostProbe &probe = HostProbe::get();
    t_object *box = probe.make("vok.dist", {});
    if (!box) {
        std::fprintf(stderr, "vok.dist cannot be loaded\n%s", probe.console_text().c_str());
        std::abort();
    }
    probe.release(box);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 0 && data[0] >= fuzz::PATCH_MODE) {
        fuzz::run_dist_patch(data, size);
        return 0;
    }
    Harness h;
    h.run(data, size);
    return 0;
}
