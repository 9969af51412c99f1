# The front doors: `make run` starts the program, `make test` runs the tests, a
# bare `make` builds. Each first installs what a fresh Debian 12 machine lacks
# for that work (scripts/deps takes the name of the set).

BUILD   ?= build
TYPE    ?= RelWithDebInfo
WERROR  ?= OFF
PREFIX  ?= /usr/local
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) -DDOZU_WERROR=$(WERROR) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
COMPILE = cmake -S . -B $(BUILD) $(CMAKE_FLAGS) && cmake --build $(BUILD)

.PHONY: build configure run test test-sanitize test-tsan bench demo fuzz format install clean wmcheck

build:
	bash scripts/deps build
	$(COMPILE)

configure:
	bash scripts/deps build
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

run:
	bash scripts/deps run
	$(COMPILE)
	$(BUILD)/dozu32

test:
	bash scripts/deps test
	$(COMPILE)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$$(nproc)

# Screenshots of the windows under Xvfb and openbox, on display :$(DISPLAY_NUMBER).
DISPLAY_NUMBER ?= 77
wmcheck:
	bash scripts/deps wm
	$(COMPILE)
	bash scripts/wmcheck $(BUILD) $(DISPLAY_NUMBER)

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
SAN_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
test-sanitize:
	bash scripts/deps test
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDOZU_WERROR=$(WERROR) \
	    -DCMAKE_CXX_FLAGS="$(SAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SAN_FLAGS)"
	cmake --build build-sanitize
	cd build-sanitize && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
	    UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$$(nproc)

# The tests that start threads, built with ThreadSanitizer: the start's steps
# ahead, the history's read-ahead, the report and the follow (which run them),
# the fault sweeps and the kill test that drives a writer from a thread of its
# own, and the window start. (The input safety test's thread only lets go of
# a lock; the address space it caps for the program leaves no room for the
# sanitizer's shadow memory.) Qt's own pooled threads are suppressed in
# tests/tsan.supp; any other report fails the test. The kill test starts the
# program from a process with threads, which the sanitizer allows only so.
TSAN_FLAGS = -fsanitize=thread -fno-omit-frame-pointer
TSAN_RUN = halt_on_error=1:exitcode=66:die_after_fork=0:suppressions=$(CURDIR)/tests/tsan.supp
TSAN_TESTS = test_filesteps test_readahead test_report test_follow test_faults test_livewriter test_displaystart \
    test_splashabout
test-tsan:
	bash scripts/deps test
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDOZU_WERROR=$(WERROR) \
	    -DCMAKE_CXX_FLAGS="$(TSAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(TSAN_FLAGS)" \
	    -DCMAKE_SHARED_LINKER_FLAGS="$(TSAN_FLAGS)" -DCMAKE_MODULE_LINKER_FLAGS="$(TSAN_FLAGS)"
	TSAN_OPTIONS="$(TSAN_RUN)" cmake --build build-tsan --target dozu32 dozu32-modemlog $(TSAN_TESTS)
	cd build-tsan && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="$(TSAN_RUN)" \
	    ctest --output-on-failure -j$$(nproc) -R '^($(subst $(eval) ,|,$(TSAN_TESTS)))$$'

# Fuzzing with libFuzzer: `make fuzz SECONDS=60` runs each target that long on
# a working copy of its saved corpus in build-fuzz/corpus, so new finds stay out
# of the source tree; `make fuzz KEEP=1` afterwards merges those of them that
# reach new code into tests/fuzz/corpus. A crashing input lands in
# build-fuzz/artifacts.
SECONDS ?= 30
KEEP    ?= 0
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
FUZZ_TARGETS = fuzz_scanlog fuzz_msnlogchk fuzz_lines fuzz_text
FUZZ_RUN = ASAN_OPTIONS=detect_leaks=0 build-fuzz/tests/fuzz/$$t
fuzz:
	bash scripts/deps fuzz
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DDOZU_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)"
	cmake --build build-fuzz --target $(FUZZ_TARGETS)
	mkdir -p build-fuzz/artifacts
	for t in $(FUZZ_TARGETS); do mkdir -p build-fuzz/corpus/$$t tests/fuzz/corpus/$$t; \
	    cp -R tests/fuzz/corpus/$$t/. build-fuzz/corpus/$$t/ || exit 1; \
	    $(FUZZ_RUN) -max_total_time=$(SECONDS) -max_len=65536 -print_final_stats=1 \
	        -artifact_prefix=build-fuzz/artifacts/$$t- build-fuzz/corpus/$$t || exit 1; \
	    if [ "$(KEEP)" = 1 ]; then \
	        $(FUZZ_RUN) -merge=1 -max_len=65536 -artifact_prefix=build-fuzz/artifacts/$$t- \
	            tests/fuzz/corpus/$$t build-fuzz/corpus/$$t || exit 1; fi; done

# Every tracked C++ file rewritten as .clang-format says; CI checks the same files.
format:
	bash scripts/deps format
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

# The benchmarks, optimised; each makes its own data in a temporary directory.
# Only those whose source is in the tree run, never a stale binary of the build.
bench:
	bash scripts/deps bench
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DDOZU_BENCH=ON
	cmake --build build-bench
	for s in bench/bench_*.cpp; do b=build-bench/bench/$$(basename $$s .cpp); echo; echo "# $$(basename $$b)"; \
	    QT_QPA_PLATFORM=offscreen $$b || exit 1; done
	echo; echo "# bench_startup openbox"; build-bench/bench/bench_startup openbox

# A month of made-up data in a scratch home under the build tree.
DEMO = $(abspath $(BUILD))/demo
demo:
	bash scripts/deps run
	$(COMPILE)
	rm -rf $(DEMO)
	mkdir -p $(DEMO)/config $(DEMO)/data
	XDG_CONFIG_HOME=$(DEMO)/config XDG_DATA_HOME=$(DEMO)/data $(BUILD)/tools/demolog $(DEMO)
	XDG_CONFIG_HOME=$(DEMO)/config XDG_DATA_HOME=$(DEMO)/data $(BUILD)/dozu32

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
