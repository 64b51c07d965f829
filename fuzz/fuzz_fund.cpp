// Fuzzes vok.fund through the host: creation arguments, then messages, then
// freeing. The harness works out each estimate itself, with a model written
// apart from the class's code (fund_model.hpp), from the bounds that the
// settings so far give, and checks after every message that a list (or a
// single number) gets exactly one list of two floats, the estimate, from the
// left outlet, then its quality and, when asked for, its runners-up from the
// right one, that any other message is refused on the console, and that the
// attributes keep 20 <= freqmin <= freqmax <= 22050 and a grid of 0.25, 0.5,
// 0.75 or 1. A note the two conversions could round apart is read back from
// the object.
#include "fund_model.hpp"
#include "fuzz_report.hpp"
#include "host_probe.hpp"
#include "message_encoding.hpp"
#include "vok_fund.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using reliability::FundModel;
using reliability::HostProbe;
using reliability::Received;

namespace {

struct Harness {
    HostProbe &probe = HostProbe::get();
    fuzz::Trail trail;
    t_object *box = nullptr;
    FundModel model;

    double attr(const char *name) { return object_attr_getfloat(box, gensym(name)); }

    // Reads the grid back when the model could not fix it, so that the note
    // bounds that later settings derive follow the object's grid.
    void check_attributes() {
        double grid = attr("grid"), fmin = attr("freqmin"), fmax = attr("freqmax");
        trail.check(grid == 0.25 || grid == 0.5 || grid == 0.75 || grid == 1.0,
                    "grid is " + std::to_string(grid));
        trail.check(20.0 <= fmin && fmin <= fmax && fmax <= 22050.0,
                    "bounds out of order: freqmin " + std::to_string(fmin) + ", freqmax " +
                        std::to_string(fmax));
        if (!model.grid_known) {
            model.grid = grid;
            model.grid_known = true;
        }
        trail.check(grid == model.grid,
                    "grid is " + std::to_string(grid) + ", expected " + std::to_string(model.grid));
        trail.check(fmin == model.freqmin, "freqmin is " + std::to_string(fmin) + ", expected " +
                                               std::to_string(model.freqmin));
        trail.check(fmax == model.freqmax, "freqmax is " + std::to_string(fmax) + ", expected " +
                                               std::to_string(model.freqmax));
        // The note bounds and the last fundamental, through the class's header.
        const t_vok_fund *x = reinterpret_cast<const t_vok_fund *>(box);
        if (model.midimin_known) {
            trail.check(x->midimin == model.midimin, "midimin is " + std::to_string(x->midimin) +
                                                         ", expected " +
                                                         std::to_string(model.midimin));
        } else {
            model.midimin = x->midimin;
            model.midimin_known = true;
        }
        if (model.midimax_known) {
            trail.check(x->midimax == model.midimax, "midimax is " + std::to_string(x->midimax) +
                                                         ", expected " +
                                                         std::to_string(model.midimax));
        } else {
            model.midimax = x->midimax;
            model.midimax_known = true;
        }
        trail.check(x->last_fund == model.last_fund,
                    "last_fund is " + std::to_string(x->last_fund) + ", expected " +
                        std::to_string(model.last_fund));
    }

    // The outputs of one list: the estimate, then "quality" and, with
    // candidates asked for, "candidates" from the right outlet.
    bool check_outputs() {
        const size_t want = model.candidates > 0 ? 3 : 2;
        trail.check(probe.received.size() == want,
                    "a list gave " + std::to_string(probe.received.size()) + " outputs, expected " +
                        std::to_string(want));
        if (probe.received.size() != want) {
            return false;
        }
        const Received &r = probe.received[0];
        trail.check(r.outlet == 0 && r.selector == gensym("list") && r.atoms.size() == 2 &&
                        r.atoms[0].a_type == A_FLOAT && r.atoms[1].a_type == A_FLOAT,
                    "the output is not a list of two floats");
        const Received &q = probe.received[1];
        trail.check(q.outlet == 1 && q.selector == gensym("quality") && q.atoms.size() == 1 &&
                        q.atoms[0].a_type == A_FLOAT,
                    "the second output is not quality Q from the right outlet");
        if (want == 3) {
            const Received &c = probe.received[2];
            trail.check(c.outlet == 1 && c.selector == gensym("candidates") &&
                            c.atoms.size() % 2 == 0 &&
                            c.atoms.size() <= 2 * size_t(model.candidates),
                        "the third output is not candidates n1 s1 ... from the right outlet");
        }
        return true;
    }

    static bool near(double got, double want) {
        return got == want || std::fabs(got - want) <= 1e-5 * std::max(1.0, std::fabs(want));
    }

    void check_estimate(const std::vector<t_atom> &atoms) {
        reliability::FundEstimate e;
        bool sure = model.estimate(atoms, e);
        trail.check(probe.console.empty(), "a list wrote to the console");
        if (!check_outputs()) {
            model.last_fund = reinterpret_cast<const t_vok_fund *>(box)->last_fund;
            return;
        }
        const Received &r = probe.received[0];
        if (!sure) {
            // A note the conversions could round apart: the object's choice
            // stands, and its last fundamental with it.
            model.last_fund = reinterpret_cast<const t_vok_fund *>(box)->last_fund;
            return;
        }
        t_atom want[2] = {fuzz::make_atom(A_FLOAT, 0, e.note, nullptr, nullptr),
                          fuzz::make_atom(A_FLOAT, 0, e.score, nullptr, nullptr)};
        std::string expected =
            reliability::atom_text(want[0]) + " " + reliability::atom_text(want[1]);
        if (model.refine) {
            // The refined note by another logarithm: near, and the object's
            // own from now on.
            trail.check(near(atom_getfloat(&r.atoms[0]), e.note) &&
                            reliability::same_atom(r.atoms[1], want[1]),
                        "estimate is " + reliability::received_text(r) + ", expected " + expected);
            model.last_fund = reinterpret_cast<const t_vok_fund *>(box)->last_fund;
        } else {
            trail.check(reliability::same_atom(r.atoms[0], want[0]) &&
                            reliability::same_atom(r.atoms[1], want[1]),
                        "estimate is " + reliability::received_text(r) + ", expected " + expected);
        }
        double quality = atom_getfloat(&probe.received[1].atoms[0]);
        trail.check((!e.quality_sure || near(quality, e.quality)) && quality >= 0 && quality <= 1,
                    "quality is " + std::to_string(quality) + ", expected " +
                        std::to_string(e.quality));
        if (model.candidates > 0) {
            const Received &c = probe.received[2];
            bool same = c.atoms.size() == 2 * e.runners_up.size();
            for (size_t i = 0; same && i < e.runners_up.size(); ++i) {
                same = atom_getfloat(&c.atoms[2 * i]) == e.runners_up[i].first &&
                       atom_getfloat(&c.atoms[2 * i + 1]) == e.runners_up[i].second;
            }
            trail.check(same, "runners-up are " + reliability::received_text(c) + ", expected " +
                                  std::to_string(e.runners_up.size()) + " others");
        }
    }

    void assist(const std::vector<t_atom> &atoms) {
        long m = atoms.size() > 0 ? (long)atom_getlong(&atoms[0]) : 0;
        long a = atoms.size() > 1 ? (long)atom_getlong(&atoms[1]) : 0;
        char buf[ASSIST_MAX_STRING_LEN];
        std::memset(buf, 0x5a, sizeof buf);
        object_method(box, gensym("assist"), nullptr, (void *)(intptr_t)m, (void *)(intptr_t)a,
                      buf);
        const char *want = m == ASSIST_INLET ? "(list) Frequency Amplitudes Pairs"
                           : m == ASSIST_OUTLET && a == 1
                               ? "quality, candidates: Share of the Votes, Runners-up"
                               : "MIDI Rounded Frequency Out";
        trail.check(std::memchr(buf, 0, sizeof buf) && std::strcmp(buf, want) == 0,
                    std::string("assist text is not \"") + want + "\"");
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
        trail.add("new vok.fund " + reliability::atoms_text(args, 12));
        probe.clear();
        box = probe.make("vok.fund", args);
        trail.check(box != nullptr, "no box made");
        model.create(args);
        check_attributes();

        for (int step = 0; step < 48 && !in.done(); ++step) {
            fuzz::Message m = fuzz::read_message(in, fuzz::fund_ops(), 1, probe.anchor());
            trail.add(fuzz::message_text(m.inlet, m.selector, m.atoms) +
                      (m.host_call ? " (host call)" : ""));
            probe.clear();
            if (m.host_call) {
                assist(m.atoms);
                trail.check(probe.console.empty() && probe.received.empty(),
                            "assist sent or posted something");
                continue;
            }
            probe.deliver(box, 0, m.selector, m.atoms);
            std::string name = m.selector->s_name;
            if (name == "list" || name == "int" || name == "float") {
                if (model.bounds_known()) {
                    check_estimate(m.atoms);
                } else {
                    // Whichever branch the object took, the note sent is the
                    // last fundamental from now on.
                    if (check_outputs()) {
                        model.last_fund = atom_getfloat(&probe.received[0].atoms[0]);
                    }
                }
                check_attributes();
            } else if (name == "grid" || name == "freqmin" || name == "freqmax" ||
                       name == "harmonics" || name == "ampmin" || name == "rolloff" ||
                       name == "refine" || name == "candidates") {
                model.set(name, m.atoms);
                trail.check(probe.console.empty() && probe.received.empty(),
                            "a setting sent or posted something");
                check_attributes();
            } else {
                std::string want = reliability::console_cut("doesn't understand \"" + name + "\"");
                trail.check(probe.received.empty(), "a refused message sent something");
                trail.check(probe.console.size() == 1 && probe.console[0].is_error &&
                                probe.console[0].text == want,
                            "console is not the error " + want);
            }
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
    HostProbe &probe = HostProbe::get();
    t_object *box = probe.make("vok.fund", {});
    if (!box) {
        std::fprintf(stderr, "vok.fund cannot be loaded\n%s", probe.console_text().c_str());
        std::abort();
    }
    probe.release(box);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Harness h;
    h.run(data, size);
    return 0;
}
