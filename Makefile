# Two commands do everything on a fresh Debian machine:
#   make run    installs what is missing, builds and starts Velkaro (under Wine)
#   make test   installs what is missing, builds everything and runs every test headless
#   make dist   installs what is missing, builds the program and writes the release files to dist/
#   make dist-check   checks that a second build of the release gives the same bytes

JOBS ?= $(shell nproc)
BUILD := build
MAKEFLAGS += --no-print-directory
# New build folders use Ninja; a folder configured before keeps the generator it was made with.
generator = $(if $(wildcard $(1)/CMakeCache.txt),,-G Ninja)

.PHONY: all deps build native win win-configure run test dist dist-check bench fuzz clean

all: build

deps:
	@tools/install-deps.sh

native: deps
	@cmake -S . -B $(BUILD)/native $(call generator,$(BUILD)/native) -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(BUILD)/native -j $(JOBS)

win-configure: deps
	@cmake -S . -B $(BUILD)/win $(call generator,$(BUILD)/win) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null

win: win-configure
	@cmake --build $(BUILD)/win -j $(JOBS)

build: native win
	@printf 'subdirs("native")\nsubdirs("win")\n' > $(BUILD)/CTestTestfile.cmake

run: win-configure
	@cmake --build $(BUILD)/win -j $(JOBS) --target Velkaro
	@tools/run.sh

test: build
	@tools/session.sh $(BUILD)/wineprefix-test ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@if command -v makensis >/dev/null; then $(MAKE) dist-check; fi

# The release files: the installer, the portable zip, the program's debugging information, the
# checksums and the winget manifest, made in the Windows build (which the tests use too) and
# copied to dist/. Their time stamps are the commit's time, so the same commit gives the same
# bytes. SIGN_CERT and SIGN_KEY (or SIGN_PKCS12) sign them; a key's password comes from the
# environment variable SIGN_PASSWORD only. RELEASE_URL is the setup's address for winget.
dist: export SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
dist: win-configure
	@$(if $(filter command line,$(origin SIGN_PASSWORD)),echo "SIGN_PASSWORD belongs in the environment and never on the command line." >&2; exit 1)
	@git diff --quiet HEAD 2>/dev/null || echo "Note: the working tree has changes that are not committed."
	@rm -rf dist $(BUILD)/win/dist
	@cmake --build $(BUILD)/win -j $(JOBS) --target dist
	@cp -r $(BUILD)/win/dist dist
	@ls -l dist

# Builds the release a second time, from a copy of the sources in another folder and in another
# build folder, and compares it byte for byte with the Windows build's.
dist-check: win-configure
	@tools/dist-check.sh $(BUILD)

# Installs what the benchmarks need (the same step as for the tests), builds them and the program,
# and runs them; each prints its result as its last lines.
bench: win-configure
	@tools/install-deps.sh bench
	@cmake -S . -B $(BUILD)/bench $(call generator,$(BUILD)/bench) -DCMAKE_BUILD_TYPE=Release -DVELKARO_SANITIZE=OFF -DVELKARO_TESTS=OFF -DVELKARO_BENCH=ON >/dev/null
	@cmake --build $(BUILD)/bench -j $(JOBS)
	@cmake --build $(BUILD)/win -j $(JOBS) --target Velkaro capture_stages editor_open_stages
	@$(BUILD)/bench/bench/jpeg_bench
	@$(BUILD)/bench/bench/png_bench
	@bench/capture_to_file.sh $(BUILD)/win
	@bench/overlay_open.sh $(BUILD)/win
	@bench/editor_open.sh $(BUILD)/win

# The libFuzzer targets of the code that reads what comes from outside, each run for
# FUZZ_SECONDS on its corpus in fuzz/corpus (new finds are kept there). At the lowest
# priority: the machine is shared.
FUZZ_SECONDS ?= 60
FUZZERS := response_parser version_line
FUZZ_SOURCES := src/update/http_response.cpp src/update/version_check.cpp

fuzz:
	@tools/install-deps.sh fuzz
	@mkdir -p $(BUILD)/fuzz
	@for f in $(FUZZERS); do \
	    clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isrc \
	        -o $(BUILD)/fuzz/$$f fuzz/$${f}_fuzz.cpp $(FUZZ_SOURCES) || exit 1; \
	done
	@for f in $(FUZZERS); do \
	    mkdir -p fuzz/corpus/$$f; \
	    echo "fuzzing $$f for $(FUZZ_SECONDS) s"; \
	    nice -n 19 $(BUILD)/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -max_len=70000 \
	        -artifact_prefix=$(BUILD)/fuzz/$$f- fuzz/corpus/$$f || exit 1; \
	done

clean:
	rm -rf $(BUILD) dist
