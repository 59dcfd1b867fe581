# Entry points on a fresh machine: `make demo` and `make test` do all the set-up themselves.
JOBS ?= $(shell nproc)

.PHONY: all deps release test demo bench fuzz fuzz-run fault-sweep clean

all: release

deps:
	./scripts/install-deps

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

test: deps
	cmake --preset test
	cmake --build --preset test -j $(JOBS)
	ctest --preset test -j $(JOBS)

demo: release
	./scripts/run-demo build/release

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers

# Every fuzz target at once for FUZZ_SECONDS (default 60); prints a table per target.
fuzz-run: fuzz
	./scripts/fuzz-run $(or $(FUZZ_SECONDS),60) build/fuzz

# Every host call of the demo, the example packages and the broad list failing in turn,
# with the sanitizer build's zamhost and plug-in; prints the table (bench/README.md).
fault-sweep: deps
	cmake --preset test
	cmake --build --preset test -j $(JOBS)
	./scripts/fault-sweep --build build/test $(FAULT_SWEEP_ARGS)

clean:
	rm -rf build
