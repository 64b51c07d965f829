# vok.descriptors: set-up, build and the two main commands.
#   make demo   build what the demo runs, and run the demo scripts through vokhost
#   make test   check the formatting, build with AddressSanitizer +
#               UndefinedBehaviorSanitizer and warnings as errors, run CTest;
#               also the kernel tests and the golden transcripts built as the
#               Max externals are (on each vector path) and with
#               single-precision float atoms
#   make fuzz-smoke   build the fuzz harnesses with clang, run each for 30 s
#   make fuzz FUZZ_SECONDS=N   run each for N s (default 600)
#   make memcheck     the demo and the golden transcripts under valgrind memcheck
#   make oom-sweep    every golden script and example with each allocation failed in turn
#   make golden-update   rewrite the golden transcripts from what the scripts print now
#   make pd           the externals for Pure Data (build/pd/vok.descriptors/)
#   make pd-install PREFIX=DIR   installs DIR/vok.descriptors/
#   make deb          the Debian package pd-vok-descriptors (build-deb/)
#   make deken        the deken archive (build-deken/)
#   make package      the Max package vok.descriptors/ and its zip, in build/max-package/
#   make max-windows [MAX_SDK=DIR]   the externals for Max on Windows (mingw-w64)
#   make pitch-eval   vok.fund on rendered instrument notes, beside Pd's sigmund~ and fiddle~

BUILD      ?= build
TEST_BUILD ?= build-asan
# The configuration the Max externals ship in (Release: -O3 with the
# measures' -fno-math-errno, double float atoms), and the stand-in with
# single-precision atoms: make test builds what the kernel tests and the
# golden transcripts need in each and runs them there, the first once on each
# vector path of vok.dist's pass.
SHIPPED_BUILD ?= build-shipped
FLOAT32_BUILD ?= build-float32
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the build and the tests need.
DEPS = cmake make g++ pkg-config libcairo2-dev libpng-dev libgtest-dev fonts-dejavu-core \
       clang-format nlohmann-json3-dev libxml2-utils

FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_DEPS     = clang libclang-rt-dev
MEMCHECK_DEPS = valgrind
# The Windows externals and the checks against the Max SDK (make test runs them).
MAX_WINDOWS_DEPS = g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
# numpy, which reads vok.dist's CSV files back in the store file's tests.
TEST_DEPS = python3-numpy
# Wine, which make test runs the Windows externals under (tests/max).
WINE_DEPS = wine64

# Pure Data: Pd itself, its headers and its GUI, and what the Pd tests use
# (sigmund~ from puredata-extra for vok.fund's example; python3; Xvfb, xwd,
# xwininfo, xdotool and ImageMagick for the GUI test).
PD_DEPS   = puredata-core puredata-dev puredata-gui puredata-extra python3 xvfb x11-apps x11-utils xdotool imagemagick
DEB_DEPS  = debhelper dh-puredata dpkg-dev
PREFIX    ?= /usr/local/lib/pd-externals
DEB_BUILD ?= build-deb
DEKEN_BUILD ?= build-deken

.PHONY: all deps build demo test test-build shipped-build float32-build clean format format-check fuzz-deps fuzz-build \
	fuzz-smoke fuzz memcheck oom-sweep golden-update pd-deps pd pd-install deb deken package

all: build

deps:
	@sh tools/ensure-deps.sh $(DEPS)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# The demo needs the runner and the two externals only.
DEMO_TARGETS = vokhost_runner vok_dist_bundle vok_fund_bundle

demo: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)
	$(BUILD)/bin/vokhost examples/demo.vok
	$(BUILD)/bin/vokhost examples/dist.vok
	$(BUILD)/bin/vokhost examples/classify.vok
	$(BUILD)/bin/vokhost examples/fund.vok

# The Max package: help patchers, reference pages generated from the classes,
# examples, artwork, and the Windows externals when the cross-build left them
# in MAX_WINDOWS_DIR.
MAX_WINDOWS_DIR ?= build-max-windows

package: build
	@# With an SDK checkout beside the project, the Windows externals are built first.
	@if [ -n "$(MAX_SDK)" ] && [ "$(MAX_WINDOWS_DIR)" = "$(MAX_WINDOWS_BUILD)" ]; then \
		$(MAKE) max-windows; else echo "no Max SDK checkout: the package has no Windows externals"; fi
	cmake -S . -B $(BUILD) -DVOK_MAX_WINDOWS_DIR=$(abspath $(MAX_WINDOWS_DIR))
	cmake --build $(BUILD) -j $(JOBS) --target max_package

pd-deps:
	@sh tools/ensure-deps.sh $(PD_DEPS)

test-build: deps pd-deps
	@sh tools/ensure-deps.sh $(MAX_WINDOWS_DEPS) $(WINE_DEPS) $(TEST_DEPS)
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVOK_SANITIZE=ON -DVOK_WERROR=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)

shipped-build: deps
	cmake -S . -B $(SHIPPED_BUILD) -DCMAKE_BUILD_TYPE=Release -DVOK_WERROR=ON -DVOK_BUILD_PD=OFF \
		"-DVOK_TEST_VECTOR_PATHS=portable;wide"
	cmake --build $(SHIPPED_BUILD) -j $(JOBS) --target kernels_and_goldens

float32-build: deps
	cmake -S . -B $(FLOAT32_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVOK_SANITIZE=ON -DVOK_WERROR=ON \
		-DVOK_BUILD_PD=OFF -DVOK_FLOAT32_ATOMS=ON
	cmake --build $(FLOAT32_BUILD) -j $(JOBS) --target kernels_and_goldens

# The kernel tests and the golden transcripts, the only tests those builds make.
KERNELS_AND_GOLDENS = ctest -L '^(kernel|golden)$$' --output-on-failure -j $(JOBS)

test: format-check test-build shipped-build float32-build
	@# The fuzz smoke runs first, so that CTest's summary closes the output.
	@if command -v clang++ >/dev/null 2>&1; then $(MAKE) fuzz-smoke; else echo "clang++ not found: fuzz-smoke skipped"; fi
	cd $(SHIPPED_BUILD) && $(KERNELS_AND_GOLDENS)
	cd $(FLOAT32_BUILD) && $(KERNELS_AND_GOLDENS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# Fuzzing: a clang build of its own, instrumented for libFuzzer.
fuzz-deps: deps
	@sh tools/ensure-deps.sh $(FUZZ_DEPS)

fuzz-build: fuzz-deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOK_SANITIZE=ON -DVOK_BUILD_FUZZ=ON -DVOK_BUILD_TESTS=OFF \
		-DVOK_WERROR=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

fuzz-smoke: fuzz-build
	sh fuzz/run_fuzzers.sh $(FUZZ_BUILD) 30

fuzz: fuzz-build
	sh fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

memcheck: pd build
	@sh tools/ensure-deps.sh $(MEMCHECK_DEPS)
	sh tests/reliability/memcheck.sh $(BUILD)
	sh tests/pd/memcheck.sh $(BUILD)

# Pure Data.
pd: deps pd-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target pd

pd-install: pd
	cmake --install $(BUILD) --component pd --prefix $(PREFIX)

deb: deps pd-deps
	@sh tools/ensure-deps.sh $(DEB_DEPS)
	sh pd/make_deb.sh $(DEB_BUILD)

deken: pd
	sh pd/make_deken.sh $(BUILD) $(DEKEN_BUILD)

# The sources clang-format keeps in the project's style (.clang-format).
FORMAT_FILES = find host externals vokhost pd tests bench fuzz tools package \
	-name '*.[ch]' -o -name '*.cpp' -o -name '*.hpp'

format:
	$(FORMAT_FILES) | xargs clang-format -i

# Fails, naming each file and line, where a source differs from its format.
format-check: deps
	$(FORMAT_FILES) | xargs clang-format --dry-run --Werror

# Every golden script and example with each of its allocations failed in
# turn, each run forked, in a scratch folder of the test build.
OOM_SCRIPTS = $(sort $(wildcard $(CURDIR)/examples/*.vok $(CURDIR)/tests/*/golden/*.vok))

oom-sweep: test-build
	mkdir -p $(TEST_BUILD)/oom-sweep
	cd $(TEST_BUILD)/oom-sweep && ../bin/vok_oom_sweep --jobs $(JOBS) $(OOM_SCRIPTS)

# Rewrites every golden transcript from what its script prints now (see
# tests/README.md), then the single-precision build's own where its output
# differs; one test at a time, since some share a transcript. The Windows
# runs (max.wine.*) only compare: the transcripts are Linux's.
golden-update: test-build float32-build
	cd $(TEST_BUILD) && VOK_UPDATE_GOLDEN=1 ctest -R 'golden|example|^runner\.(stdin|path)$$' \
		-E '^max\.wine\.' --output-on-failure
	cd $(FLOAT32_BUILD) && VOK_UPDATE_GOLDEN=1 ctest -L '^golden$$' --output-on-failure

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(SHIPPED_BUILD) $(FLOAT32_BUILD) $(FUZZ_BUILD) $(MAX_WINDOWS_BUILD) $(DEB_BUILD) $(DEKEN_BUILD)

# make bench: a Release build of its own with the benchmarks, which runs them
# with the scipy peer and prints the table of ratios (bench/run_bench.py).
# BENCH_ARGS passes options on, e.g. BENCH_ARGS="--rounds 9 --cpu 3".
BENCH_BUILD  ?= build-bench
BENCH_PYTHON ?= /usr/bin/python3
BENCH_ARGS   ?=
BENCH_DEPS    = $(DEPS) libbenchmark-dev python3-scipy

.PHONY: bench
bench:
	@sh tools/ensure-deps.sh $(BENCH_DEPS)
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DVOK_SANITIZE=OFF \
	    -DVOK_BUILD_TESTS=OFF -DVOK_BUILD_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target vok_bench
	$(BENCH_PYTHON) bench/run_bench.py $(BENCH_BUILD) --python $(BENCH_PYTHON) $(BENCH_ARGS)

# make pitch-eval: how well vok.fund names the notes of sampled instruments,
# beside Pd's sigmund~ and fiddle~ on the same audio (bench/pitch_eval/):
# notes rendered with fluidsynth from two Debian soundfonts, the table printed
# and written to $(BUILD)/pitch-eval/table.md. An evaluation, not a test.
# PITCH_EVAL_ARGS passes options on, e.g. PITCH_EVAL_ARGS=--sweep.
PITCH_EVAL_PYTHON ?= /usr/bin/python3
PITCH_EVAL_ARGS   ?=
PITCH_EVAL_DEPS    = $(DEPS) fluidsynth timgm6mb-soundfont csound-soundfont puredata-core \
                     puredata-extra python3 python3-numpy

.PHONY: pitch-eval
pitch-eval:
	@sh tools/ensure-deps.sh $(PITCH_EVAL_DEPS)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target vokhost_runner vok_fund_bundle
	rm -rf $(BUILD)/pitch-eval && mkdir -p $(BUILD)/pitch-eval
	$(PITCH_EVAL_PYTHON) bench/pitch_eval/pitch_eval.py --vokhost $(BUILD)/bin/vokhost \
		--work $(BUILD)/pitch-eval --out $(BUILD)/pitch-eval/table.md $(PITCH_EVAL_ARGS)

# make max-windows: vok.dist.mxe64 and vok.fund.mxe64 in
# build-max-windows/externals/, cross-compiled with mingw-w64 through the Max
# SDK's own scripts (cmake/VokMaxSdk.cmake). MAX_SDK names the SDK checkout;
# without it, one beside the project: ../max-sdk-base, then
# ../shared/max-sdk-base.
MAX_SDK_SCRIPT     = script/max-pretarget.cmake
MAX_SDK           ?= $(patsubst %/$(MAX_SDK_SCRIPT),%,$(firstword \
                         $(wildcard ../max-sdk-base/$(MAX_SDK_SCRIPT) ../shared/max-sdk-base/$(MAX_SDK_SCRIPT))))
MAX_SDK_DIR        = $(abspath $(MAX_SDK))
MAX_WINDOWS_BUILD ?= build-max-windows

.PHONY: max-windows
max-windows:
	@sh tools/ensure-deps.sh cmake make $(MAX_WINDOWS_DEPS)
	@if [ -z "$(MAX_SDK)" ] || [ ! -f "$(MAX_SDK_DIR)/$(MAX_SDK_SCRIPT)" ]; then \
		echo "no Max SDK checkout: make max-windows MAX_SDK=DIR" >&2; exit 2; fi
	cmake -S . -B $(MAX_WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DVOK_MAX_SDK=$(MAX_SDK_DIR)
	cmake --build $(MAX_WINDOWS_BUILD) -j $(JOBS)
