// How a harness reports a broken invariant: the message sequence so far and
// what was seen, then abort, which libFuzzer keeps as a crash input.
#ifndef FUZZ_REPORT_HPP
#define FUZZ_REPORT_HPP

#include "host_probe.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

class Trail {
  public:
    void add(const std::string &step) {
        if (steps_.size() < 200) {
            steps_.push_back(step);
        }
    }
    void clear() { steps_.clear(); }

    [[noreturn]] void fail(const std::string &what) const {
        reliability::HostProbe &p = reliability::HostProbe::get();
        std::fprintf(stderr, "\n==== invariant broken: %s\n---- messages:\n", cut(what).c_str());
        for (const std::string &s : steps_) {
            std::fprintf(stderr, "  %s\n", cut(s).c_str());
        }
        std::fprintf(stderr, "---- received by the last step:\n");
        for (const reliability::Received &r : p.received) {
            std::fprintf(stderr, "  %s\n", cut(reliability::received_text(r)).c_str());
        }
        std::fprintf(stderr, "---- console of the last step:\n");
        for (const reliability::ConsoleLine &l : p.console) {
            std::fprintf(stderr, "  %s%s\n", l.is_error ? "error: " : "", cut(l.text).c_str());
        }
        std::abort();
    }

    // Long texts (a 40000-byte symbol) are shown by their start and length.
    static std::string cut(const std::string &s) {
        if (s.size() <= 400) {
            return s;
        }
        return s.substr(0, 400) + "...(" + std::to_string(s.size()) + " bytes)";
    }

    // With VOK_FUZZ_TRACE set, each input's messages are printed as run.
    void print_if_traced() const {
        if (std::getenv("VOK_FUZZ_TRACE")) {
            for (const std::string &s : steps_) {
                std::fprintf(stderr, "  %s\n", s.c_str());
            }
            std::fprintf(stderr, "----\n");
        }
    }

    void check(bool ok, const std::string &what) const {
        if (!ok) {
            fail(what);
        }
    }

  private:
    std::vector<std::string> steps_;
};

inline std::string message_text(long inlet, t_symbol *selector, const std::vector<t_atom> &atoms) {
    t_atom sel;
    atom_setsym(&sel, selector);
    return "inlet " + std::to_string(inlet) + ": " + reliability::atom_text(sel) + " " +
           reliability::atoms_text(atoms, 12);
}

} // namespace fuzz

#endif
