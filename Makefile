# Thin wrapper around CMake. `make run` starts the engine, `make test` runs
# every test, `make bench` prints the benchmark.
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
ARCH    ?= x86-64
# the portable build lives in build/release, others beside it
ifeq ($(ARCH),x86-64)
RELEASE := build/release
else
RELEASE := build/release-$(ARCH)
endif
PGO     := build/pgo
DEBUG   := build/debug
SANITIZE := build/sanitize
WIN32_DIR ?= build/win32
WIN64_DIR ?= build/win64
FUZZ_DIR ?= build/fuzz
FUZZ_SECONDS ?= 60
# ON turns compiler warnings into errors (CI); users' builds keep them warnings
WERROR  ?= OFF
CLANG_FORMAT ?= clang-format
# every C++ file of the engine, the tests, the micro-benchmarks and the tools
FORMAT_FILES = $(shell find board movegen eval search uci platform tests bench tools \
                 -name '*.cpp' -o -name '*.h' | sort)

.PHONY: all build run test test-sanitize perft-deep bench microbench debug windows windows-smoke \
	fuzz fuzz-build profile-build format format-check clean

all: build

$(RELEASE)/CMakeCache.txt:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DARCH=$(ARCH)

build: $(RELEASE)/CMakeCache.txt
	cmake -S . -B $(RELEASE) -DKORVALE_WERROR=$(WERROR) >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

run: $(RELEASE)/CMakeCache.txt
	@cmake --build $(RELEASE) -j $(JOBS) --target korvale >/dev/null
	@exec $(RELEASE)/korvale

test: build
	cd $(RELEASE) && ctest -j $(JOBS) --output-on-failure -LE deep

test-sanitize:
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DKORVALE_SANITIZE=ON -DKORVALE_WERROR=$(WERROR)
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

# A profile-guided build trained on the bench: $(PGO)/korvale and korvale64.
profile-build:
	rm -rf $(PGO)
	cmake -S . -B $(PGO) -DCMAKE_BUILD_TYPE=Release -DARCH=$(ARCH) -DKORVALE_TESTS=OFF -DKORVALE_PGO=generate
	cmake --build $(PGO) -j $(JOBS) --target korvale korvale64
	$(PGO)/korvale bench </dev/null >/dev/null
	$(PGO)/korvale64 bench </dev/null >/dev/null
	cmake -S . -B $(PGO) -DKORVALE_PGO=use
	cmake --build $(PGO) -j $(JOBS) --target korvale korvale64
	@$(PGO)/korvale bench </dev/null | grep '^nodes'

debug:
	cmake -S . -B $(DEBUG) -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(DEBUG) -j $(JOBS)

# korvale.exe (32-bit x86, 16-byte entries) and korvale64.exe (64-bit,
# 24-byte entries), cross-compiled with Debian's mingw-w64 and linked
# statically, so they need no DLL beyond Windows' own.
windows:
	cmake -S . -B $(WIN32_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw.cmake -DMINGW_ARCH=i686 -DCMAKE_BUILD_TYPE=Release -DKORVALE_TESTS=OFF
	cmake --build $(WIN32_DIR) -j $(JOBS) --target korvale
	cmake -S . -B $(WIN64_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw.cmake -DMINGW_ARCH=x86_64 -DCMAKE_BUILD_TYPE=Release -DKORVALE_TESTS=OFF
	cmake --build $(WIN64_DIR) -j $(JOBS) --target korvale64

# Both Windows programs under wine, checked against the Linux build.
windows-smoke: windows $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS) --target korvale
	tools/wine_smoke.sh $(RELEASE)/korvale $(WIN32_DIR)/korvale.exe $(WIN64_DIR)/korvale64.exe

# The command interpreter under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer for FUZZ_SECONDS; a crash, leak, sanitizer
# report or slow input fails, and leaves its input in $(FUZZ_DIR)/.
fuzz-build:
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DKORVALE_FUZZ=ON -DKORVALE_TESTS=OFF \
	  -DKORVALE_WERROR=$(WERROR)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target command_fuzz

fuzz: fuzz-build
	mkdir -p $(FUZZ_DIR)/corpus
	$(FUZZ_DIR)/tests/fuzz/command_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	  -max_len=8192 -dict=tests/fuzz/uci.dict -artifact_prefix=$(FUZZ_DIR)/ -print_final_stats=1 \
	  $(FUZZ_DIR)/corpus tests/fuzz/corpus

# The house layout (.clang-format) on every C++ file, and the check CI runs.
format:
	@$(CLANG_FORMAT) -i $(FORMAT_FILES)

format-check:
	@$(CLANG_FORMAT) --dry-run -Werror $(FORMAT_FILES)

clean:
	rm -rf build
