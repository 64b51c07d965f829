# vok.descriptors: set-up, build and the two main commands.
#   make demo   build and run the demo script through vokhost
#   make test   build with AddressSanitizer + UndefinedBehaviorSanitizer, run CTest

BUILD      ?= build
TEST_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the build and the tests need.
DEPS = cmake make g++ pkg-config libcairo2-dev libpng-dev libgtest-dev fonts-dejavu-core

.PHONY: all deps build demo test clean format

all: build

deps:
	@sh tools/ensure-deps.sh $(DEPS)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	$(BUILD)/bin/vokhost examples/demo.vok

test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVOK_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

format:
	find host frame dist fund tests bench fuzz -name '*.[ch]' -o -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(TEST_BUILD)
