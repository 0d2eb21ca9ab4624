# DODOzuzado's front door.
#
#   make run [ARGS='/path/pic.gif' | ARGS='?/path/folder' | ARGS=demo]   the program under Wine
#   make test                      every test: native, lint, under Wine, a short fuzz run
#   make dist                      dist/dodozuzado.exe, dist/NViewLib.dll and the zip
#   make fuzz [FUZZ_SECONDS=600]   every fuzz target for that long
#   make bench                     the conversion benchmark, natively and under Wine
#   make lint                      clang-format check, clang-tidy, the layer check
#   make tsan                      the library's threaded tests under ThreadSanitizer
#   make screenshots               docs/*.png, the README's pictures, from the current build
#   make clean                     build/ and dist/, Wine prefixes included
#
# Every target first installs what is missing (Debian packages, the Windows
# builds of libjpeg-turbo and giflib), so a fresh Debian machine works.

SHELL := /bin/bash
.SHELLFLAGS := -eu -o pipefail -c
.NOTPARALLEL:
.DEFAULT_GOAL := test

JOBS := $(shell nproc)
# One locale on every machine: Wine takes its language (the message boxes'
# buttons, the code page) from it, and sorting and number formats follow it.
export LC_ALL := C.UTF-8
export LANGUAGE :=
FUZZ_SECONDS ?= 600
# How long each fuzz target runs within `make test`.
TEST_FUZZ_SECONDS ?= 30
ARGS ?=
export ARGS

VERSION := $(shell sed -n 's/^project.dodozuzado VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
ZIP := dist/DODOzuzado-$(VERSION)-win32.zip
FUZZ_TARGETS := $(patsubst fuzz/%.cpp,%,$(wildcard fuzz/*_fuzzer.cpp))
# The tests under Wine get a prefix of their own, apart from `make run`'s.
TEST_WINEPREFIX := $(CURDIR)/build/wineprefix-tests

# The library's tests that run threads (the JPEG strips, the task runner, the
# pool of large blocks), and those that call them.
TSAN_TESTS := PlatformTaskRunner.*:JpegWriterIdentity.*:JpegFailure.*:ScratchArenas.*:LargeBlocks.*:Library*:FileReader*

.PHONY: test run dist fuzz bench lint tsan deps native-test win32-build win32-test fuzz-build fuzz-short program \
  screenshots clean

deps:
	scripts/install-deps.sh
	if [ -f scripts/build-win-deps.sh ]; then bash scripts/build-win-deps.sh; fi

# Each phase says how long it took: `make test` prints its phases' times
# and, through ctest, its tests' counts.
PHASE = scripts/phase.sh

test: deps native-test lint win32-test fuzz-short
	@echo "make test: all passed"

native-test: deps
	$(PHASE) "native build" cmake --preset native
	$(PHASE) "native build" cmake --build build/native -j$(JOBS)
	$(PHASE) "native tests" ctest --test-dir build/native -j$(JOBS) --output-on-failure

win32-build: deps
	$(PHASE) "Windows build" cmake --preset win32
	$(PHASE) "Windows build" cmake --build build/win32 -j$(JOBS)

win32-test: win32-build
	WINEPREFIX=$(TEST_WINEPREFIX) $(PHASE) "tests under Wine" scripts/with-xvfb.sh \
	  ctest --test-dir build/win32 -j$(JOBS) --output-on-failure

tsan: deps
	cmake --preset tsan
	cmake --build build/tsan -j$(JOBS) --target nviewlib_unit_tests
	TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/nviewlib_unit_tests --gtest_filter='$(TSAN_TESTS)'

fuzz-build: deps
	$(PHASE) "fuzz build" cmake --preset fuzz
	$(PHASE) "fuzz build" cmake --build build/fuzz -j$(JOBS) --target $(FUZZ_TARGETS)

fuzz-short: fuzz-build
	$(PHASE) "fuzz run" scripts/fuzz.sh $(TEST_FUZZ_SECONDS)

fuzz: fuzz-build
	scripts/fuzz.sh $(FUZZ_SECONDS)

program: deps
	cmake --preset win32
	cmake --build build/win32 -j$(JOBS) --target dodozuzado NViewLib

run: program
	cmake --build build/win32 -j$(JOBS) --target headless_run
	scripts/run.sh

dist: program
	scripts/dist.sh $(VERSION)

bench: deps
	bench/run.sh
	bench/run-wine.sh

# Zero findings or it fails; scripts/lint.sh says what each step checks.
lint: deps
	LINT_JOBS=$(JOBS) $(PHASE) lint scripts/lint.sh

# The README's pictures, from the program as it is now: made again with any
# change to the window.
screenshots: program
	scripts/screenshots.sh

# Everything made: the build trees, the Wine prefixes in them (their servers
# stopped first) and dist/.
clean:
	for prefix in build/wineprefix* $$(find build -maxdepth 6 -name 'wineprefix*' -type d 2>/dev/null); do \
	  [ -d "$$prefix/dosdevices" ] && WINEPREFIX="$$(cd "$$prefix" && pwd)" wineserver -k 2>/dev/null || true; \
	done
	rm -rf build dist
