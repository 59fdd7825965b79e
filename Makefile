# Thin wrapper around CMake. `make run` starts the engine, `make test` runs
# every test, `make bench` prints the benchmark.
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
ARCH    ?= x86-64
RELEASE := build/release
DEBUG   := build/debug
SANITIZE := build/sanitize

.PHONY: all build run test test-sanitize perft-deep bench microbench debug clean

all: build

$(RELEASE)/CMakeCache.txt:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DARCH=$(ARCH)

build: $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

run: $(RELEASE)/CMakeCache.txt
	@cmake --build $(RELEASE) -j $(JOBS) --target korvale >/dev/null
	@exec $(RELEASE)/korvale

test: build
	cd $(RELEASE) && ctest -j $(JOBS) --output-on-failure -LE deep

test-sanitize:
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DKORVALE_SANITIZE=ON
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
	  ctest -j $(JOBS) --output-on-failure -LE deep

perft-deep: build
	cd $(RELEASE) && ctest --output-on-failure -L deep

bench: $(RELEASE)/CMakeCache.txt
	@cmake --build $(RELEASE) -j $(JOBS) --target korvale >/dev/null
	@$(RELEASE)/korvale bench </dev/null | grep -v '^info'

microbench: build
	@for b in $(RELEASE)/bench/micro_*; do [ -x "$$b" ] && "$$b"; done

debug:
	cmake -S . -B $(DEBUG) -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(DEBUG) -j $(JOBS)

clean:
	rm -rf build
