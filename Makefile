# Every target does its own set-up on a fresh Debian 12 machine.
PRESET ?= default
BUILD_DIR := $(if $(filter default,$(PRESET)),build,build-$(PRESET))
RUN_ARGS ?=
SERVICES_PORT ?= 0

.PHONY: all setup configure build run test bench services clean

all: build

setup:
	@tools/setup.sh

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: configure
	@cmake --build --preset $(PRESET) --target citydrift
	@tools/run.sh $(BUILD_DIR)/citydrift $(RUN_ARGS)

test: configure
	@cmake --build --preset $(PRESET) --target citydrift_test_programs
	@ctest --preset $(PRESET)

# The online service on this machine; Ctrl-C stops it all.
services: configure
	@cmake --build --preset $(PRESET) --target citydrift citydrift-server citydrift-verifier
	@tools/services.sh $(BUILD_DIR) $(SERVICES_PORT)

bench: configure
	@cmake --build --preset $(PRESET) --target citydrift_bench_programs
	@tools/bench.sh $(BUILD_DIR)

clean:
	rm -rf build build-debug build-asan build-tsan
