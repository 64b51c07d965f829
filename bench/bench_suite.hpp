// The benchmarks of the suite, registered by name so that the report can
// pair each message path with its limit:
//   dist_path/MODE/N/D, dist_limit/MODE/N/D   matching one input
//   dist_stream/MODE/N/D                      reading the bytes it reads
//   dist_store/N/D                            storing, then replacing by key
//   dist_memory/N/D                           bytes per record (counters)
//   fund_path/PAIRS, fund_alone/PAIRS         one estimation
//   host_gimme/ATOMS, host_hop/ATOMS          dispatch and one cord
//   dist_pass/MODE/N/D                        vok.dist's pass alone, sending nothing
//   dist_k10/MODE/N/D, dist_radius/MODE/N/D   the closest 10, a radius
//   patcher_cords/N, patcher_inlets/N         vokhost loading a patcher
#ifndef VOK_BENCH_SUITE_HPP
#define VOK_BENCH_SUITE_HPP

#include "limit_kernels.hpp"

#include <utility>
#include <vector>

namespace vok_bench {

// Corpus sizes of the matching benchmarks and of the peer.
const std::vector<long> &corpus_counts();
const std::vector<int> &corpus_dims();
std::vector<std::pair<long, int>> corpus_sizes();

// The vector units that vok.dist and the limit run on in this process
// (--vok_units portable turns the wider ones off for both).
Units bench_units();

// vok.dist's modes by name, in the order of their numbers, and the
// Minkowsky order they run at (the order the peer is timed at).
extern const char *const dist_mode_names[5];
constexpr int dist_minkowsky_order = 3;

void register_dist_benchmarks();
void register_nearest_benchmarks();
void register_fund_benchmarks();
void register_host_benchmarks();
void register_patcher_benchmarks();

} // namespace vok_bench

#endif
