# Thin wrapper around CMake. `make run` starts the engine, `make test` runs
# every test, `make bench` prints the benchmark; `make dev-test` is the
# quick loop of development.
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
# empty: the processor's portable build (x86-64 on x86); see CMakeLists.txt
ARCH    ?=
# the portable build lives in build/release, others beside it
ARCH_DIR := $(if $(filter-out x86-64,$(ARCH)),-$(ARCH))
RELEASE := build/release$(ARCH_DIR)
# the same sources file by file, without the copies or link-time
# optimisation: an edit recompiles a file or two and relinks
DEV     := build/dev$(ARCH_DIR)
PGO     := build/pgo
DEBUG   := build/debug
SANITIZE := build/sanitize
TSAN    := build/tsan
# a report ends the program at once, so the test that drove it fails
TSAN_OPTIONS_ALL := halt_on_error=1:allocator_may_return_null=1
WIN32_DIR ?= build/win32
WIN64_DIR ?= build/win64
FUZZ_DIR ?= build/fuzz
FUZZ_SECONDS ?= 60
# ON turns compiler warnings into errors (CI); users' builds keep them warnings
WERROR  ?= OFF
CLANG_FORMAT ?= clang-format
# every C++ file of the engine, the tests, the micro-benchmarks and the tools
FORMAT_FILES = $(shell find board movegen eval search uci platform tests bench tools wasm \
                 -name '*.cpp' -o -name '*.h' | sort)

MATCH   := tools/match
# cross builds: TRIPLE names the target, EMULATOR (words separated by
# semicolons) overrides the qemu user-mode emulation that runs its programs
TRIPLE  ?=
EMULATOR ?=
CROSS_DIR ?= build/cross-$(TRIPLE)
GTEST_SOURCE ?= /usr/src/googletest
# GoogleTest built from its sources where they are installed, for builds
# that have no GoogleTest of their own for the target
GTEST_FROM_SOURCE := $(if $(wildcard $(GTEST_SOURCE)/CMakeLists.txt),-DKORVALE_GTEST_SOURCE=$(GTEST_SOURCE))

# Fails, saying why, when the build directory $(1) has no tests: they are
# off where GoogleTest is missing. Looks once more first, in case it has
# been installed since the directory was configured.
require_tests = [ -f $(1)/tests/CTestTestfile.cmake ] || cmake $(1) >/dev/null; \
	[ -f $(1)/tests/CTestTestfile.cmake ] || { echo "make: the tests need GoogleTest (Debian: apt-get install \
	libgtest-dev), and $(1) has none: see its configure messages" >&2; exit 1; }

.PHONY: all build run test dev dev-test test-sanitize test-tsan perft-deep bench microbench debug windows windows-smoke \
	fuzz fuzz-build profile-build cross cross-test games wasm test-wasm web test-web serve-web format format-check clean

all: build

# ARCH=i686 on a 64-bit x86 host is a 32-bit build: GoogleTest from its
# sources, as the installed one is 64-bit
ARCH_ARGS := -DARCH=$(ARCH) $(if $(filter i686,$(ARCH)),$(GTEST_FROM_SOURCE))
$(RELEASE)/CMakeCache.txt:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release $(ARCH_ARGS)

$(DEV)/CMakeCache.txt:
	cmake -S . -B $(DEV) -DCMAKE_BUILD_TYPE=Release $(ARCH_ARGS) -DKORVALE_COPIES=OFF -DKORVALE_LTO=OFF

build: $(RELEASE)/CMakeCache.txt
	cmake -S . -B $(RELEASE) -DKORVALE_WERROR=$(WERROR) >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

run: $(RELEASE)/CMakeCache.txt
	@cmake --build $(RELEASE) -j $(JOBS) --target korvale >/dev/null
	@exec $(RELEASE)/korvale

test: $(RELEASE)/CMakeCache.txt
	cmake -S . -B $(RELEASE) -DKORVALE_WERROR=$(WERROR) >/dev/null
	@$(call require_tests,$(RELEASE))
	cmake --build $(RELEASE) -j $(JOBS)
	cd $(RELEASE) && ctest -j $(JOBS) --output-on-failure -LE deep

test-sanitize:
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DKORVALE_SANITIZE=ON -DKORVALE_WERROR=$(WERROR)
	@$(call require_tests,$(SANITIZE))
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
	  ctest -j $(JOBS) --output-on-failure -LE deep

# ThreadSanitizer on what runs several threads: the threaded tests (the
# table's, the multi-threaded searches', the protocol's Threads tests) and a
# short session of multi-threaded searches; any report fails.
test-tsan:
	cmake -S . -B $(TSAN) -DCMAKE_BUILD_TYPE=Debug -DKORVALE_TSAN=ON -DKORVALE_WERROR=$(WERROR)
	@$(call require_tests,$(TSAN))
	cmake --build $(TSAN) -j $(JOBS) --target korvale korvale64 unit_tests tt_tests_16 tt_tests_24 protocol_tests
	cd $(TSAN) && TSAN_OPTIONS=$(TSAN_OPTIONS_ALL) ctest -j $(JOBS) --output-on-failure \
	  -R '^(ThreadsTest|ThreadedSearch|TransTableTest)\.'
	TSAN_OPTIONS=$(TSAN_OPTIONS_ALL) tools/threads_search.sh $(TSAN)/korvale 4

# The development programs in $(DEV), and with dev-test every test
# against them.
dev: $(DEV)/CMakeCache.txt
	@cmake -S . -B $(DEV) -DKORVALE_WERROR=$(WERROR) >/dev/null
	@cmake --build $(DEV) -j $(JOBS)

dev-test: dev
	@$(call require_tests,$(DEV))
	@cd $(DEV) && ctest -j $(JOBS) --output-on-failure -LE deep

perft-deep: $(RELEASE)/CMakeCache.txt
	@$(call require_tests,$(RELEASE))
	cmake --build $(RELEASE) -j $(JOBS)
	cd $(RELEASE) && ctest --output-on-failure -L deep

bench: $(RELEASE)/CMakeCache.txt
	@cmake --build $(RELEASE) -j $(JOBS) --target korvale >/dev/null
	@$(RELEASE)/korvale bench </dev/null | grep -v '^info'

microbench: build
	@for b in $(RELEASE)/bench/micro_*; do [ -x "$$b" ] && "$$b"; done

# A profile-guided build trained on the bench and perft: $(PGO)/korvale and
# korvale64. Where the release build carries the engine's copies (x86-64
# Linux, ARCH empty) each copy trains itself at build time; elsewhere the
# programs are built instrumented, run, and built again.
TRAINING_INPUT := cmake/copies/training.txt
COPIES_HERE := $(and $(filter Linux,$(shell uname -s)),$(filter x86_64,$(shell uname -m)),$(if $(filter-out x86-64,$(ARCH)),,yes))
profile-build:
	rm -rf $(PGO)
ifneq ($(COPIES_HERE),)
	cmake -S . -B $(PGO) -DCMAKE_BUILD_TYPE=Release -DKORVALE_TESTS=OFF -DKORVALE_TRAINING=ON
	cmake --build $(PGO) -j $(JOBS) --target korvale korvale64
else
	cmake -S . -B $(PGO) -DCMAKE_BUILD_TYPE=Release -DARCH=$(ARCH) -DKORVALE_TESTS=OFF -DKORVALE_PGO=generate
	cmake --build $(PGO) -j $(JOBS) --target korvale korvale64
	$(PGO)/korvale bench <$(TRAINING_INPUT) >/dev/null
	$(PGO)/korvale64 bench <$(TRAINING_INPUT) >/dev/null
	cmake -S . -B $(PGO) -DKORVALE_PGO=use
	cmake --build $(PGO) -j $(JOBS) --target korvale korvale64
endif
	tools/bench_check.sh $(PGO)/korvale $(PGO)/korvale64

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

# Both programs for another Linux processor with Debian's cross compiler
# g++-TRIPLE, in build/cross-TRIPLE: `make cross TRIPLE=aarch64-linux-gnu`.
# Their tests too, run under qemu: `make cross-test TRIPLE=...`. LTO=OFF
# leaves out link-time optimisation, which saves time and changes no result.
cross:
	@[ -n "$(TRIPLE)" ] || { echo "make cross: name the target, e.g. TRIPLE=aarch64-linux-gnu" >&2; exit 1; }
	cmake -S . -B $(CROSS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake -DCROSS_TRIPLE=$(TRIPLE) \
	  -DCMAKE_BUILD_TYPE=Release -DARCH=$(ARCH) $(GTEST_FROM_SOURCE) $(if $(LTO),-DKORVALE_LTO=$(LTO)) \
	  $(if $(EMULATOR),"-DCROSS_EMULATOR=$(EMULATOR)")
	cmake --build $(CROSS_DIR) -j $(JOBS) --target korvale korvale64

cross-test: cross
	@$(call require_tests,$(CROSS_DIR))
	cmake --build $(CROSS_DIR) -j $(JOBS)
	cd $(CROSS_DIR) && ctest -j $(JOBS) --output-on-failure -LE deep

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

# Whole games under the clock between the builds (the pairings in
# $(MATCH)/pairings.js), refereed by an independent rules library from npm,
# after the runner's own tests. Needs Node 18 or newer and npm.
games: $(RELEASE)/CMakeCache.txt $(MATCH)/node_modules/.package-lock.json
	cmake --build $(RELEASE) -j $(JOBS) --target korvale korvale64
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DKORVALE_SANITIZE=ON
	cmake --build $(SANITIZE) -j $(JOBS) --target korvale
	cmake -S . -B $(TSAN) -DCMAKE_BUILD_TYPE=Debug -DKORVALE_TSAN=ON
	cmake --build $(TSAN) -j $(JOBS) --target korvale
	cd $(MATCH) && node --test --test-reporter=spec test/match.test.js
	RELEASE=$(RELEASE) SANITIZE=$(SANITIZE) TSAN=$(TSAN) node $(MATCH)/match.js

# a dependency declares Node 22 but runs on 18 and 20; --loglevel=error
# keeps npm's warning about that out of the log
$(MATCH)/node_modules/.package-lock.json: $(MATCH)/package-lock.json
	cd $(MATCH) && npm ci --no-audit --no-fund --loglevel=error

# The engine as WebAssembly (wasm/README.md) with Debian's emscripten:
# build/wasm/korvale.js, korvale64.js and the threaded korvale-mt.js with
# their .wasm files, and the npm package folder build/wasm/package. emcc's
# JavaScript passes need Debian's node-acorn, where a Node from elsewhere
# does not look.
WASM    := build/wasm
WASM_ENV := NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
wasm:
	$(WASM_ENV) cmake -S . -B $(WASM) -DCMAKE_TOOLCHAIN_FILE=cmake/wasm.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DKORVALE_TESTS=OFF -DKORVALE_WERROR=$(WERROR)
	$(WASM_ENV) cmake --build $(WASM) -j $(JOBS)

# The wasm build under Node (wasm/test): the bench listings, perft, the
# native programs' text for a session, the commands served during a search;
# then the protocol tests against it (tools/wasm_protocol.sh) and games
# under the clock against the native program, the threaded module pondering
test-wasm: wasm $(RELEASE)/CMakeCache.txt $(MATCH)/node_modules/.package-lock.json
	cmake --build $(RELEASE) -j $(JOBS) --target korvale korvale64
	KORVALE_WASM_DIR=$(WASM) KORVALE_NATIVE_DIR=$(RELEASE) node --test wasm/test/
	JOBS=$(JOBS) tools/wasm_protocol.sh $(WASM)
	node $(MATCH)/match.js --games 4 --tc 1+0.01 --name1 wasm --name2 native "node $(WASM)/korvale.js" $(RELEASE)/korvale
	node $(MATCH)/match.js --games 2 --tc 1+0.01 --option1 Threads=2 --ponder1 --name1 wasm-mt --name2 native \
	  "node $(WASM)/korvale-mt.js" $(RELEASE)/korvale

# The page (web/) with the engine and the rules library, in build/web: a
# static site for any server, which needs no network. serve-web serves it
# on http://127.0.0.1:$(PORT)/ with Python's own server, with the headers
# that give the page shared memory, for the engine's threads.
WEB     := build/web
PORT    ?= 8000
web: wasm web/node_modules/.package-lock.json
	rm -rf $(WEB) && mkdir -p $(WEB)/vendor
	cp web/index.html web/style.css web/app.js web/board.js web/engine.js $(WASM)/korvale.js $(WASM)/korvale.wasm \
	  $(WASM)/korvale-mt.js $(WASM)/korvale-mt.wasm $(WASM)/korvale-mt.worker.js $(WEB)/
	cp -r web/node_modules/chessops/dist/esm $(WEB)/vendor/chessops
	cp web/node_modules/chessops/LICENSE.txt $(WEB)/vendor/chessops/
	cp -r web/node_modules/@badrap/result/dist/mjs $(WEB)/vendor/result

# The page in headless Chromium (web/test): the protocol in a browser
# worker, a game of twenty moves, the analysis view and its screenshot
# (build/web-test/analysis.png)
test-web: web
	node --test web/test/

serve-web: web
	python3 tools/serve_web.py $(WEB) $(PORT)

web/node_modules/.package-lock.json: web/package-lock.json
	cd web && npm ci --no-audit --no-fund --loglevel=error

# The house layout (.clang-format) on every C++ file, and the check CI runs.
format:
	@$(CLANG_FORMAT) -i $(FORMAT_FILES)

format-check:
	@$(CLANG_FORMAT) --dry-run -Werror $(FORMAT_FILES)

clean:
	rm -rf build
