// What the host tests share beyond tests/support: method casts, atoms made
// short, and class names that never clash (classes live for the whole
// process).
#ifndef HOST_TEST_SUPPORT_HPP
#define HOST_TEST_SUPPORT_HPP

#include "allocation_fault.hpp"
#include "atom_text.hpp"
#include "outlet_recorder.hpp"

#include "host_api.h"
#include "host_embed.hpp"
#include "host_testing.h"

#include <string>
#include <vector>

namespace hosttest {

using support::atom_text;
using support::atoms_text;
using support::Console;
using support::live_blocks;
using support::outlet_at;
using support::recorder_class;
using support::t_recorder;
using Line = support::ConsoleLine;

template <class F>
method M(F f) {
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(f));
}

inline t_atom L(t_atom_long v) {
    return support::long_atom(v);
}
inline t_atom F(double v) {
    return support::float_atom(v);
}
inline t_atom S(const char *s) {
    return support::sym_atom(s);
}

std::string unique_name(const std::string &base);

inline long live_bytes() {
    t_host_memory_stats s{};
    host_memory_stats(&s);
    return s.live_bytes;
}

// What reached the recorders, "TAG@INLET:SELECTOR ATOMS", in order.
extern std::vector<std::string> &arrivals;

inline t_recorder *new_recorder(long inlets, long outlets, const char *tag = nullptr) {
    return support::recorder_new(inlets, outlets, tag);
}

} // namespace hosttest

#endif
