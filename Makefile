# Every target does its own set-up on a fresh Debian 12 machine.
PRESET ?= default
BUILD_DIR := $(if $(filter default,$(PRESET)),build,build-$(PRESET))
RUN_ARGS ?=

.PHONY: all setup configure build run test bench clean

all: build

setup:
	@tools/setup.sh

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@tools/run.sh $(BUILD_DIR)/citydrift $(RUN_ARGS)

test: build
	@ctest --preset $(PRESET)

bench: build
	@tools/bench.sh $(BUILD_DIR)

clean:
	rm -rf build build-debug build-asan build-tsan
