# The front doors: `make run` starts the program, `make test` runs the tests.
# Both install what a fresh Debian 12 machine lacks first.

BUILD   ?= build
TYPE    ?= RelWithDebInfo
WERROR  ?= OFF
PREFIX  ?= /usr/local
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) -DDOZU_WERROR=$(WERROR) -DCMAKE_INSTALL_PREFIX=$(PREFIX)

.PHONY: deps configure build run test test-sanitize bench demo fuzz install clean

deps:
	bash scripts/deps

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

run: build
	$(BUILD)/dozu32

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$$(nproc)

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
SAN_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
test-sanitize: deps
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDOZU_WERROR=$(WERROR) \
	    -DCMAKE_CXX_FLAGS="$(SAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SAN_FLAGS)"
	cmake --build build-sanitize
	cd build-sanitize && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
	    UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$$(nproc)

# Fuzzing with libFuzzer: `make fuzz SECONDS=60` runs each target that long on
# its saved corpus (new finds are added to it).
SECONDS ?= 30
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
FUZZ_TARGETS = fuzz_scanlog fuzz_msnlogchk fuzz_lines fuzz_text
fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DDOZU_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)"
	cmake --build build-fuzz --target $(FUZZ_TARGETS)
	for t in $(FUZZ_TARGETS); do mkdir -p tests/fuzz/corpus/$$t; \
	    ASAN_OPTIONS=detect_leaks=0 build-fuzz/tests/fuzz/$$t -max_total_time=$(SECONDS) -max_len=65536 \
	    -print_final_stats=1 tests/fuzz/corpus/$$t || exit 1; done

# The benchmarks, optimised; each makes its own data in a temporary directory.
bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build build-bench
	for b in build-bench/bench/bench_*; do [ -f $$b ] && [ -x $$b ] || continue; echo; echo "# $$(basename $$b)"; QT_QPA_PLATFORM=offscreen $$b || exit 1; done

# A month of made-up data in a scratch home under the build tree.
DEMO = $(abspath $(BUILD))/demo
demo: build
	rm -rf $(DEMO)
	mkdir -p $(DEMO)/config $(DEMO)/data
	XDG_CONFIG_HOME=$(DEMO)/config XDG_DATA_HOME=$(DEMO)/data $(BUILD)/tools/demolog $(DEMO)
	XDG_CONFIG_HOME=$(DEMO)/config XDG_DATA_HOME=$(DEMO)/data $(BUILD)/dozu32

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
