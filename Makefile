# Top-level entry points; CMake does the real work.
BUILD_DIR    ?= build
SAN_DIR      ?= build-sanitize
FUZZ_DIR     ?= build-fuzz
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS  ?=

.PHONY: all deps build run test bench clean test-sanitize install fuzz screenshots

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Flags go in ARGS, e.g. make run ARGS="--lan-host" or make run ARGS="--online-join K7QX2M".
run: build
	$(BUILD_DIR)/bin/dotjump $(ARGS)

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Every committed picture in docs/screenshots/, each from its script: the boards, the menus and
# dialogs, network play's screens.
screenshots: build
	@scripts/make-screenshots
	@scripts/make-menu-screenshots
	@scripts/make-net-screenshots

bench: build
	$(BUILD_DIR)/bin/dotjump-bench

test-sanitize: deps
	@cmake -S . -B $(SAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DDOTJUMP_SANITIZE=ON -DDOTJUMP_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SAN_DIR) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(SAN_DIR) --output-on-failure -j $(JOBS)

# libFuzzer targets of fuzz/, built with clang, each run for FUZZ_SECONDS (default 60) by scripts/run-fuzz.
fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DDOTJUMP_FUZZ=ON -DDOTJUMP_TESTS=OFF -DDOTJUMP_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)
	@FUZZ_DIR=$(FUZZ_DIR) scripts/run-fuzz

PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD_DIR) $(SAN_DIR) $(FUZZ_DIR)
