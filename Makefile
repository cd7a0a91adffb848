# The README's commands. Each does its own set-up on a fresh Debian 12 machine:
# missing packages, configure, build; later runs rebuild only what changed.
.PHONY: all deps build run test test-asan screenshots fuzz bench clean

all: build

deps:
	@tools/install-deps.sh

build/build.ninja: | deps
	cmake --preset default

build: deps build/build.ninja
	cmake --build build

# The game alone: a first start need not wait for every test to build.
run: deps build/build.ninja
	cmake --build build --target nuriwheel
	build/bin/nuriwheel

test: build
	ctest --test-dir build --output-on-failure -j4

build-asan/build.ninja: | deps
	cmake --preset asan

test-asan: deps build-asan/build.ninja
	cmake --build build-asan
	ctest --preset asan

screenshots: build
	cmake --build build --target nuriwheel-screenshots
	NW_SHOTS_DIR=$(CURDIR)/build/screenshots QT_QPA_PLATFORM=offscreen build/bin/nuriwheel-screenshots

bench: build
	build/bin/nuriwheel-bench-core --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	build/bin/nuriwheel-bench-saving --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	build/bin/nuriwheel-bench-ui --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	build/bin/nuriwheel-bench-map --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	build/bin/nuriwheel-bench-process build/bin/nuriwheel-first-frame build/bin/bare-first-frame \
	  build/bin/nuriwheel-sim build/bin/nuriwheel-cpu-share

FUZZ_SECONDS ?= 60

build-fuzz/build.ninja: | deps
	cmake --preset fuzz

fuzz: deps build-fuzz/build.ninja
	cmake --build build-fuzz --target fuzz-read-company fuzz-load-game fuzz-parse-update
	tools/run-fuzz.sh $(FUZZ_SECONDS)

clean:
	rm -rf build build-asan build-fuzz
