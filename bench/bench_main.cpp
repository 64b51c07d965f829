// vok_bench: the benchmarks, run as Google Benchmark runs them. With the
// single argument --vok_write_data it writes the corpora for the peer into
// the build's bench-data folder instead, and prints that folder; with
// --vok_units it prints which vector units the measures run on. With
// --vok_fail_on_error the exit status is 1 when any benchmark reported an
// error (a refusal, or a result that differs from the limit's): the smoke
// test runs it so.
#include "bench_suite.hpp"
#include "corpus_data.hpp"
#include "host_rig.hpp"
#include "limit_kernels.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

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

namespace {
Units units_in_use = Units::wide;
}

Units bench_units() {
    return units_in_use;
}

} // namespace vok_bench

namespace {

// The console reporter, noting whether any run reported an error.
class ErrorNotingReporter : public benchmark::ConsoleReporter {
  public:
    ErrorNotingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) {
            failed = failed || r.error_occurred;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    bool failed = false;
};

} // namespace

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
    bool fail_on_error = false, print_units = false;
    for (int i = 1; i < argc;) {
        const bool units = std::strcmp(argv[i], "--vok_units") == 0 && i + 1 < argc;
        if (units && std::strcmp(argv[i + 1], "portable") == 0) {
            // Before the externals are loaded: vok.dist chooses its path then.
            setenv("VOK_DIST_VECTOR_PATH", "portable", 1);
            vok_bench::units_in_use = vok_bench::Units::portable;
        }
        const int taken = units ? 2
                          : std::strcmp(argv[i], "--vok_fail_on_error") == 0 ||
                                  std::strcmp(argv[i], "--vok_print_units") == 0
                              ? 1
                              : 0;
        if (taken == 0) {
            ++i;
            continue;
        }
        fail_on_error = fail_on_error || std::strcmp(argv[i], "--vok_fail_on_error") == 0;
        print_units = print_units || std::strcmp(argv[i], "--vok_print_units") == 0;
        for (int j = i; j + taken <= argc; ++j) {
            argv[j] = argv[j + taken];
        }
        argc -= taken;
    }
    if (print_units) {
        const bool wide =
            vok_bench::bench_units() == vok_bench::Units::wide && vok_bench::wide_units_here();
        std::printf("%s\n", wide ? "wide (AVX2 and FMA)" : "portable");
        return 0;
    }
    vok_bench::rig_setup();
    vok_bench::register_dist_benchmarks();
    vok_bench::register_nearest_benchmarks();
    vok_bench::register_fund_benchmarks();
    vok_bench::register_host_benchmarks();
    vok_bench::register_patcher_benchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Only the smoke test needs the noting reporter; otherwise the reporter
    // is the one --benchmark_format asks for.
    if (!fail_on_error) {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    ErrorNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed ? 1 : 0;
}
