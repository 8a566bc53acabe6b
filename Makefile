BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench clean

all: build

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Starts Vellumix in application mode (a tray icon) on the current display.
run: build
	./$(BUILD_DIR)/bin/vellumix

# Builds and runs every test; X11 tests start their own Xvfb, openbox and session bus.
test: build
	./scripts/run-tests.sh $(BUILD_DIR)

bench: build
	@echo "Benchmarks are in $(BUILD_DIR)/bench and bench/scripts"

clean:
	rm -rf $(BUILD_DIR)
