// vok_bench: the benchmarks, run as Google Benchmark runs them. With the
// single argument --vok_write_data it writes the corpora for the peer into
// the build's bench-data folder instead, and prints that folder.
#include "bench_suite.hpp"
#include "corpus_data.hpp"
#include "host_rig.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#ifndef VOK_BENCH_DATA_DIR
#error "VOK_BENCH_DATA_DIR must name the folder for the peer's corpora"
#endif

namespace vok_bench {

const std::vector<long> &corpus_counts() {
    static const std::vector<long> counts{1000, 10000, 100000};
    return counts;
}

const std::vector<int> &corpus_dims() {
    static const std::vector<int> dims{8, 32};
    return dims;
}

std::vector<std::pair<long, int>> corpus_sizes() {
    std::vector<std::pair<long, int>> sizes;
    for (long n : corpus_counts()) {
        for (int d : corpus_dims()) {
            sizes.emplace_back(n, d);
        }
    }
    return sizes;
}

} // namespace vok_bench

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "--vok_write_data") == 0) {
        if (!vok_bench::write_corpus_files(VOK_BENCH_DATA_DIR, vok_bench::corpus_sizes())) {
            std::fprintf(stderr, "vok_bench: cannot write the corpora into %s\n",
                         VOK_BENCH_DATA_DIR);
            return 1;
        }
        std::printf("%s\n", VOK_BENCH_DATA_DIR);
        return 0;
    }
    vok_bench::rig_setup();
    vok_bench::register_dist_benchmarks();
    vok_bench::register_fund_benchmarks();
    vok_bench::register_host_benchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
