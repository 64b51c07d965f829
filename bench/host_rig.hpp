// What the benchmarks need of the host, as a host program has it: the search
// path of this build's externals, a box that counts what arrives, a box with
// one outlet to send from, and the console captured so that a refusal shows
// up as an error of the benchmark instead of a fast, wrong figure.
#ifndef VOK_BENCH_HOST_RIG_HPP
#define VOK_BENCH_HOST_RIG_HPP

#include "host_api.h"
#include "host_embed.hpp"
#include "outlet_recorder.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace vok_bench {

struct CorpusData;

// The benchmarks' sink is the tests' one recorder, quiet: it counts the
// messages and atoms reaching it and keeps the first atom and the size of
// the last message (outlet_recorder.hpp). Its outs[0] is the source the
// benchmarks send from.
using t_bench_counter = support::t_recorder;
using t_bench_source = support::t_recorder;

// Installs the search path and console capture; safe to call more than once.
void rig_setup();

t_bench_counter *new_counter();
t_bench_source *new_source();
void reset(t_bench_counter *c);

// Fills a vok.dist box through its right inlet with the first n rows of a
// corpus of d values, under the int keys 0 to n - 1.
void fill_dist_box(t_object *box, const CorpusData &c, long n, int d);

// A vok.dist box holding the first n rows of the corpus of d values
// (fill_dist_box), its key and value outlets corded to counters, and the
// corpus's query as atoms; error says why when the boxes cannot be made.
struct DistRig {
    t_object *box = nullptr;
    t_bench_counter *keys = nullptr;
    t_bench_counter *values = nullptr;
    std::vector<t_atom> query;
    std::string error;
};
std::unique_ptr<DistRig> make_dist_rig(long n, int d);

// Times one input at the left inlet of a box of a store of n records, again
// and again, once fault (what a check of one input found wrong) is empty;
// else the benchmark is skipped with it. values_out: how many values one
// input sends.
void time_inputs(benchmark::State &state, t_object *box, const std::vector<t_atom> &query, long n,
                 const std::string &fault, long values_out);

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
