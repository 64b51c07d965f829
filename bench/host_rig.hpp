// What the benchmarks need of the host, as a host program has it: the search
// path of this build's externals, a receiving class that counts what arrives
// (registered here with class_new/class_register), a source class with one
// outlet, and the console captured so that a refusal shows up as an error of
// the benchmark instead of a fast, wrong figure.
#ifndef VOK_BENCH_HOST_RIG_HPP
#define VOK_BENCH_HOST_RIG_HPP

#include "host_api.h"
#include "host_embed.hpp"
#include "host_testing.h"

#include <string>
#include <vector>

namespace vok_bench {

// A box that counts the messages and atoms reaching its left inlet and keeps
// the first atom and the size of the last message.
struct t_bench_counter {
    t_object ob;
    long messages;
    long atoms;
    long last_count;
    t_atom first; // first atom of the last message (an int or float message: its number)
};

// A box with one outlet and no behaviour of its own: the benchmarks send from
// its outlet.
struct t_bench_source {
    t_object ob;
    t_outlet *out;
};

// Installs the search path and console capture and registers the two classes;
// safe to call more than once.
void rig_setup();

t_bench_counter *new_counter();
t_bench_source *new_source();
void reset(t_bench_counter *c);

// Makes a box from message text ("@mode cosine @quiet 1"), null when the host
// makes none.
t_object *new_box_from_text(const std::string &classname, const std::string &args);

// Delivers message text ("mode cosine") to inlet 0 of a box.
void deliver_text(t_object *box, const std::string &text);

// The first console error since the last call, with the number of further
// ones; empty when there were none. vok.dist's note that its store has grown
// past what one message lists is not counted.
std::string take_console_errors();

// Live bytes and blocks of the host's memory now.
t_host_memory_stats memory_now();

} // namespace vok_bench

#endif
